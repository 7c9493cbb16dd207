// The face as fontconfig picks it, and the faces Qt is given to draw with.
#include "font.h"

#include "fontconfig_narrow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <future>
#include <locale.h>
#include <malloc.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kalovin::ui {

namespace {

using namespace fontconfig;

// The first family name of a face, or empty.
std::string familyOf(FcPattern *face)
{
    FcChar8 *value = nullptr;
    return FcPatternGetString(face, FC_FAMILY, 0, &value) == FcResultMatch ? text(value) : std::string();
}

// fontconfig's best match for a request, and the characters it has (the
// caller destroys them).
struct Match {
    std::string family;
    FcCharSet *charset = nullptr;
};

// Takes the request.
Match matchFace(FcConfig *config, FcPattern *request)
{
    Match found;
    if (!request)
        return found;
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(config, request, &result)) {
        found.family = familyOf(match);
        FcCharSet *charset = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch)
            found.charset = FcCharSetCopy(charset);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(request);
    return found;
}

// The window's face: a Japanese gothic of dual width.
FcPattern *windowFace() { return FcNameParse(fc("sans-serif:lang=ja:spacing=dual")); }

// A family by its name.
FcPattern *familyNamed(const std::string &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, fc(family.c_str()));
    return pattern;
}

// Whether one of the face's family names is among the families.
bool ofFamilies(FcPattern *face, const Families &families)
{
    thread_local std::string key;
    FcChar8 *name = nullptr;
    for (int k = 0; FcPatternGetString(face, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
        familyKeyInto(text(name), key);
        if (families.count(key))
            return true;
    }
    return false;
}

// The files of every face of the families, from one pass over the faces.
// (FcFontList makes one pass for each family, a millisecond with 2,600.)
void addFaces(FcConfig *config, const Families &families, Files &files)
{
    forEachFace(config, [&](FcPattern *face, const char *file) {
        if (ofFamilies(face, families))
            files.insert(file);
    });
}

// The families Qt draws a language's letters in where the face has none: it
// asks fontconfig for every family sorted against the face and the language,
// and takes the first of them that has the letter. asString: the language as
// a plain value, as Qt gives the default language, not as a language set.
void addFallbacks(FcConfig *config, const std::string &family, const FcCharSet *missing, const std::string &lang,
    bool asString, Families &families)
{
    FcPattern *pattern = familyNamed(family);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (asString) {
        FcPatternAddString(pattern, FC_LANG, fc(lang.c_str()));
    } else {
        FcLangSet *langs = FcLangSetCreate();
        FcLangSetAdd(langs, fc(lang.c_str()));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted)
        return;
    FcCharSet *left = FcCharSetUnion(missing, missing); // a copy of our own to shrink
    Families seen { familyKey(family.c_str()) };
    for (int i = 0; i < sorted->nfont && left && FcCharSetCount(left) > 0; ++i) {
        const std::string name = familyOf(sorted->fonts[i]);
        if (name.empty() || !seen.insert(familyKey(name.c_str())).second)
            continue;
        FcCharSet *charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch
            || FcCharSetIntersectCount(left, charset) == 0)
            continue;
        families.insert(familyKey(name.c_str()));
        FcCharSet *rest = FcCharSetSubtract(left, charset);
        FcCharSetDestroy(left);
        left = rest;
    }
    if (left)
        FcCharSetDestroy(left);
    FcFontSetDestroy(sorted);
}

// The user's languages (Qt's, from which it takes its translations) as
// fontconfig names them: "ko-KR" is "ko", "zh-Hans-CN" "zh-cn".
std::vector<std::string> fontconfigLanguages(const QStringList &languages)
{
    FcStrSet *known = FcGetLangs();
    std::vector<std::string> found;
    for (const QString &tag : languages) {
        const QStringList parts = tag.toLower().split(QLatin1Char('-'));
        QString region;
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts[i].size() == 2 || parts[i].size() == 3)
                region = parts[i];
        for (const QString &name : { parts[0] + QLatin1Char('-') + region, parts[0] }) {
            const std::string lang = name.toStdString();
            if (FcStrSetMember(known, fc(lang.c_str()))) {
                if (std::find(found.begin(), found.end(), lang) == found.end())
                    found.push_back(lang);
                break;
            }
        }
    }
    FcStrSetDestroy(known);
    return found;
}

// The language fontconfig takes where a pattern names none, the first of
// FC_LANG and the locale's; Qt asks for it the same way.
std::string defaultLanguage()
{
    std::string lang;
    FcPattern *pattern = FcPatternCreate();
    FcDefaultSubstitute(pattern);
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, FC_LANG, 0, &value) == FcResultMatch)
        lang = text(value);
    FcPatternDestroy(pattern);
    return lang;
}

// The default configuration's rules (the user's included), with no faces
// read yet: the narrow configuration's start.
FcConfig *rules() { return FcInitLoadConfig(); }

// The faces Qt draws a font with: the family fontconfig matches to the
// request and, for each of the user's languages and for the kana of the
// program's own texts, the families Qt falls back on for the letters that
// face lacks. Takes the request. `requested`: the family the program asks
// Qt for, or empty for the matched one. Sets `family` to the matched
// family; no files where fontconfig has no face to give.
Files chooseFaces(FcConfig *config, FcPattern *request, const std::string &requested, const QStringList &languages,
    std::string &family)
{
    Files files;
    const Match face = matchFace(config, request);
    family = face.family;
    if (family.empty())
        return files;
    Families families { familyKey(family.c_str()) };
    const std::string asked = requested.empty() ? family : requested;
    const std::vector<std::string> langs = fontconfigLanguages(languages);
    FcCharSet *missing = FcCharSetCreate();
    for (const std::string &lang : langs) {
        if (const FcCharSet *letters = FcLangGetCharSet(fc(lang.c_str()))) {
            FcCharSet *lacking
                = face.charset ? FcCharSetSubtract(letters, face.charset) : FcCharSetUnion(letters, letters);
            FcCharSetMerge(missing, lacking, nullptr);
            FcCharSetDestroy(lacking);
        }
    }
    if (FcCharSetCount(missing) > 0) {
        // Qt sorts with the letter's own language for most scripts, with the
        // default language for Han.
        for (const std::string &lang : langs)
            addFallbacks(config, asked, missing, lang, false, families);
        if (const std::string lang = defaultLanguage(); !lang.empty())
            addFallbacks(config, asked, missing, lang, true, families);
    }
    FcCharSetDestroy(missing);
    // The program's own texts are Japanese whatever the user's language:
    // the kana a face lacks (a theme's font) Qt takes from the families
    // sorted for Japanese. (Its kanji are Han, sorted as above.)
    FcCharSet *kana = FcCharSetCreate();
    for (const auto &[first, last] : { std::pair(0x3041, 0x3096), std::pair(0x309B, 0x30FF) }) {
        for (FcChar32 c = first; c <= FcChar32(last); ++c) {
            if (!face.charset || !FcCharSetHasChar(face.charset, c))
                FcCharSetAddChar(kana, c);
        }
    }
    if (FcCharSetCount(kana) > 0)
        addFallbacks(config, asked, kana, "ja", false, families);
    FcCharSetDestroy(kana);
    if (face.charset)
        FcCharSetDestroy(face.charset);
    addFaces(config, families, files);
    return files;
}

// What prepareUiFont() found: the window's face, and the faces Qt was left
// with (none: fontconfig's configuration stands as it was).
struct Prepared {
    std::string family;
    Files files;
};

// f() with a C locale of its own. QApplication sets the process's locale
// (setlocale) meanwhile, and fontconfig reads the configuration's numbers
// through the locale: the thread keeps a C locale of its own, which
// setlocale leaves alone. (fontconfig reads numbers alike in every locale.)
template <typename F> auto inCLocale(F f)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!c)
        return f();
    const locale_t previous = uselocale(c);
    auto result = f();
    uselocale(previous);
    freelocale(c);
    return result;
}

// The window's face, and fontconfig's current configuration narrowed to the
// faces the program draws with (chooseFaces); on a thread of its own, with
// the narrow configuration's rules read on a second one meanwhile. Qt's font
// database takes in every face of the configuration at its first use, a
// desktop with Noto has some 2,600, while the program draws with a few.
void prepareFaces(const QStringList &languages, std::promise<Prepared> answer)
{
    std::future<FcConfig *> narrowed = std::async(std::launch::async, [] { return inCLocale(rules); });
    inCLocale([&] {
        Prepared prepared;
        Files files;
        FcConfig *full = FcInit() ? FcConfigReference(nullptr) : nullptr;
        if (full)
            files = chooseFaces(full, windowFace(), {}, languages, prepared.family);
        if (FcConfig *config = narrowed.get()) {
            if (!files.empty()) {
                Files kept = narrow(config, full, files);
                if (!kept.empty() && FcConfigSetCurrent(config))
                    prepared.files = std::move(kept);
            }
            FcConfigDestroy(config);
        }
        answer.set_value(std::move(prepared));
        // Only now the default configuration goes, and with it its hold on
        // the caches of every folder: the program need not wait for that.
        if (full)
            FcConfigDestroy(full);
        return 0;
    });
#ifdef __GLIBC__
    // What the two threads allocated and freed, the default configuration
    // above all, goes back to the system instead of staying in their own
    // heaps, which the main thread does not take from: 0.2 MiB of the peak.
    malloc_trim(0);
#endif
}

// The user's languages: those Qt takes its translations from
// (setupApplication), the standard buttons' texts.
QStringList userLanguages() { return QLocale::system().uiLanguages(); }

// The query prepareUiFont() started, until japaneseUiFont() takes its answer.
std::future<Prepared> &pending()
{
    static std::future<Prepared> answer;
    return answer;
}

// A font that the desktop's theme sets for the whole program later (qt6ct
// does once the event loop runs; the message boxes take it) gets the faces
// Qt would draw it with if it knew every face: those chooseFaces() gives it
// from the default configuration, added to Qt's.
class ThemeFaces final : public QObject {
public:
    ThemeFaces(Files given, const std::string &windowFamily)
        : QObject(QCoreApplication::instance())
        , given_(std::move(given))
    {
        done_.insert(windowFamily);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationFontChange && watched == QCoreApplication::instance())
            addFor(QGuiApplication::font().family().toStdString());
        return false;
    }

private:
    void addFor(const std::string &family)
    {
        if (family.empty() || !done_.insert(family).second)
            return;
        const Files files = inCLocale([&] {
            Files chosen;
            if (FcConfig *full = FcInitLoadConfigAndFonts()) {
                std::string matched;
                chosen = chooseFaces(full, familyNamed(family), family, userLanguages(), matched);
                FcConfigDestroy(full);
            }
            return chosen;
        });
        for (const std::string &file : files) {
            if (given_.insert(file).second)
                QFontDatabase::addApplicationFont(QString::fromLocal8Bit(file.c_str()));
        }
    }

    Files given_;
    std::set<std::string> done_;
};

} // namespace

void prepareUiFont()
{
    // fontconfig loads its configuration and caches, about 10 ms, and more
    // with many faces, while Qt connects to the display. fontconfig is safe
    // to initialise from another thread.
    static const bool started = [] {
        std::promise<Prepared> answer;
        pending() = answer.get_future();
        std::thread(prepareFaces, userLanguages(), std::move(answer)).detach();
        return true;
    }();
    Q_UNUSED(started);
}

QFont japaneseUiFont()
{
    // Asked once: the answer does not change while the program runs.
    static const QString family = [] {
        if (pending().valid()) {
            Prepared prepared = pending().get();
            if (!prepared.files.empty() && QCoreApplication::instance())
                new ThemeFaces(std::move(prepared.files), prepared.family);
            return QString::fromStdString(prepared.family);
        }
        FcConfig *config = FcConfigReference(nullptr);
        const Match face = config ? matchFace(config, windowFace()) : Match {};
        if (face.charset)
            FcCharSetDestroy(face.charset);
        if (config)
            FcConfigDestroy(config);
        return QString::fromStdString(face.family);
    }();
    return QFont(family.isEmpty() ? QStringLiteral("sans-serif") : family, 9);
}

} // namespace kalovin::ui
