#pragma once
// The application style: Fusion, with three behaviours pinned so the window
// acts the same on every desktop. It draws the frames itself; on Fusion also
// the sliders, and it places the option buttons' captions, as Qt 6.4's Fusion
// did, so that the window looks the same on every Qt release too. The
// window's colours are in palette.h, its face in font.h.

#include <QProxyStyle>

namespace kalovin::ui {

class KalovinStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    QRect subElementRect(
        SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
        const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &pos,
        const QWidget *widget = nullptr) const override;

private:
    // Whether the base is Fusion, whose look is pinned; another style the
    // user names (QT_STYLE_OVERRIDE) draws sliders and option buttons its way.
    bool pinned() const;
};

} // namespace kalovin::ui
