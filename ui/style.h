#pragma once
// The application style: Fusion, with three behaviours pinned so the window
// acts the same on every desktop; and the window's own colours and face, so
// that it also looks the same whatever theme the desktop sets. It draws the
// frames itself; on Fusion also the sliders, and it places the option
// buttons' captions, as Qt 6.4's Fusion did, so that the window looks the
// same on every Qt release too.

#include <QFont>
#include <QPalette>
#include <QProxyStyle>

namespace kalovin::ui {

// The light palette of a classic desktop (Fusion's own, what Qt paints with
// where the desktop sets no theme), every role of every group set, so that
// none falls through to the desktop's colours.
QPalette classicPalette();

// fontconfig's best match for a Japanese sans-serif of dual width (MS Gothic
// on Windows), at 9 points: a gothic whose half-width characters are half its
// full-width ones (IPAGothic from the set-up), so that "255" takes 18 of a readout's 23 px.
// (IPAexGothic, proportional, sets it 22.6 px wide.) In style_fontconfig.cpp
// and style_win.cpp.
QFont japaneseUiFont();

// Starts the fontconfig query of japaneseUiFont() on a thread of its own, so
// that fontconfig reads its configuration and caches while Qt connects to
// the display; japaneseUiFont() then waits for the answer. It also leaves
// fontconfig, and so Qt's font database, with only the faces the program
// draws with (the face's family, the fallbacks for the user's languages), so
// that the start-up costs the same however many fonts are installed. Call it
// once, before QApplication is made. Where there is no fontconfig it does
// nothing.
void prepareUiFont();

// The application's palette, for what has none of its own (the message
// boxes): on Windows the light palette of a Linux desktop without a theme;
// elsewhere the desktop's stands. Call it once the style is set.
void setPlatformPalette();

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
