#include "session.h"

#include "child.h"

#include <QTest>

#include <cmath>

namespace e2e {

Session::~Session() { watchProgram(nullptr); }

QString Session::start(double factor, const Variables &extra, const QStringList &arguments)
{
    scale = factor;
    QString error;
    if (!work.isValid())
        return QStringLiteral("no temporary directory");
    if (!desk.start(work.path(), &error))
        return error;
    if (!wm.start(WindowManager::chosen(), desk, work.path(), &error))
        return error;

    QProcessEnvironment env = desk.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    for (const auto &[name, value] : extra)
        env.insert(name, value);
    if (const QString why = app.start(env, logFile(), arguments); !why.isEmpty())
        return why;
    watchProgram(&app.process);

    if (!waitUntil([&] { return (window = desk.find(mainTitle).id) != 0; }))
        return QStringLiteral("no window titled %1 was mapped; the end of its output: %2")
            .arg(mainTitle, app.output().right(900));
    origin = desk.clientGeometry(window).topLeft();
    // Painted: the window's grey and the preview's black are on the screen.
    if (!waitUntil([&] { return desk.pixel(point({ 3, 3 })) == grey && preview() == black; }))
        return QStringLiteral("the window was mapped but never painted grey with a black preview");
    if (!desk.focus(window))
        return QStringLiteral("%1 did not give the new window the keyboard focus (it is on 0x%2)")
            .arg(wm.name())
            .arg(desk.focused(), 0, 16);
    return {};
}

int Session::pixels(int design) const { return int(std::lround(design * scale)); }

QPoint Session::point(QPoint design) const { return origin + QPoint(pixels(design.x()), pixels(design.y())); }

QRect Session::rect(const char *control) const
{
    const QRect design = clientRect(control);
    return QRect(point(design.topLeft()), QSize(pixels(design.width()), pixels(design.height())));
}

Shot Session::settled(const QRect &rect)
{
    Shot last = desk.grab(rect), now;
    waitUntil([&] {
        QTest::qWait(150);
        now = desk.grab(rect);
        const bool same = now == last;
        last = now;
        return same;
    });
    return last;
}

QString Session::expectPreview(Rgb colour)
{
    if (waitUntil([&] { return preview() == colour; }))
        return {};
    return QStringLiteral("the preview shows %1, expected %2").arg(hex(preview()), hex(colour));
}

// Its strokes are several pixels wide at 32 points, so their insides carry
// the exact colour.
QString Session::expectText(Rgb colour)
{
    if (waitUntil([&] { return textPixels(colour) >= 40 * scale * scale; }))
        return {};
    return QStringLiteral("the sample text has only %1 pixels of %2").arg(textPixels(colour)).arg(hex(colour));
}

QString Session::expectClientHeight(int height)
{
    if (waitUntil([&] { return desk.clientGeometry(window).height() == height; }))
        return {};
    return QStringLiteral("the client area is %1 px high, expected %2")
        .arg(desk.clientGeometry(window).height())
        .arg(height);
}

QString Session::expectChange(const char *control, const Shot &before)
{
    if (waitUntil([&] { return !(grab(control) == before); }))
        return {};
    return QStringLiteral("%1 did not change on the screen").arg(QLatin1String(control));
}

QString Session::expectClipboard(const QString &text)
{
    QString seen;
    if (waitUntil([&] { return (seen = desk.clipboard()) == text; }))
        return {};
    return QStringLiteral("the clipboard holds \"%1\", expected \"%2\"").arg(seen, text);
}

// Painted: mostly the dialog's own light grey, not what lay below.
WindowId Session::waitBox(const QString &title)
{
    TopLevel box;
    const bool shown = waitUntil([&] {
        box = desk.find(title);
        return box.id
            && desk.grab(box.geometry).count(dialogGrey) * 5 >= box.geometry.width() * box.geometry.height() * 2;
    });
    if (!shown)
        return 0;
    desk.focus(box.id);
    return box.id;
}

// Gone from the screen. Under a window manager the box's own window goes
// first and its frame only once the manager has handled that: until then the
// empty frame still covers the middle of the window and takes a click meant
// for what lies below (openbox on a busy machine).
QString Session::expectBoxGone(const QString &title)
{
    if (!waitUntil([&] { return desk.find(title).id == 0; }))
        return QStringLiteral("the box \"%1\" is still open").arg(title);
    if (desk.managed() && !desk.syncManager())
        return QStringLiteral("%1 did not answer after the box \"%2\" closed").arg(wm.name(), title);
    return {};
}

QString Session::expectNoBox()
{
    for (const TopLevel &t : desk.viewable()) {
        if (t.id != window && !t.title.isEmpty())
            return QStringLiteral("a window \"%1\" is open").arg(t.title);
    }
    return {};
}

// A mapped override-redirect window. Ready: painted with the list's white,
// so the program has also taken the keyboard for it.
TopLevel Session::waitPopup()
{
    TopLevel popup;
    const bool shown = waitUntil([&] {
        for (const TopLevel &t : desk.viewable()) {
            if (t.overrideRedirect && t.id != window && t.geometry.height() > 40
                && desk.grab(t.geometry).count(white) * 3 >= t.geometry.width() * t.geometry.height()) {
                popup = t;
                return true;
            }
        }
        return false;
    });
    return shown ? popup : TopLevel {};
}

bool Session::popupGone(WindowId popup)
{
    return waitUntil([&] {
        for (const TopLevel &t : desk.viewable()) {
            if (t.id == popup)
                return false;
        }
        return true;
    });
}

void Session::keys(const char *key, int times)
{
    for (int i = 0; i < times; ++i)
        desk.key(key);
}

// The thumb spans the slider's height and about 15 px at either end of its length.
QPoint Session::thumbAt(const char *slider, int value) const
{
    const int x = value == 0 ? 6 : px(place(slider).width) - 7;
    return at(slider, x, 5);
}

std::optional<QPoint> Session::trackClearOf(const QRect &avoid) const
{
    const int margin = pixels(8);
    const QRect keepOut = avoid.adjusted(-margin, -margin, margin, margin);
    std::optional<QPoint> best;
    int longest = 0;
    for (const char *slider : { "Slider1", "Slider2", "Slider3" }) {
        const int first = 20, last = px(place(slider).width) - 20; // the thumb is about 15 px long
        int start = -1;
        for (int x = first; x <= last + 1; ++x) {
            const bool clear = x <= last && !keepOut.contains(at(slider, x, 5));
            if (clear && start < 0)
                start = x;
            if (!clear && start >= 0) {
                if (x - start > longest) {
                    longest = x - start;
                    best = at(slider, (start + x - 1) / 2, 5);
                }
                start = -1;
            }
        }
    }
    return best;
}

void Session::focusSlider(const char *slider, int value)
{
    desk.focus(window);
    desk.click(thumbAt(slider, value));
}

void Session::typeInto(const char *combo, const char *text)
{
    desk.click(at(combo, 12, 10));
    desk.key("ctrl+a");
    desk.type(text);
}

} // namespace e2e
