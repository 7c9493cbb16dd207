// The face as fontconfig picks it; the desktop's palette stands.
#include "style.h"

#include <fontconfig/fontconfig.h>

namespace kalovin::ui {

QFont japaneseUiFont()
{
    // Asked once: the answer does not change while the program runs.
    static const QString family = [] {
        QString name;
        FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=ja:spacing=dual"));
        if (!pattern)
            return name;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *value = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
                name = QString::fromUtf8(reinterpret_cast<const char *>(value));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return name;
    }();
    return QFont(family.isEmpty() ? QStringLiteral("sans-serif") : family, 9);
}

void setPlatformPalette() { }

} // namespace kalovin::ui
