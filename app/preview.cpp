#include "preview.h"

#include <QPainter>

namespace kalovin {

void PictureArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (frameShape() != QFrame::WinPanel || frameShadow() != QFrame::Sunken) {
        drawFrame(&painter);
        return;
    }
    const int w = width(), h = height();
    if (w < 2 || h < 2)
        return;
    const QPalette &p = palette();
    // Outer edge: dark top and left, light bottom and right.
    painter.fillRect(0, 0, 1, h - 1, p.dark());
    painter.fillRect(0, 0, w - 1, 1, p.dark());
    painter.fillRect(0, h - 1, w, 1, p.light());
    painter.fillRect(w - 1, 0, 1, h, p.light());
    if (w > 4 && h > 4) {
        // Inner edge: shadow top and left, midlight bottom and right.
        painter.fillRect(1, 1, 1, h - 3, p.shadow());
        painter.fillRect(1, 1, w - 3, 1, p.shadow());
        painter.fillRect(1, h - 2, w - 2, 1, p.midlight());
        painter.fillRect(w - 2, 1, 1, h - 2, p.midlight());
    }
}

void SampleLabel::paintEvent(QPaintEvent *)
{
    if (laidOut_.text() != text() || laidOutFont_ != font()) {
        laidOutFont_ = font();
        laidOut_.setTextFormat(Qt::PlainText);
        laidOut_.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut_.setText(text());
        laidOut_.prepare(QTransform(), laidOutFont_);
    }
    QPainter painter(this);
    painter.setFont(laidOutFont_);
    painter.setPen(palette().color(foregroundRole()));
    const QRectF r = contentsRect();
    painter.drawStaticText(QPointF(r.left(), r.top() + (r.height() - laidOut_.size().height()) / 2), laidOut_);
}

} // namespace kalovin
