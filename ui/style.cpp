#include "style.h"

#include <QDialogButtonBox>
#include <QStyleOption>

namespace kalovin::ui {

int KalovinStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    // A left click on a slider's track moves it one page (8) towards the
    // click, never jumps to the click; no button jumps.
    case SH_Slider_PageSetButtons:
        return Qt::LeftButton;
    case SH_Slider_AbsoluteSetButtons:
        return Qt::NoButton;
    // OK before Cancel, Yes before No, also where the desktop theme (GNOME)
    // would put the affirmative button last.
    case SH_DialogButtonLayout:
        return QDialogButtonBox::WinLayout;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

}  // namespace kalovin::ui

namespace kalovin::ui {

int KalovinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The sliders are 17 pixels high with ticks below: a thumb of the
    // desktop's full size would be cut off at the top.
    switch (metric) {
    case PM_SliderThickness:
        return 11;
    case PM_SliderLength:
        return 11;
    case PM_SliderTickmarkOffset:
        return 2;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QStyle::SubControl KalovinStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                       const QPoint &pos, const QWidget *widget) const
{
    const SubControl hit = QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    // Anywhere on a slider beside the thumb counts as its track, the tick
    // marks included, so every such click moves it one page.
    if (control == CC_Slider && hit != SC_SliderHandle && option->rect.contains(pos))
        return SC_SliderGroove;
    return hit;
}

}  // namespace kalovin::ui
