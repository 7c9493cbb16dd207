#include "window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace kalovin::ui {
namespace {

constexpr const char *repaintsProperty = "kalovinRepaintsOnState";

// A Wayland compositor (weston) applies a state it configured only with the
// window's next commit, and Qt commits nothing where the size stays: back
// from full screen, weston's backdrop would stay over the screen until the
// window next painted. Every state change the compositor sends (it reaches
// the window's QWindow, after Qt has acknowledged it) is painted at once.
class RepaintOnStateChange final : public QObject {
public:
    explicit RepaintOnStateChange(QWidget *window)
        : QObject(window)
        , window_(window)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            window_->update();
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

void keepNormalState(QWidget *window)
{
    // Both states are what openbox and xfwm4 do to it on request; neither
    // maximises a window of fixed size.
    const Qt::WindowStates odd = Qt::WindowMinimized | Qt::WindowFullScreen;
    if (QWindow *handle = window->windowHandle(); handle && !handle->property(repaintsProperty).toBool()) {
        handle->setProperty(repaintsProperty, true);
        handle->installEventFilter(new RepaintOnStateChange(window));
    }
    if (!(window->windowState() & odd))
        return;
    // Not from within the state change itself: the window manager is still
    // busy unmapping or resizing the window.
    QTimer::singleShot(0, window, [window, odd] {
        window->setWindowState(window->windowState() & ~odd);
        window->show();
        window->activateWindow();
        // xfwm4 may still hand the focus on from the window it minimised once
        // the window is back: the first time the focus leaves it within a
        // second, it is asked for once more.
        auto *watch = new QObject(window);
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [window, watch](QWindow *now) {
            if (now)
                return;
            watch->deleteLater();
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
