#include "window.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#ifdef Q_OS_WIN
#include <QEvent>
#include <QMetaObject>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace kalovin::ui {

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void skipTaskbar(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;

    // Keep whatever states Qt or anyone else put there; Qt merges the same way.
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        atoms.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (xcb_atom_t a : atoms) {
        if (a == skip)
            return;
    }
    atoms.push_back(skip);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

#else

xcb_connection_t *x11Connection() { return nullptr; }

#ifdef Q_OS_WIN
namespace {

// Windows gives a task-bar button to every shown top-level window that has no
// owner. A tool window would lose it too, but with a tool window's small
// frame; an owner that is never shown keeps the dialog frame. Qt sets the
// owner from the transient parent each time it shows the window.
class TaskbarOwner final : public QObject {
public:
    explicit TaskbarOwner(QWindow *window)
        : QObject(window)
        , window_(window)
    {
        owner_.create();
        window->setTransientParent(&owner_);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt ends the program when the last window without a transient parent
        // closes: the close box and Alt+F4 must still do that. The owner comes
        // back if the window stays open.
        if (event->type() == QEvent::Close) {
            window_->setTransientParent(nullptr);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (window_->isVisible())
                        window_->setTransientParent(&owner_);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWindow *window_;
    QWindow owner_;
};

} // namespace

void skipTaskbar(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    window->winId();
    QWindow *handle = window->windowHandle();
    if (handle && !handle->transientParent() && !handle->findChild<TaskbarOwner *>())
        new TaskbarOwner(handle);
}
#else
void skipTaskbar(QWidget *) { }
#endif

#endif

void keepNormalState(QWidget *window)
{
    // Both states are what openbox and xfwm4 do to it on request; neither
    // maximises a window of fixed size.
    const Qt::WindowStates odd = Qt::WindowMinimized | Qt::WindowFullScreen;
    if (!(window->windowState() & odd))
        return;
    // Not from within the state change itself: the window manager is still
    // busy unmapping or resizing the window.
    QTimer::singleShot(0, window, [window, odd] {
        window->setWindowState(window->windowState() & ~odd);
        window->show();
        window->activateWindow();
    });
}

void centreOn(QWidget *dialog, const QWidget *owner)
{
    if (!owner)
        return;
    const QRect area = owner->geometry();
    const QSize size = dialog->size();
    // The client area's place, not the frame's: Qt asks the window manager to
    // keep it there whatever frame it draws round it.
    dialog->setGeometry(
        QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
}

} // namespace kalovin::ui
