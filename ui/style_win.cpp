// The face and the palette on Windows.
#include "style.h"

#include <QApplication>
#include <QStyle>

namespace kalovin::ui {

QFont japaneseUiFont()
{
    // Windows has no fontconfig to ask. MS Gothic is the gothic whose
    // half-width digits are half its full-width characters; IPAGothic takes
    // its place where it is installed instead (Wine uses the host's fonts).
    QFont font;
    font.setFamilies({ QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"), QStringLiteral("Yu Gothic UI") });
    font.setPointSize(9);
    return font;
}

void prepareUiFont() { }

void setPlatformPalette()
{
    // The light palette of a Linux desktop without a theme, so that the
    // message boxes look the same on both too.
    QApplication::setPalette(QApplication::style()->standardPalette());
}

} // namespace kalovin::ui
