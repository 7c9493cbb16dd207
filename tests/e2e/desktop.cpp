#include "desktop.h"

#include "../xvfb.h"
#include "child.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QThread>

// Xlib's macros (None, Bool, Status, KeyPress ...) clash with Qt's names:
// these headers come last and stay in this file.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
extern "C" {
#include <xdo.h>
}

namespace e2e {

namespace {
const QProcess *watched = nullptr;
bool endReported = false;
} // namespace

void watchProgram(const QProcess *program)
{
    watched = program;
    endReported = false;
}

QString programEnded()
{
    if (!watched || watched->state() != QProcess::NotRunning)
        return {};
    if (watched->exitStatus() == QProcess::CrashExit)
        return QStringLiteral("the program crashed (%1)").arg(watched->errorString());
    return QStringLiteral("the program ended with exit code %1").arg(watched->exitCode());
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() > ms)
            return false;
        if (const QString ended = programEnded(); !ended.isEmpty()) {
            if (!endReported)
                qWarning("e2e: stopped waiting after %lld ms: %s", qint64(clock.elapsed()), qPrintable(ended));
            endReported = true;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(15);
    }
}

QString hex(Rgb colour) { return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper(); }

int Shot::count(Rgb colour) const { return int(std::count(pixels.begin(), pixels.end(), colour)); }

int Shot::count(const std::function<bool(Rgb)> &match) const
{
    return int(std::count_if(pixels.begin(), pixels.end(), match));
}

Rgb Shot::mostCommon() const
{
    QHash<Rgb, int> counts;
    for (Rgb p : pixels)
        ++counts[p];
    Rgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return most;
}

namespace {

// Windows come and go between a query and the next request (a message box
// closing, a popup hiding): such errors only mean "gone".
int ignoreErrors(Display *, XErrorEvent *) { return 0; }

QString utf8Property(Display *dpy, Window w, const char *name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom property = XInternAtom(dpy, name, False);
    if (XGetWindowProperty(dpy, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data)
            != Success
        || !data)
        return {};
    QString text = format == 8 ? QString::fromUtf8(reinterpret_cast<const char *>(data), int(count)) : QString();
    XFree(data);
    return text;
}

// The client window inside a window manager's frame: the first viewable
// window below it that carries WM_STATE, or 0.
Window clientIn(Display *dpy, Window frame)
{
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, frame, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(
                dpy, children[i], wmState, 0, 2, False, AnyPropertyType, &type, &format, &items, &after, &data)
                == Success
            && type != 0)
            found = children[i];
        if (data)
            XFree(data);
        if (!found)
            found = clientIn(dpy, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// The window by which a window manager shows it is there (_NET_SUPPORTING_WM_CHECK).
Window supportingWindow(Display *dpy)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window w = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
            False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1)
        w = *reinterpret_cast<const Window *>(data);
    if (data)
        XFree(data);
    return w;
}

} // namespace

struct Desktop::X {
    Display *dpy = nullptr;
    xdo_t *xdo = nullptr;
    int xkbEvent = 0;
    int bells = 0;
    Window probe = 0; // never mapped: asks the window manager for its frame
    int probeAnswers = 0;
};

Desktop::Desktop()
    : x_(std::make_unique<X>())
{
}

Desktop::~Desktop()
{
    if (x_->xdo)
        xdo_free(x_->xdo);
    if (x_->dpy)
        XCloseDisplay(x_->dpy);
    endProcess(server_);
}

bool Desktop::start(const QString &workDir, QString *error)
{
    workDir_ = workDir;
    server_.setProcessEnvironment(cleanEnvironment(workDir));
    display_ = kalovin::testing::startXvfb(server_, QDir(workDir).filePath(QStringLiteral("xvfb.log")),
        { "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset" }, patience, error);
    if (display_.isEmpty())
        return false;

    XSetErrorHandler(ignoreErrors);
    x_->dpy = XOpenDisplay(display_.toLatin1().constData());
    if (!x_->dpy) {
        *error = QStringLiteral("cannot open display ") + display_;
        return false;
    }
    int opcode = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(x_->dpy, &opcode, &x_->xkbEvent, &xkbError, &major, &minor)) {
        *error = QStringLiteral("the X server has no XKB extension");
        return false;
    }
    XkbSelectEvents(x_->dpy, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(x_->dpy, False);

    x_->xdo = xdo_new(display_.toLatin1().constData());
    if (!x_->xdo) {
        *error = QStringLiteral("libxdo cannot open ") + display_;
        return false;
    }
    return true;
}

QProcessEnvironment Desktop::environment() const
{
    QProcessEnvironment env = cleanEnvironment(workDir_);
    env.insert(QStringLiteral("DISPLAY"), display_);
    return env;
}

void Desktop::pump()
{
    XSync(x_->dpy, False);
    while (XPending(x_->dpy)) {
        XEvent event;
        XNextEvent(x_->dpy, &event);
        if (event.type == x_->xkbEvent && reinterpret_cast<XkbAnyEvent &>(event).xkb_type == XkbBellNotify)
            ++x_->bells;
        if (event.type == PropertyNotify && event.xproperty.window == x_->probe)
            ++x_->probeAnswers;
    }
}

int Desktop::bells()
{
    pump();
    return x_->bells;
}

QList<TopLevel> Desktop::viewable()
{
    QList<TopLevel> result;
    Display *dpy = x_->dpy;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
            continue;
        TopLevel t;
        t.id = children[i];
        t.title = utf8Property(dpy, children[i], "_NET_WM_NAME");
        t.geometry = QRect(a.x + a.border_width, a.y + a.border_width, a.width, a.height);
        t.outer = QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
        t.overrideRedirect = a.override_redirect;
        // Under a window manager the program's windows are inside its
        // frames; the manager's own windows are left out.
        if (managed_ && t.id == supportingWindow(dpy))
            continue;
        if (managed_ && !a.override_redirect) {
            const Window client = clientIn(dpy, children[i]);
            if (!client)
                continue;
            t.id = client;
            t.title = utf8Property(dpy, client, "_NET_WM_NAME");
            t.geometry = clientGeometry(client);
        }
        result.append(t);
    }
    if (children)
        XFree(children);
    return result;
}

TopLevel Desktop::find(const QString &title)
{
    for (const TopLevel &t : viewable()) {
        if (t.title == title)
            return t;
    }
    return {};
}

QRect Desktop::clientGeometry(WindowId w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_->dpy, w, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(x_->dpy, w, DefaultRootWindow(x_->dpy), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

bool Desktop::sizeHints(WindowId w, QSize *min, QSize *max)
{
    XSizeHints hints {};
    long supplied = 0;
    if (!XGetWMNormalHints(x_->dpy, w, &hints, &supplied))
        return false;
    if (!(hints.flags & PMinSize) || !(hints.flags & PMaxSize))
        return false;
    *min = QSize(hints.min_width, hints.min_height);
    *max = QSize(hints.max_width, hints.max_height);
    return true;
}

QStringList Desktop::atoms(WindowId w, const char *property)
{
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x_->dpy, w, XInternAtom(x_->dpy, property, False), 0, 1024, False, XA_ATOM, &type, &format,
            &count, &after, &data)
            != Success
        || !data)
        return names;
    const auto *list = reinterpret_cast<const Atom *>(data);
    for (unsigned long i = 0; i < count; ++i) {
        char *name = XGetAtomName(x_->dpy, list[i]);
        names << QString::fromLatin1(name);
        XFree(name);
    }
    XFree(data);
    return names;
}

std::vector<long> Desktop::cardinals(WindowId w, const char *property)
{
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x_->dpy, w, XInternAtom(x_->dpy, property, False), 0, 1024, False, AnyPropertyType, &type,
            &format, &count, &after, &data)
            != Success
        || !data)
        return values;
    if (format == 32) {
        const auto *list = reinterpret_cast<const long *>(data); // Xlib hands 32-bit items as long
        values.assign(list, list + count);
    }
    XFree(data);
    return values;
}

bool Desktop::focus(WindowId w)
{
    if (managed_)
        return waitUntil([&] { return focused() == w; }, patience / 4);
    XSetInputFocus(x_->dpy, w, RevertToParent, CurrentTime);
    XSync(x_->dpy, False);
    return true;
}

WindowId Desktop::focused()
{
    Window w = 0;
    int revert = 0;
    XGetInputFocus(x_->dpy, &w, &revert);
    return w;
}

void Desktop::dropFocus()
{
    XSetInputFocus(x_->dpy, None, RevertToNone, CurrentTime);
    XSync(x_->dpy, False);
}

bool Desktop::windowManagerRunning() { return XGetSelectionOwner(x_->dpy, XInternAtom(x_->dpy, "WM_S0", False)) != 0; }

bool Desktop::syncManager()
{
    // The manager answers _NET_REQUEST_FRAME_EXTENTS for a window it does not
    // manage by setting the property: once it has, it has dealt with every
    // event that came before the request.
    if (!x_->probe) {
        x_->probe = XCreateSimpleWindow(x_->dpy, DefaultRootWindow(x_->dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(x_->dpy, x_->probe, PropertyChangeMask);
    }
    pump();
    const int before = x_->probeAnswers;
    // Asked again now and then: a manager still starting up drops what
    // reaches it before its event loop runs (openbox does).
    QElapsedTimer sinceAsked;
    return waitUntil([&] {
        pump();
        if (x_->probeAnswers > before)
            return true;
        if (!sinceAsked.isValid() || sinceAsked.elapsed() > 250) {
            askManager(x_->probe, "_NET_REQUEST_FRAME_EXTENTS", {});
            sinceAsked.start();
        }
        return false;
    });
}

long Desktop::atom(const char *name) { return long(XInternAtom(x_->dpy, name, False)); }

void Desktop::askManager(WindowId w, const char *message, std::initializer_list<long> data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x_->dpy, message, False);
    event.xclient.format = 32;
    int i = 0;
    for (long value : data)
        event.xclient.data.l[i++] = value;
    XSendEvent(x_->dpy, DefaultRootWindow(x_->dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x_->dpy, False);
}

void Desktop::sendDelete(WindowId w)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x_->dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x_->dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_->dpy, w, False, NoEventMask, &event);
    XSync(x_->dpy, False);
}

Shot Desktop::grab(const QRect &rect)
{
    Shot shot;
    shot.rect = rect;
    shot.pixels.assign(std::size_t(rect.width() * rect.height()), 0);
    XImage *image = XGetImage(x_->dpy, DefaultRootWindow(x_->dpy), rect.x(), rect.y(), unsigned(rect.width()),
        unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return shot;
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x)
            shot.pixels[std::size_t(y * rect.width() + x)] = Rgb(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return shot;
}

void Desktop::screenshot(const QString &file) const
{
    QProcess import;
    import.setProcessEnvironment(environment());
    import.start(QStringLiteral("import"), { "-window", "root", file });
    if (!import.waitForFinished(patience))
        import.kill();
}

namespace {
void settle(const xdo_t *xdo) { XSync(xdo->xdpy, False); }
} // namespace

void Desktop::move(QPoint p)
{
    xdo_move_mouse(x_->xdo, p.x(), p.y(), 0);
    settle(x_->xdo);
}

void Desktop::press(int button)
{
    xdo_mouse_down(x_->xdo, CURRENTWINDOW, button);
    settle(x_->xdo);
}

void Desktop::release(int button)
{
    xdo_mouse_up(x_->xdo, CURRENTWINDOW, button);
    settle(x_->xdo);
    // A window manager holds a click on a window (to focus or raise it)
    // before it lets the program have it, while keys go on: a key sent now
    // could overtake the click.
    if (managed_)
        syncManager();
}

void Desktop::click(QPoint p, int button)
{
    move(p);
    press(button);
    release(button);
}

void Desktop::key(const char *sequence)
{
    xdo_send_keysequence_window(x_->xdo, CURRENTWINDOW, sequence, 12000);
    settle(x_->xdo);
}

void Desktop::keyDown(const char *sequence)
{
    xdo_send_keysequence_window_down(x_->xdo, CURRENTWINDOW, sequence, 0);
    settle(x_->xdo);
}

void Desktop::keyUp(const char *sequence)
{
    xdo_send_keysequence_window_up(x_->xdo, CURRENTWINDOW, sequence, 0);
    settle(x_->xdo);
}

void Desktop::type(const char *text)
{
    xdo_enter_text_window(x_->xdo, CURRENTWINDOW, text, 12000);
    settle(x_->xdo);
}

QString Desktop::clipboard(bool *ok) const
{
    QProcess xclip;
    xclip.setProcessEnvironment(environment());
    xclip.start(QStringLiteral("xclip"), { "-o", "-selection", "clipboard" });
    const bool finished = xclip.waitForFinished(5000);
    if (!finished)
        xclip.kill();
    const bool good = finished && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    if (ok)
        *ok = good;
    return good ? QString::fromUtf8(xclip.readAllStandardOutput()) : QString();
}

bool Desktop::setClipboard(const QString &text) const
{
    // xclip forks a child that owns the selection until another program
    // takes it; the child's output goes nowhere so that the parent can end.
    QProcess xclip;
    xclip.setProcessEnvironment(environment());
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.setStandardErrorFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), { "-i", "-selection", "clipboard" });
    if (!xclip.waitForStarted(patience))
        return false;
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    return xclip.waitForFinished(patience) && xclip.exitCode() == 0;
}

WindowId Desktop::clipboardOwner() { return XGetSelectionOwner(x_->dpy, XInternAtom(x_->dpy, "CLIPBOARD", False)); }

} // namespace e2e
