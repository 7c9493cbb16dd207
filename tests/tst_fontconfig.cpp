// fontconfig narrowed to the faces of a few files: the narrow configuration
// is used only where it holds every one of those faces, as the full one
// lists them. Built on configurations of the test's own, two folders with a
// face each.
#include "fontconfig_narrow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using kalovin::ui::fontconfig::Files;
using kalovin::ui::fontconfig::narrow;

namespace {

// The file of an installed family, as fontconfig has it; empty if missing.
QString fileOf(const char *family)
{
    QString file;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *name = nullptr;
        FcChar8 *path = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch
            && qstrcmp(reinterpret_cast<const char *>(name), family) == 0
            && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = QFileInfo(QString::fromUtf8(reinterpret_cast<const char *>(path))).canonicalFilePath();
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// A configuration that reads the folders, its cache in `cache`; with
// `build`, its faces are read too.
FcConfig *configuration(const QStringList &folders, const QString &cache, bool build)
{
    QByteArray xml = "<fontconfig>";
    for (const QString &folder : folders)
        xml += "<dir>" + QFile::encodeName(folder) + "</dir>";
    xml += "<cachedir>" + QFile::encodeName(cache) + "</cachedir></fontconfig>";
    FcConfig *config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.constData()), FcTrue)
        || (build && !FcConfigBuildFonts(config))) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

QStringList sorted(const Files &files)
{
    QStringList list;
    for (const std::string &file : files)
        list << QString::fromStdString(file);
    return list;
}

} // namespace

class TestFontconfig : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void narrowed_data();
    void narrowed();
    void cleanupTestCase();

private:
    QTemporaryDir work_;
    QString one_, two_; // the folders, a face in each
    QString oneFace_, twoFace_;
};

void TestFontconfig::initTestCase()
{
    QVERIFY(FcInit());
    QVERIFY(work_.isValid());
    // The window's face and its fallback, which the set-up installs.
    const QString ipaGothic = fileOf("IPAGothic");
    const QString ipaexGothic = fileOf("IPAexGothic");
    QVERIFY2(!ipaGothic.isEmpty() && !ipaexGothic.isEmpty(),
        "IPAGothic or IPAexGothic is not installed (fonts-ipafont-gothic, fonts-ipaexfont-gothic)");
    one_ = work_.filePath(QStringLiteral("one"));
    two_ = work_.filePath(QStringLiteral("two"));
    QVERIFY(QDir().mkpath(one_) && QDir().mkpath(two_));
    oneFace_ = one_ + QStringLiteral("/") + QFileInfo(ipaGothic).fileName();
    twoFace_ = two_ + QStringLiteral("/") + QFileInfo(ipaexGothic).fileName();
    QVERIFY(QFile::copy(ipaGothic, oneFace_));
    QVERIFY(QFile::copy(ipaexGothic, twoFace_));
}

void TestFontconfig::narrowed_data()
{
    QTest::addColumn<QStringList>("narrowFolders"); // those the narrow configuration reads
    QTest::addColumn<QStringList>("kept"); // the files to keep the faces of
    QTest::addColumn<QStringList>("expected"); // what narrow() gives: none where it is not to be used

    QTest::newRow("one face of two kept")
        << QStringList { QStringLiteral("one"), QStringLiteral("two") } << QStringList { QStringLiteral("one") }
        << QStringList { QStringLiteral("one") };
    QTest::newRow("both faces kept") << QStringList { QStringLiteral("one"), QStringLiteral("two") }
                                     << QStringList { QStringLiteral("one"), QStringLiteral("two") }
                                     << QStringList { QStringLiteral("one"), QStringLiteral("two") };
    // The narrow configuration does not read the second folder: the face
    // there is lost, and the narrowing must not be used.
    QTest::newRow("a face lost") << QStringList { QStringLiteral("one") }
                                 << QStringList { QStringLiteral("one"), QStringLiteral("two") } << QStringList {};
}

void TestFontconfig::narrowed()
{
    QFETCH(QStringList, narrowFolders);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, expected);
    const auto folder = [&](const QString &name) { return name == QLatin1String("one") ? one_ : two_; };
    const auto face = [&](const QString &name) { return name == QLatin1String("one") ? oneFace_ : twoFace_; };

    const QString cache = work_.filePath(QStringLiteral("cache"));
    FcConfig *full = configuration({ one_, two_ }, cache, true);
    QStringList folders;
    for (const QString &name : narrowFolders)
        folders << folder(name);
    FcConfig *config = configuration(folders, cache, false);
    QVERIFY(full && config);
    Files files;
    for (const QString &name : kept)
        files.insert(face(name).toStdString());
    QStringList want;
    for (const QString &name : expected)
        want << face(name);

    const QStringList got = sorted(narrow(config, full, files));
    FcConfigDestroy(config);
    FcConfigDestroy(full);
    QCOMPARE(got, want);
}

void TestFontconfig::cleanupTestCase()
{
    // fontconfig's default configuration, which FcInit() made and keeps, goes
    // with its caches: left to the end of the process, LeakSanitizer reports it.
    FcFini();
}

QTEST_GUILESS_MAIN(TestFontconfig)
#include "tst_fontconfig.moc"
