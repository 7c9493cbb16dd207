#include "window.h"

#include <QTimer>
#include <QWidget>

namespace kalovin::ui {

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
