// The face on Windows.
#include "font.h"

#include <QStringList>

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

} // namespace kalovin::ui
