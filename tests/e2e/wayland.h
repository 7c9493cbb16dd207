#pragma once
// Wayland for a scenario: a weston (or a sway) of its own, on a socket in a
// private runtime directory, and the requests kalovin sent it as libwayland's
// protocol log (WAYLAND_DEBUG=client) shows them.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace e2e {

class Weston {
public:
    Weston() = default;
    ~Weston();
    Weston(const Weston &) = delete;
    Weston &operator=(const Weston &) = delete;

    // Starts weston with runtimeDir as its XDG_RUNTIME_DIR and HOME and
    // waits for its socket; empty, or why it did not come. Headless, or with
    // x11Display its output is a window of outputSize at the top left of that
    // X display, which takes the pointer and keys the scenario sends there.
    QString start(const QString &runtimeDir, const QString &x11Display = QString());
    static constexpr int outputWidth = 640, outputHeight = 480;
    QString socket() const { return QStringLiteral("kalovin-e2e"); }

private:
    QProcess process_;
};

// A sway of its own, headless: a compositor that draws the windows' frames
// (xdg-decoration) even where a window asks to draw its own.
class Sway {
public:
    Sway() = default;
    ~Sway();
    Sway(const Sway &) = delete;
    Sway &operator=(const Sway &) = delete;

    // Starts sway in a folder of its own under runtimeDir and waits for its
    // sockets; empty, or why it did not come.
    QString start(const QString &runtimeDir);
    // Its Wayland socket, as an absolute WAYLAND_DISPLAY.
    QString socket() const { return socket_; }
    // Its windows as it sees them (swaymsg -t get_tree, JSON); empty if it
    // does not answer.
    QByteArray tree() const;
    // Runs a command (swaymsg's, "fullscreen enable") and gives its answer,
    // JSON; empty if sway does not answer.
    QByteArray command(const QString &command) const;

private:
    QByteArray message(const QStringList &arguments) const;
    QProcess process_;
    QString dir_, socket_, ipc_;
};

// kwin or mutter, the compositors of KDE Plasma and GNOME, its output a
// window on an X display (nested), as a developer runs them: kwin offers
// xdg-decoration and lets a window that asks for it draw its own frame,
// mutter leaves every frame to the programs. mutter gets a D-Bus session bus
// of its own, which it needs.
class NestedCompositor {
public:
    NestedCompositor() = default;
    ~NestedCompositor();
    NestedCompositor(const NestedCompositor &) = delete;
    NestedCompositor &operator=(const NestedCompositor &) = delete;

    // The program that is each compositor, "kwin" or "mutter".
    static QString program(const QString &name);
    // Starts `name` on x11Display, its output of outputSize at the top left
    // there, with runtimeDir as its XDG_RUNTIME_DIR, and waits for its
    // socket; empty, or why it did not come.
    QString start(const QString &name, const QString &runtimeDir, const QString &x11Display);
    static constexpr int outputWidth = 800, outputHeight = 600;
    QString socket() const { return QStringLiteral("kalovin-e2e"); }

private:
    QProcess bus_;
    QProcess process_;
};

// One request to the compositor as the log shows it: the line
// "-> interface@id.name(arguments)", where libwayland 1.23 and later write
// the object as "interface#id".
struct Request {
    QString interfaceName;
    int id = 0;
    QString name;
    QString arguments;
};

// Every request in the log, in order.
QList<Request> requests(const QString &log);
// Every event from the compositor in the log ("interface@id.name(arguments)"
// without the arrow), in order.
QList<Request> events(const QString &log);
// The numbers among the arguments, fixed-point ones included: the pointer's
// "231.00000000, 232.00000000" gives two.
QList<double> numbers(const QString &arguments);
// The wl_surface of the toplevel window titled `title` (the last one so
// titled), or -1.
int surfaceTitled(const QString &log, const QString &title);
// The arguments of each request named `request` (a regular expression), in order.
QStringList requests(const QString &log, const QString &request);
// The integer arguments of a request, in order: "0, 0, 458, 342" gives four.
QList<int> integers(const QString &arguments);
// The objects among them, new ones included: "new id wl_region@16" gives 16.
QList<int> objectIds(const QString &arguments);

} // namespace e2e
