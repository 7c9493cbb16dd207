#include "style.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <cstdlib>

namespace kalovin::ui {

namespace {

// The window's sliders, horizontal with tick marks below, drawn as Qt 6.4's
// Fusion drew them (Debian 12; docs/screenshot.png). Later releases set the
// groove and the thumb a pixel lower, draw the tick marks in the outline's
// grey and paint the thumb straight onto the slider, which rounds its edge
// another way.
const QStyleOptionSlider *ownSlider(const QStyleOption *option)
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    return slider && slider->orientation == Qt::Horizontal && slider->tickPosition == QSlider::TicksBelow ? slider
                                                                                                          : nullptr;
}

constexpr int grooveHeight = 7;

// The groove and the thumb are centred the tick marks' room above the
// slider's middle.
QRect grooveRect(const QStyleOptionSlider &s, int tickRoom)
{
    const int middle = s.rect.center().y() - tickRoom;
    return QRect(s.rect.x(), middle - grooveHeight / 2, s.rect.width(), grooveHeight);
}

QRect thumbRect(const QStyleOptionSlider &s, int length, int thickness, int tickRoom)
{
    const int along = QStyle::sliderPositionFromValue(
        s.minimum, s.maximum, s.sliderPosition, s.rect.width() - length, s.upsideDown);
    const QRect r(s.rect.x() + along, s.rect.center().y() - thickness / 2 - tickRoom, length, thickness);
    return QStyle::visualRect(s.direction, s.rect, r);
}

// Fusion's shades of a palette: the outline of a control, and the outline
// of one that has the keyboard focus.
QColor outlineOf(const QPalette &p) { return p.color(QPalette::Window).darker(140); }

QColor focusOutlineOf(const QPalette &p)
{
    QColor c = p.color(QPalette::Highlight).darker(125);
    if (c.value() > 160)
        c.setHsl(c.hue(), c.saturation(), 160);
    return c;
}

// The button colour as Fusion shades a face with it: lighter the darker
// it is, and a quarter less saturated.
QColor faceOf(const QPalette &p)
{
    QColor c = p.color(QPalette::Button);
    c = c.lighter(100 + std::max(1, (180 - qGray(c.rgb())) / 6));
    c.setHsv(c.hue(), int(c.saturation() * 0.75), c.value());
    return c;
}

// A transparent picture to paint a part into, at the device's pixel ratio;
// the part is then laid onto the slider as a whole, which is what gives
// its anti-aliased edges their exact shades.
QImage layer(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The groove: a rounded bar outlined in `line`, its inside shaded from
// `top` to `bottom`; with `inner`, a light line just inside the outline.
QImage grooveImage(QSize size, qreal ratio, const QColor &line, const QColor &top, const QColor &bottom, bool inner)
{
    QImage image = layer(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0.5, 0.5); // 1-px lines on the pixels, not between them
    QLinearGradient shade(0, 0, 0, size.height() - 1);
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    p.setPen(line);
    p.setBrush(shade);
    p.drawRoundedRect(QRect(1, 1, size.width() - 3, size.height() - 3), 1, 1);
    if (inner) {
        p.setPen(QColor(255, 255, 255, 30));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRect(2, 2, size.width() - 5, size.height() - 5), 1, 1);
    }
    return image;
}

// The thumb: a rounded square over a faint band of shadow, its face light
// at the top and lighter still, a light line inside its outline, and a
// fainter shadow under its lower and right edges.
QImage thumbImage(QSize size, qreal ratio, const QColor &line, const QColor &face)
{
    QImage image = layer(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0.5, 0.5);
    const QRect body(1, 1, size.width() - 3, size.height() - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(body.adjusted(-1, 2, 1, -2));
    QLinearGradient shade(0, body.top() + 1, 0, body.bottom());
    shade.setColorAt(0, face.lighter(124));
    shade.setColorAt(1, face.lighter(102));
    p.setPen(line);
    p.setBrush(shade);
    p.drawRoundedRect(body, 2, 2);
    p.setPen(QColor(255, 255, 255, 30));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 2, 2);
    // The shadow pixel by pixel, at 4 % black, half that where it grazes a
    // pixel: Qt releases rasterize such short lines differently.
    p.resetTransform();
    const QColor shadow(0, 0, 0, 10), half(0, 0, 0, 5);
    const QPoint a = body.topLeft(), b = body.bottomRight();
    p.fillRect(QRect(QPoint(a.x() + 2, b.y() + 1), QPoint(b.x() - 2, b.y() + 1)), shadow);
    if (b.y() - 3 > a.y() + 4)
        p.fillRect(QRect(QPoint(b.x() + 1, a.y() + 4), QPoint(b.x() + 1, b.y() - 3)), shadow);
    else // too short for a line: Qt 6.4 set it a pixel down and right of its point
        p.fillRect(QRect(b.x() + 2, b.y() - 2, 1, 1), shadow);
    // Round the corner, two pixels thick.
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(b.x() - 1 + i, b.y() - i, 1, 2), half);
    return image;
}

// The step between tick marks: the slider's own, else its single step
// where those marks would stand at least 3 px apart, else its page step.
int tickStep(const QStyleOptionSlider &s, int span)
{
    if (s.tickInterval > 0)
        return s.tickInterval;
    int step = s.singleStep;
    if (QStyle::sliderPositionFromValue(s.minimum, s.maximum, step, span)
            - QStyle::sliderPositionFromValue(s.minimum, s.maximum, 0, span)
        < 3)
        step = s.pageStep;
    return std::max(step, 1);
}

void drawSlider(const QStyleOptionSlider &s, QPainter *painter, const QRect &groove, const QRect &thumb, int tickRoom)
{
    const QPalette &pal = s.palette;
    const bool focusShown = (s.state & QStyle::State_HasFocus) && (s.state & QStyle::State_KeyboardFocusChange);
    const QColor line = focusShown ? focusOutlineOf(pal) : outlineOf(pal);
    // The filled part's outline is the darker of the line and the
    // highlight's dark shade. The tick marks take it too, as in the picture:
    // Qt 6.4 drew them so whenever it painted the filled part afresh, and in
    // the line's grey when it took that from its cache.
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor fillLine = qGray(line.rgb()) > qGray(highlight.darker(140).rgb()) ? highlight.darker(140) : line;
    const qreal ratio = painter->device()->devicePixelRatio();
    painter->save();
    if ((s.subControls & QStyle::SC_SliderGroove) && groove.isValid()) {
        const QColor face = faceOf(pal);
        const QColor track = QColor::fromHsv(face.hue(), face.saturation(), int(face.value() * 0.9));
        painter->drawImage(
            groove.topLeft(), grooveImage(groove.size(), ratio, line, track.darker(110), track.lighter(110), false));
        // The filled part runs from the start up to the thumb's near edge.
        const QRect filled = s.upsideDown
            ? QRect(thumb.right(), groove.top(), groove.right() - thumb.right() + 1, groove.height() + 1)
            : QRect(groove.left(), groove.top(), thumb.left() - s.rect.left() + 1, groove.height() + 1);
        painter->save();
        painter->setClipRect(filled, Qt::IntersectClip);
        painter->drawImage(
            groove.topLeft(), grooveImage(groove.size(), ratio, fillLine, highlight, highlight.lighter(130), true));
        painter->restore();
    }
    if (s.subControls & QStyle::SC_SliderTickmarks) {
        // A dot under each step, a 2-px mark at either end; filled, not
        // drawn as lines, which Qt releases rasterize differently when scaled.
        const int length = thumb.width();
        const int span = s.rect.width() - length;
        const int step = tickStep(s, span);
        const int bottom = s.rect.bottom();
        for (qint64 v = s.minimum; v <= qint64(s.maximum) + 1; v += step) {
            if (v > s.maximum && step == 1)
                break;
            const int value = int(std::min<qint64>(v, s.maximum));
            const int x = s.rect.x() + QStyle::sliderPositionFromValue(s.minimum, s.maximum, value, span, s.upsideDown)
                + length / 2;
            const int from = value == s.minimum || value == s.maximum ? 1 : 2;
            const int top = bottom - std::max(from, tickRoom);
            painter->fillRect(QRect(x, top, 1, std::abs(tickRoom - from) + 1), fillLine);
        }
    }
    if (s.subControls & QStyle::SC_SliderHandle)
        painter->drawImage(thumb.topLeft(), thumbImage(thumb.size(), ratio, line, faceOf(pal)));
    painter->restore();
}

} // namespace

int KalovinStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    switch (hint) {
    // A left click on a slider's track moves it one page (8) towards the
    // click, never jumps to the click; no button jumps.
    case SH_Slider_PageSetButtons: return Qt::LeftButton;
    case SH_Slider_AbsoluteSetButtons: return Qt::NoButton;
    // OK before Cancel, Yes before No, also where the desktop theme (GNOME)
    // would put the affirmative button last.
    case SH_DialogButtonLayout: return QDialogButtonBox::WinLayout;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int KalovinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The sliders are 17 pixels high with ticks below: a thumb of the
    // desktop's full size would be cut off at the top.
    switch (metric) {
    case PM_SliderThickness: return 11;
    case PM_SliderLength: return 11;
    case PM_SliderTickmarkOffset: return 2;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void KalovinStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *group = qobject_cast<const QGroupBox *>(widget);
    if (element != PE_FrameGroupBox || !group || group->isFlat()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A frame is an etched box with its caption set into the top line, inside
    // in the frame's own colour. (Fusion shades the inside from a picture,
    // whose loading pulls the image plugins into the start-up, and puts the
    // caption above the box.)
    QRect box = group->rect();
    QRect caption;
    if (!group->title().isEmpty()) {
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.textAlignment = group->alignment();
        opt.subControls = SC_GroupBoxFrame | SC_GroupBoxLabel;
        opt.lineWidth = 1;
        caption = proxy()->subControlRect(CC_GroupBox, &opt, SC_GroupBoxLabel, group);
        box.setTop(caption.center().y());
    }
    painter->save();
    if (!caption.isEmpty()) {
        QRegion outside(group->rect());
        outside -= caption.adjusted(-2, 0, 2, 0);
        painter->setClipRegion(outside);
    }
    qDrawShadeRect(painter, box, option->palette, true, 1, 0);
    painter->restore();
}

bool KalovinStyle::pinned() const { return baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) == 0; }

void KalovinStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_RadioButton || !button || !pinned()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Mark, caption and focus frame, each where subElementRect() puts it:
    // Fusion's own drawing would ask its own geometry.
    QStyleOptionButton part = *button;
    part.rect = proxy()->subElementRect(SE_RadioButtonIndicator, button, widget);
    proxy()->drawPrimitive(PE_IndicatorRadioButton, &part, painter, widget);
    part.rect = proxy()->subElementRect(SE_RadioButtonContents, button, widget);
    proxy()->drawControl(CE_RadioButtonLabel, &part, painter, widget);
    if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = proxy()->subElementRect(SE_RadioButtonFocusRect, button, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

void KalovinStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const QStyleOptionSlider *slider = control == CC_Slider && pinned() ? ownSlider(option) : nullptr;
    if (!slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    drawSlider(*slider, painter, proxy()->subControlRect(CC_Slider, slider, SC_SliderGroove, widget),
        proxy()->subControlRect(CC_Slider, slider, SC_SliderHandle, widget),
        proxy()->pixelMetric(PM_SliderTickmarkOffset, slider, widget));
}

QRect KalovinStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button || !pinned())
        return QProxyStyle::subElementRect(element, option, widget);
    // The caption starts the spacing after the mark's last column (Qt 6.11
    // starts it a pixel to the left); its focus frame and the area a click
    // takes follow it.
    const QRect whole = button->rect;
    switch (element) {
    case SE_RadioButtonContents: {
        const QRect mark
            = visualRect(button->direction, whole, proxy()->subElementRect(SE_RadioButtonIndicator, button, widget));
        const int gap = proxy()->pixelMetric(PM_RadioButtonLabelSpacing, button, widget);
        return visualRect(button->direction, whole,
            QRect(mark.right() + 1 + gap, whole.y(), whole.width() - mark.width() - gap, whole.height()));
    }
    case SE_RadioButtonFocusRect: {
        if (!button->icon.isNull() || button->text.isEmpty())
            break;
        const QRect contents
            = visualRect(button->direction, whole, proxy()->subElementRect(SE_RadioButtonContents, button, widget));
        const QRect text = proxy()->itemTextRect(button->fontMetrics, contents,
            Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button->state & State_Enabled,
            button->text);
        return visualRect(button->direction, whole, text.adjusted(-3, -2, 3, 2).intersected(whole));
    }
    case SE_RadioButtonClickRect:
        return proxy()->subElementRect(SE_RadioButtonFocusRect, button, widget)
            | proxy()->subElementRect(SE_RadioButtonIndicator, button, widget);
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect KalovinStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl subControl, const QWidget *widget) const
{
    if (const QStyleOptionSlider *slider = control == CC_Slider && pinned() ? ownSlider(option) : nullptr) {
        const int tickRoom = proxy()->pixelMetric(PM_SliderTickmarkOffset, slider, widget);
        if (subControl == SC_SliderGroove)
            return grooveRect(*slider, tickRoom);
        if (subControl == SC_SliderHandle)
            return thumbRect(*slider, proxy()->pixelMetric(PM_SliderLength, slider, widget),
                proxy()->pixelMetric(PM_SliderThickness, slider, widget), tickRoom);
    }
    QRect r = QProxyStyle::subControlRect(control, option, subControl, widget);
    // The caption stands a little in from the frame's corner, in its top line.
    if (control == CC_GroupBox && subControl == SC_GroupBoxLabel && !r.isEmpty())
        r.translate(6, 0);
    return r;
}

QStyle::SubControl KalovinStyle::hitTestComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, const QPoint &pos, const QWidget *widget) const
{
    const SubControl hit = QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    // Anywhere on a slider beside the thumb counts as its track, the tick
    // marks included, so every such click moves it one page.
    if (control == CC_Slider && hit != SC_SliderHandle && option->rect.contains(pos))
        return SC_SliderGroove;
    return hit;
}

} // namespace kalovin::ui
