#include "style.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace kalovin::ui {

namespace {

void setRole(QPalette &palette, QPalette::ColorRole role, QRgb normal, QRgb disabled)
{
    palette.setColor(QPalette::Active, role, QColor::fromRgba(normal));
    palette.setColor(QPalette::Inactive, role, QColor::fromRgba(normal));
    palette.setColor(QPalette::Disabled, role, QColor::fromRgba(disabled));
}

// Where Qt has the role (asked of QPalette itself, so one source serves every Qt).
template <typename Palette> void setAccent(Palette &palette, QRgb normal, QRgb disabled)
{
    if constexpr (requires { Palette::Accent; })
        setRole(palette, Palette::Accent, normal, disabled);
}

} // namespace

QPalette classicPalette()
{
    // Qt's light Fusion palette, written out: Fusion's standardPalette()
    // turns dark where the desktop asks for a dark scheme.
    struct Role {
        QPalette::ColorRole role;
        QRgb normal, disabled;
    };
    static constexpr Role roles[] = {
        { QPalette::WindowText, 0xFF000000, 0xFFBEBEBE },
        { QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF },
        { QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF },
        { QPalette::Midlight, 0xFFCACACA, 0xFFCACACA },
        { QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE },
        { QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8 },
        { QPalette::Text, 0xFF000000, 0xFFBEBEBE },
        { QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF },
        { QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE },
        { QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF },
        { QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF },
        { QPalette::Shadow, 0xFF767676, 0xFFB1B1B1 },
        { QPalette::Highlight, 0xFF308CC6, 0xFF919191 },
        { QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF },
        { QPalette::Link, 0xFF0000FF, 0xFF0000FF },
        { QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF },
        { QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7 },
        { QPalette::NoRole, 0xFF000000, 0xFF000000 },
        { QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC },
        { QPalette::ToolTipText, 0xFF000000, 0xFF000000 },
        { QPalette::PlaceholderText, 0x80000000, 0x80000000 },
    };
    QPalette palette;
    for (const Role &r : roles)
        setRole(palette, r.role, r.normal, r.disabled);
    // Qt 6.6 added Accent, which Fusion takes from Highlight; a desktop's
    // accent colour must not reach the window either.
    setAccent(palette, 0xFF308CC6, 0xFF919191);
    return palette;
}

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

QRect KalovinStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl subControl, const QWidget *widget) const
{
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
