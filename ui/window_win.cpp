// The window's hints on Windows.
#include "window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

namespace kalovin::ui {

namespace {

// Windows gives a task-bar button to every shown top-level window that has no
// owner. A tool window would lose it too, but with a tool window's small
// frame; an owner that is never shown keeps the dialog frame. Qt sets the
// owner from the transient parent each time it shows the window.
class TaskbarOwner final : public QObject {
    // findChild<TaskbarOwner *> matches by meta-object: without one of its
    // own any QObject child would match (Qt 6.8 refuses to compile that).
    Q_OBJECT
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

void flushDisplay() { }

// The fixed dialog frame, which Windows draws without a sizing border; the
// system menu keeps the icon in the title bar.
Qt::WindowFlags fixedFrameFlags() { return Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint; }

} // namespace kalovin::ui

#include "window_win.moc"
