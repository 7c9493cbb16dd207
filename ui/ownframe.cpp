#include "ownframe.h"

#include "wayland.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace kalovin::ui {
namespace {

constexpr const char *framedProperty = "kalovinOwnFrame";
constexpr int border = 1;
constexpr int titleHeight = 22;
constexpr int closeSide = 16; // the close box, square, in the title bar's right end

// The frame is painted on the window itself, round its client area, and
// takes the window's mouse events there; the window knows nothing of it.
class OwnFrame final : public QObject {
public:
    explicit OwnFrame(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Paint: paint(); return false; // the window paints its client area as before
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange: window_->update(titleBar()); return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: return mouse(static_cast<QMouseEvent *>(event));
        default: return false;
        }
    }

private:
    QRect titleBar() const { return QRect(border, border, window_->width() - 2 * border, titleHeight); }
    QRect closeBox() const
    {
        const QRect bar = titleBar();
        return QRect(bar.right() - 3 - closeSide + 1, bar.top() + (bar.height() - closeSide) / 2, closeSide, closeSide);
    }
    bool inFrame(const QPoint &p) const { return !window_->contentsRect().contains(p); }

    // The title bar dragged moves the window, the compositor following the
    // pointer; a click on the close box closes it. Nothing else happens in
    // the frame: no double click, no window menu, which would offer what a
    // window of fixed size does not do.
    bool mouse(QMouseEvent *event)
    {
        const QPoint at = event->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            // The move starts once the pointer has moved with the button
            // held. Started on the press, a compositor that gets the request
            // after the button is up (weston 14 does) moves the window with
            // the pointer until the next click.
            if (gripped_ && (event->buttons() & Qt::LeftButton)
                && (at - grip_).manhattanLength() >= QApplication::startDragDistance()) {
                gripped_ = false;
                if (window_->windowHandle())
                    window_->windowHandle()->startSystemMove();
                return true;
            }
            if (closing_) {
                const bool over = closeBox().contains(at);
                if (over != closeHeld_) {
                    closeHeld_ = over;
                    window_->update(closeBox());
                }
            }
            return inFrame(at) || closing_;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            gripped_ = false;
            if (!closing_ || event->button() != Qt::LeftButton)
                return inFrame(at);
            closing_ = closeHeld_ = false;
            window_->update(closeBox());
            if (closeBox().contains(at))
                window_->close();
            return true;
        }
        if (!inFrame(at))
            return false;
        if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
            if (closeBox().contains(at)) {
                closing_ = closeHeld_ = true;
                window_->update(closeBox());
            } else if (titleBar().contains(at)) {
                gripped_ = true;
                grip_ = at;
            }
        }
        return true;
    }

    void paint()
    {
        QPainter p(window_);
        const QPalette &palette = window_->palette();
        const bool active = window_->isActiveWindow();
        const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
        p.setPen(palette.color(QPalette::Shadow));
        p.drawRect(window_->rect().adjusted(0, 0, -1, -1));

        const QRect bar = titleBar();
        p.fillRect(bar, palette.color(group, active ? QPalette::Highlight : QPalette::Mid));
        const QColor text = palette.color(group, active ? QPalette::HighlightedText : QPalette::WindowText);
        const QRect box = closeBox();
        int left = bar.left() + 4;
        const QIcon icon = window_->windowIcon();
        if (!icon.isNull()) {
            const int side = 16;
            icon.paint(&p, QRect(left, bar.top() + (bar.height() - side) / 2, side, side));
            left += side + 4;
        }
        p.setPen(text);
        p.setFont(window_->font());
        const QRect titleArea(left, bar.top(), box.left() - 4 - left, bar.height());
        p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
            p.fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, titleArea.width()));

        // The close box: a raised button with a cross, sunk while held.
        p.fillRect(box, palette.color(group, QPalette::Button));
        p.setPen(palette.color(group, closeHeld_ ? QPalette::Shadow : QPalette::Light));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(palette.color(group, closeHeld_ ? QPalette::Light : QPalette::Shadow));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        QPen cross(palette.color(group, QPalette::ButtonText), 2);
        p.setPen(cross);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF mark
            = QRectF(box).adjusted(4.5, 4.5, -4.5, -4.5).translated(closeHeld_ ? 1 : 0, closeHeld_ ? 1 : 0);
        p.drawLine(mark.topLeft(), mark.bottomRight());
        p.drawLine(mark.bottomLeft(), mark.topRight());
    }

    QWidget *window_;
    bool closing_ = false; // the close box pressed, the button not yet let go
    bool closeHeld_ = false; // ... and the pointer on it
    bool gripped_ = false; // the title bar pressed, the window not yet moving
    QPoint grip_; // where it was pressed
};

} // namespace

bool drawsOwnFrame()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !compositorDrawsFrames();
}

void addOwnFrame(QWidget *window)
{
    if (!drawsOwnFrame() || window->property(framedProperty).toBool())
        return;
    window->setProperty(framedProperty, true);
    const QMargins frame(border, border + titleHeight, border, border);
    // The title and close-box hints would take the frameless hint back.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    window->setContentsMargins(frame);
    // A layout keeps to the contents; children placed by hand are moved.
    if (!window->layout()) {
        for (QObject *o : window->children()) {
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
                w->move(w->pos() + QPoint(frame.left(), frame.top()));
        }
    }
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(window->size().grownBy(frame));
    new OwnFrame(window);
}

QMargins ownFrameMargins(const QWidget *window)
{
    return window->property(framedProperty).toBool() ? window->contentsMargins() : QMargins();
}

} // namespace kalovin::ui
