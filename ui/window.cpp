#include "window.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace kalovin::ui {
namespace {

constexpr const char *watchedProperty = "kalovinKeepsItsState";
// Set on the window's QWindow while its painting is held (below).
constexpr const char *holdingProperty = "kalovinHoldsItsPainting";

// What a Wayland compositor's configure does to the window, undone where Qt
// leaves it done.
// A compositor (weston) applies a state it configured only with the window's
// next commit, and Qt commits nothing where the size stays: back from full
// screen, weston's backdrop would stay over the screen until the window next
// painted. So every state change the compositor sends (it reaches the
// window's QWindow once Qt has acknowledged it) is painted at once.
// Since Qt 6.8 a configure's size is taken as it comes, a fixed window's
// least and greatest sizes notwithstanding (Qt 6.4 keeps to them): a resize
// by the compositor (weston's Super and right-button drag, sway's resize,
// its tiling) would grow the window. Outside the maximised and full-screen
// states, where a client must keep to the configured size, the window goes
// back to its own; the protocol lets a client be smaller than a resize or a
// tile asks.
class KeepsItsState final : public QObject {
public:
    KeepsItsState(QWidget *window, QWindow *handle)
        : QObject(window)
        , window_(window)
        , handle_(handle)
    {
        holding_.setSingleShot(true);
        holding_.setInterval(1000);
        connect(&holding_, &QTimer::timeout, this, [this] { release(); });
        returning_.setSingleShot(true);
        connect(&returning_, &QTimer::timeout, this, [this] {
            if (handle_ && !keepsToSize()) {
                returned_.start();
                handle_->resize(window_->minimumSize());
            }
        });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            granted_ = handle_->windowStates();
            holdMaximised();
            window_->update();
        }
        // Either may come first: the size of the full screen can reach the
        // window before the state that ends it.
        if ((event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize) && !keepsToSize()
            && !returning_.isActive()) {
            // Once Qt has taken the compositor's size, and asked again then:
            // the window's own size may have changed since (the panel).
            // sway gives a floating window the size it last committed, so a
            // size taken back can meet sway's answer to the size before, on
            // the way: the two would trade sizes for ever. A second return
            // soon after one waits a moment for such answers to arrive.
            const bool soonAfter = returned_.isValid() && !returned_.hasExpired(200);
            returning_.start(soonAfter ? 100 : 0);
        }
        return false;
    }

private:
    // A compositor that maximises a window of fixed size (weston) requires
    // the configured size at the next commit, and ends the connection on any
    // other (a Wayland compositor; an X11 window manager asks nothing of the
    // kind). Where Qt has acknowledged the state at the window's own size
    // (Qt 6.4), nothing may be committed until another configure is
    // acknowledged, and asking to be unmaximised brings none: weston answers
    // only a change from the state last committed. Full screen is such a
    // change, and allows a smaller window; keepNormalState() then ends it.
    // Painting is held until the compositor has answered, a second at most.
    void holdMaximised()
    {
        QWindow *handle = handle_;
        const QSize own = window_->minimumSize();
        const bool maximisedAtOwnSize = QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
            && own == window_->maximumSize() && handle->windowStates() & Qt::WindowMaximized && handle->size() == own;
        if (maximisedAtOwnSize && !holding_.isActive()) {
            window_->setUpdatesEnabled(false);
            holding_.start();
            handle->setProperty(holdingProperty, true);
            handle->setWindowStates((handle->windowStates() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
        } else if (holding_.isActive() && !(handle->windowStates() & Qt::WindowMaximized)) {
            release();
            // The widget took the full screen when it was asked for, and
            // hears of no change now that it comes.
            keepNormalState(window_);
        }
    }

    void release()
    {
        holding_.stop();
        if (handle_)
            handle_->setProperty(holdingProperty, false);
        window_->setUpdatesEnabled(true);
    }

    // Whether the window is as it should be: its own size, or any size where
    // it is not fixed or must keep to the compositor's.
    bool keepsToSize() const
    {
        const QSize own = window_->minimumSize();
        return own != window_->maximumSize() || granted_ & (Qt::WindowMaximized | Qt::WindowFullScreen)
            || handle_->size() == own;
    }

    QWidget *window_;
    QTimer holding_;
    QTimer returning_;
    QElapsedTimer returned_;
    QPointer<QWindow> handle_;
    // The state as the compositor last granted it: the QWindow's own says
    // at once what the program asked for since. Until the compositor has
    // answered a request to be unmaximised, the window must keep to the
    // maximised size.
    Qt::WindowStates granted_;
};

} // namespace

void keepNormalState(QWidget *window)
{
    // Minimised and full screen are what openbox and xfwm4 do to it on
    // request; neither maximises a window of fixed size, but weston does.
    const Qt::WindowStates odd = Qt::WindowMinimized | Qt::WindowFullScreen | Qt::WindowMaximized;
    if (QWindow *handle = window->windowHandle(); handle && !handle->property(watchedProperty).toBool()) {
        handle->setProperty(watchedProperty, true);
        handle->installEventFilter(new KeepsItsState(window, handle));
    }
    if (!(window->windowState() & odd))
        return;
    // Not from within the state change itself: the window manager is still
    // busy unmapping or resizing the window.
    QTimer::singleShot(0, window, [window, odd] {
        // While a maximise is answered with full screen (above), a request
        // to be unmaximised would have weston forget the full screen's size
        // (0 x 0, which no window fits); that state is ended once it comes.
        if (const QWindow *handle = window->windowHandle(); handle && handle->property(holdingProperty).toBool())
            return;
        window->setWindowState(window->windowState() & ~odd);
        window->show();
        window->activateWindow();
        // xfwm4 may still hand the focus on from the window it minimised once
        // the window is back: whenever the focus leaves it within a second,
        // it is asked for once more (the manager may do so twice).
        auto *watch = new QObject(window);
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [window](QWindow *now) {
            if (now)
                return;
            window->activateWindow();
        });
        QTimer::singleShot(1000, watch, [watch] { watch->deleteLater(); });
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
