#pragma once
// A private X display for one scenario and what a person does on it: Xvfb on
// a free display, real pointer and key events through XTEST (libxdo), pixels
// read back from the screen, top-level windows found by their titles, bells
// counted from XKB BellNotify events, the clipboard read and written by xclip
// as another program would. Xlib types stay in desktop.cpp, away from Qt's
// headers.

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace e2e {

using Rgb = std::uint32_t; // 0xRRGGBB, as the screen holds it
using WindowId = unsigned long;

// Generous on purpose: a loaded two-core machine can stall a paint for seconds.
inline constexpr int patience = 20000;

// Polls `done` until it holds or `ms` have passed, keeping Qt's own events
// (child processes ending) flowing meanwhile. Gives up at once when the
// watched program has ended, since nothing it shows can change any more.
bool waitUntil(const std::function<bool()> &done, int ms = patience);

// The program a scenario drives (nullptr: none). While it is watched, every
// wait stops as soon as it has ended and says how it ended. A scenario that
// ends the program on purpose and then waits for something else (the
// clipboard kept by another program, say) unwatches it first.
void watchProgram(const QProcess *program);
// How the watched program ended, as a sentence; empty while it runs.
QString programEnded();

// The colour value 0x00BBGGRR of the program as a screen pixel.
constexpr Rgb rgb(int red, int green, int blue) { return Rgb(red) << 16 | Rgb(green) << 8 | Rgb(blue); }
// The design's colours that every scenario looks for.
constexpr Rgb black = rgb(0, 0, 0);
constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb grey = rgb(0xC0, 0xC0, 0xC0); // the window
// A thin sunken border: dark above and left, white below and right.
constexpr Rgb borderDark = rgb(128, 128, 128);
QString hex(Rgb colour);

// A rectangle of the screen at one moment.
struct Shot {
    QRect rect; // screen coordinates
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[std::size_t((y - rect.y()) * rect.width() + (x - rect.x()))]; }
    Rgb at(QPoint p) const { return at(p.x(), p.y()); }
    int count(Rgb colour) const;
    int count(const std::function<bool(Rgb)> &match) const;
    // The colour of most pixels (a window's background once painted).
    Rgb mostCommon() const;
    bool operator==(const Shot &o) const { return rect == o.rect && pixels == o.pixels; }
};

struct TopLevel {
    WindowId id = 0;
    QString title;
    QRect geometry; // screen coordinates of the client area
    QRect outer; // all of it on the screen: a window manager's frame, X's border
    bool overrideRedirect = false;
};

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // Starts Xvfb (24-bit, 96 dpi) and connects; false with a reason on error.
    bool start(const QString &workDir, QString *error);
    QString display() const { return display_; }
    // For a program on this display: cleanEnvironment() of the work
    // directory with DISPLAY, and nothing else (no Wayland, no XAUTHORITY).
    QProcessEnvironment environment() const;

    // Windows.
    QList<TopLevel> viewable(); // mapped top-level windows
    TopLevel find(const QString &title); // id 0 if none is mapped
    QRect clientGeometry(WindowId w);
    bool sizeHints(WindowId w, QSize *min, QSize *max);
    QStringList atoms(WindowId w, const char *property); // a property of type ATOM
    std::vector<long> cardinals(WindowId w, const char *property); // any 32-bit property
    // Gives w the keyboard focus; under a window manager (setManaged) waits
    // for the manager to have given it instead, false if it does not.
    bool focus(WindowId w);
    WindowId focused(); // the window with the keyboard focus
    void dropFocus(); // the keyboard focus to no window at all
    void sendDelete(WindowId w); // what a window manager sends for the close box

    // A window manager: whether one manages the screen, and telling the
    // desktop that one does (windows are then found inside its frames, and
    // the focus is its business).
    bool windowManagerRunning();
    void setManaged(bool managed) { managed_ = managed; }
    bool managed() const { return managed_; }
    // A request to the window manager about w, as a pager or the program
    // itself sends it: an EWMH or ICCCM client message to the root window.
    void askManager(WindowId w, const char *message, std::initializer_list<long> data);
    // Waits until the window manager has handled all that came before;
    // false if it does not answer.
    bool syncManager();
    long atom(const char *name);

    // Pixels.
    Shot grab(const QRect &rect);
    Rgb pixel(QPoint p) { return grab(QRect(p, QSize(1, 1))).pixels.front(); }
    void screenshot(const QString &file) const;

    // Input, all through XTEST.
    void move(QPoint p);
    void press(int button = 1);
    void release(int button = 1);
    void click(QPoint p, int button = 1);
    void key(const char *sequence); // "Right", "ctrl+a", "Page_Up"
    void keyDown(const char *sequence); // held until keyUp
    void keyUp(const char *sequence);
    void type(const char *text);

    // Bells rung so far.
    int bells();

    // The clipboard as another program sees it; empty with ok=false when
    // nobody owns it or the owner does not answer.
    QString clipboard(bool *ok = nullptr) const;
    bool setClipboard(const QString &text) const; // xclip becomes the owner
    WindowId clipboardOwner();

private:
    void pump();

    struct X;
    std::unique_ptr<X> x_;
    QProcess server_;
    QString workDir_;
    QString display_;
    bool managed_ = false;
};

} // namespace e2e
