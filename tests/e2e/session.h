#pragma once
// One scenario's desktop: its own Xvfb, the window manager KALOVIN_E2E_WM
// names (if any) and one kalovin on it, at a scale factor; and what the
// scenarios ask of it: where a control is on the screen and what it shows,
// waits for the boxes and lists the program opens, clicks and keys as a
// person gives them. Every wait is bounded and stops once kalovin has ended.

#include "desktop.h"
#include "layout.h"
#include "program.h"
#include "wm.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>

namespace e2e {

// The toolkit's own window colour, which the message boxes keep.
constexpr Rgb dialogGrey = rgb(0xEF, 0xEF, 0xEF);

using Variables = QList<std::pair<QString, QString>>;

struct Session {
    QTemporaryDir work;
    Desktop desk;
    WindowManager wm; // after desk: it goes before the server does
    Program app;
    double scale = 1;
    WindowId window = 0;
    QPoint origin; // the client area's top-left on the screen

    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Starts it all, kalovin at QT_SCALE_FACTOR `factor` with `extra`
    // variables and `arguments`, and waits until its window is mapped,
    // painted and has the keyboard focus. Empty, or what went wrong.
    QString start(double factor = 1, const Variables &extra = {}, const QStringList &arguments = {});
    bool running() const { return app.running(); }
    QString logFile() const { return work.filePath(QStringLiteral("kalovin.log")); }

    // Screen pixels of a length given in pixels of the design size.
    int pixels(int design) const;
    // A point of the client area given in pixels of the design size.
    QPoint point(QPoint design) const;
    // Screen geometry of a control, from the design table.
    QRect rect(const char *control) const;
    // A point inside a control, in pixels of the design size from its top-left.
    QPoint at(const char *control, int x, int y) const { return point(clientRect(control).topLeft() + QPoint(x, y)); }
    QPoint centre(const char *control) const { return rect(control).center(); }

    Rgb preview() { return desk.pixel(at("Picture1", 12, 12)); }
    int textPixels(Rgb colour) { return desk.grab(rect("Label1")).count(colour); }
    Shot grab(const char *control) { return desk.grab(rect(control)); }
    // The screen once it has stopped changing: two grabs a moment apart agree.
    Shot settled(const QRect &rect);
    Shot settledClient() { return settled(desk.clientGeometry(window)); }

    // Waits for what the screen or the clipboard should come to show; empty,
    // or what it shows instead.
    QString expectPreview(Rgb colour);
    QString expectText(Rgb colour); // the sample text drawn in that colour
    QString expectClientHeight(int height);
    QString expectChange(const char *control, const Shot &before);
    QString expectClipboard(const QString &text);

    // A message box with that title, mapped, painted and focused; 0 if none came.
    WindowId waitBox(const QString &title);
    QString expectBoxGone(const QString &title);
    QString expectNoBox(); // no titled window but the main one
    // The drop-down list of a combo box, ready for keys; id 0 if none came.
    TopLevel waitPopup();
    bool popupGone(WindowId popup);

    void keys(const char *key, int times = 1);
    // The slider's thumb when the slider stands at 0 or 255.
    QPoint thumbAt(const char *slider, int value) const;
    // A point of a slider's track where a click steps the slider from 0,
    // clear of the thumbs at either end and 8 pixels clear of `avoid`:
    // the middle of the longest such stretch of the three tracks. None if
    // `avoid` covers them all.
    std::optional<QPoint> trackClearOf(const QRect &avoid) const;
    // Gives a slider the keyboard focus the way a person does: a click on
    // its thumb, which does not move it.
    void focusSlider(const char *slider, int value);
    void typeInto(const char *combo, const char *text);
    void clickOption(const char *option) { desk.click(at(option, 8, 8)); }
};

} // namespace e2e
