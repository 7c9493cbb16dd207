// The face as fontconfig picks it; the desktop's palette stands.
#include "style.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <locale.h>
#include <string>

namespace kalovin::ui {

namespace {

// The family of fontconfig's best match, or empty.
std::string matchFamily()
{
    std::string name;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=ja:spacing=dual"));
    if (!pattern)
        return name;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *value = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            name = reinterpret_cast<const char *>(value);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return name;
}

// matchFamily() on a thread of its own. QApplication sets the process's
// locale (setlocale) meanwhile, and fontconfig reads the configuration's
// numbers through the locale: the thread keeps a C locale of its own, which
// setlocale leaves alone. (fontconfig reads numbers alike in every locale.)
std::string matchFamilyAside()
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!c)
        return matchFamily();
    const locale_t previous = uselocale(c);
    std::string family = matchFamily();
    uselocale(previous);
    freelocale(c);
    return family;
}

// The query prepareUiFont() started, until japaneseUiFont() takes its answer.
std::future<std::string> &pendingFamily()
{
    static std::future<std::string> pending;
    return pending;
}

} // namespace

void prepareUiFont()
{
    // The first query loads fontconfig's configuration and caches, about
    // 10 ms; Qt's own font database then finds them loaded. fontconfig is
    // safe to initialise from another thread.
    static const bool started = (pendingFamily() = std::async(std::launch::async, matchFamilyAside), true);
    Q_UNUSED(started);
}

QFont japaneseUiFont()
{
    // Asked once: the answer does not change while the program runs.
    static const QString family = [] {
        std::future<std::string> &pending = pendingFamily();
        return QString::fromStdString(pending.valid() ? pending.get() : matchFamily());
    }();
    return QFont(family.isEmpty() ? QStringLiteral("sans-serif") : family, 9);
}

void setPlatformPalette() { }

} // namespace kalovin::ui
