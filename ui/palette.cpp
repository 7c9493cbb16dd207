// The window's own colours, the same whatever the desktop's theme.
#include "palette.h"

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

} // namespace kalovin::ui
