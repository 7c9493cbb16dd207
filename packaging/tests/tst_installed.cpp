// The tree that `cmake --install` lays out under /usr (staged in a DESTDIR
// by the packaging_stage test): the desktop's validators accept the menu
// entry and the metainfo, the files point at each other and at what is
// installed, the theme's icons are the window's icon, and the manual page
// gives the exit status that the installed program returns.
#include "kalovin_version.h"
#include "startup.h"

#include "../../tests/children.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString appId = QStringLiteral(KALOVIN_APP_ID);

QString installed(const QString &path) { return QStringLiteral(KALOVIN_STAGE "/usr/") + path; }
QString desktopFile() { return installed("share/applications/" + appId + ".desktop"); }
QString metainfoFile() { return installed("share/metainfo/" + appId + ".metainfo.xml"); }
QString themeIcon(int size)
{
    return installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + appId + ".png");
}

// The [Desktop Entry] group, key (with its locale) to value.
QHash<QString, QString> desktopEntry()
{
    QHash<QString, QString> entry;
    QFile f(desktopFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && !line.isEmpty() && !line.startsWith('#') && line.contains('='))
            entry.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return entry;
}

// The metainfo's elements as "element[attr=value]" -> text, e.g.
// "summary[xml:lang=ja]", "launchable[type=desktop-id]", "image[type=source]".
QMultiHash<QString, QString> metainfo()
{
    QMultiHash<QString, QString> elements;
    QFile f(metainfoFile());
    if (!f.open(QIODevice::ReadOnly))
        return elements;
    QXmlStreamReader xml(&f);
    const QStringList leaves { "id", "name", "summary", "launchable", "binary", "image", "release", "project_license" };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !leaves.contains(xml.name().toString()))
            continue;
        QString key = xml.name().toString();
        for (const QXmlStreamAttribute &a : xml.attributes())
            key += QStringLiteral("[%1=%2]").arg(a.qualifiedName(), a.value());
        elements.insert(key, xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
    }
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(metainfoFile()), qPrintable(xml.errorString()));
    return elements;
}

// The manual page as installed, unpacked.
QString manualPage()
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), { "-dc", installed("share/man/man1/kalovin.1.gz") });
    if (!gzip.waitForFinished(10000) || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(gzip.readAllStandardOutput());
}

// One section of a roff page (from its .SH line to the next) as plain text,
// each paragraph that opens with a number ("0 when ...") as one entry:
// status -> its words. Font macros (.B, .BR) keep their words; the quotes
// \(lq \(rq become plain double quotes.
QMap<int, QString> statusEntries(const QString &page, const QString &section)
{
    QMap<int, QString> entries;
    bool inSection = false;
    int current = -1;
    static const QRegularExpression opening(QStringLiteral("^(\\d+) "));
    for (QString line : page.split('\n')) {
        if (line.startsWith(QLatin1String(".SH"))) {
            inSection = line.mid(3).trimmed().remove('"') == section;
            continue;
        }
        if (!inSection)
            continue;
        line.replace(QLatin1String("\\(lq"), QLatin1String("\"")).replace(QLatin1String("\\(rq"), QLatin1String("\""));
        if (line.startsWith('.')) {
            const QString macro = line.section(' ', 0, 0);
            if (macro != QLatin1String(".B") && macro != QLatin1String(".BR") && macro != QLatin1String(".I"))
                continue;
            line = line.section(' ', 1).remove('"');
        } else if (const auto m = opening.match(line); m.hasMatch()) {
            current = m.captured(1).toInt();
            line = line.mid(m.capturedLength());
        }
        if (current >= 0)
            entries[current] = (entries.value(current) + ' ' + line).simplified();
    }
    return entries;
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT

private slots:
    void validators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("package");
        QTest::newRow("menu entry") << "desktop-file-validate" << QStringList { desktopFile() } << "desktop-file-utils";
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList { "validate", "--no-net", "--no-color", metainfoFile() }
                                  << "appstream";
    }
    void validators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QString, package);
        KALOVIN_SKIP_WITHOUT_CHILDREN();
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            QSKIP(
                qPrintable(tool + " is not installed (Debian package " + package + "; scripts/deps test installs it)"));
        QVERIFY2(QFileInfo::exists(arguments.last()), qPrintable(arguments.last()));

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        QVERIFY(p.waitForFinished(60000));
        const QString output = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(output));
        // desktop-file-validate says nothing at all about a clean file; its
        // warnings and hints leave the exit code at 0.
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(output.trimmed().isEmpty(), qPrintable(output));
    }

    // What the validators cannot know: that the entry starts the installed
    // program, finds the installed icon and speaks Japanese.
    void menuEntry()
    {
        const auto entry = desktopEntry();
        QVERIFY2(!entry.isEmpty(), qPrintable(desktopFile()));
        const QString exec = entry.value("Exec");
        // The program reads no command line: a field code would pass it files
        // or URLs that it ignores.
        QVERIFY2(!exec.contains('%'), qPrintable(exec));
        QVERIFY2(!exec.contains('/') && !exec.contains(' '), qPrintable(exec));
        const QFileInfo program(installed("bin/" + exec));
        QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));
        QCOMPARE(entry.value("TryExec"), exec);
        QCOMPARE(entry.value("Icon"), appId);
        for (int size : { 16, 32, 64, 128 })
            QVERIFY2(QFileInfo::exists(themeIcon(size)), qPrintable(themeIcon(size)));
        for (const char *key : { "Name[ja]", "Comment[ja]" })
            QVERIFY2(!entry.value(key).isEmpty(), key);
        QVERIFY(entry.value("Name[ja]") != entry.value("Name") || entry.value("Comment[ja]") != entry.value("Comment"));
    }

    void metainfoPointsAtTheEntry()
    {
        const auto info = metainfo();
        QVERIFY2(!info.isEmpty(), qPrintable(metainfoFile()));
        QCOMPARE(info.value("id"), appId);
        const QString launchable = info.value("launchable[type=desktop-id]");
        QCOMPARE(launchable, QFileInfo(desktopFile()).fileName());
        QCOMPARE(info.value("binary"), desktopEntry().value("Exec"));
        QVERIFY(!info.value("summary").isEmpty());
        QVERIFY(!info.value("summary[xml:lang=ja]").isEmpty());
        QVERIFY(info.value("summary[xml:lang=ja]") != info.value("summary"));
        const QString screenshot = info.value("image[type=source]");
        QVERIFY2(screenshot.startsWith("https://") && screenshot.endsWith(".png"), qPrintable(screenshot));
        // The version being built has its release entry.
        const QString release = "release[version=" + QStringLiteral(KALOVIN_VERSION) + "]";
        const QStringList keys = info.keys();
        QVERIFY2(std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return k.startsWith(release); }),
            qPrintable(keys.filter("release").join(", ")));
    }

    // MIT wherever the licence is named: the metainfo, and the package's
    // copyright file (debian/copyright, which dh_installdocs installs) in
    // Debian's machine-readable form (where MIT is called Expat), whose
    // licence text is that of LICENSE word for word.
    void licence()
    {
        QCOMPARE(metainfo().value("project_license"), QStringLiteral("MIT"));

        QFile f(QStringLiteral(KALOVIN_SOURCE_DIR "/debian/copyright"));
        QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
        const QString copyright = QString::fromUtf8(f.readAll());
        QVERIFY2(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
            qPrintable(copyright));
        QVERIFY2(copyright.contains("\nFiles: *\nCopyright: 2026 the kalovin authors\nLicense: Expat\n"),
            qPrintable(copyright));
        // The stand-alone licence paragraph is the last; its lines are
        // indented by one space, and " ." stands for an empty line.
        const QString head = QStringLiteral("\n\nLicense: Expat\n");
        const qsizetype at = copyright.lastIndexOf(head);
        QVERIFY2(at >= 0, qPrintable(copyright));
        QStringList text;
        for (const QString &line : copyright.mid(at + head.size()).split('\n', Qt::SkipEmptyParts)) {
            QVERIFY2(line.startsWith(' '), qPrintable(line));
            text << (line == QLatin1String(" .") ? QString() : line.mid(1));
        }

        QFile licence(QStringLiteral(KALOVIN_SOURCE_DIR "/LICENSE"));
        QVERIFY2(licence.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(licence.fileName()));
        const QString original = QString::fromUtf8(licence.readAll());
        QVERIFY2(original.startsWith("MIT License\n\nCopyright (c) 2026 the kalovin authors\n"), qPrintable(original));
        QCOMPARE(text.join('\n'), original.mid(original.indexOf("Permission is hereby granted")).trimmed());
    }

    // The page's EXIT STATUS against the installed program: started with
    // nothing in its environment, so without DISPLAY and WAYLAND_DISPLAY, it
    // ends with the status the page gives for that case, and says why in
    // one line, in the page's words.
    void exitStatus()
    {
        KALOVIN_SKIP_WITHOUT_CHILDREN();
        const QString page = manualPage();
        QVERIFY2(!page.isEmpty(), "the installed manual page could not be unpacked");
        const QMap<int, QString> entries = statusEntries(page, QStringLiteral("EXIT STATUS"));
        QStringList listed;
        for (auto it = entries.begin(); it != entries.end(); ++it)
            listed << QString::number(it.key()) + ": " + it.value();
        const QString where = "the page's EXIT STATUS:\n  " + listed.join("\n  ");
        // Quitting and the close box end with 0 (the end-to-end suite checks
        // the program there); the one other status is for a missing display.
        QVERIFY2(entries.size() == 2, qPrintable(where));
        QVERIFY2(entries.value(0).contains("\"終了\"") && entries.value(0).contains("close box"), qPrintable(where));
        int documented = -1;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it.value().contains("no display"))
                documented = it.key();
        }
        QVERIFY2(documented > 0, qPrintable("no status for a missing display in " + where));
        static const QRegularExpression inBrackets(QStringLiteral("\\(([^)]*)\\)"));
        const QString why = inBrackets.match(entries.value(documented)).captured(1);
        QVERIFY2(why.contains("DISPLAY") && why.contains("WAYLAND_DISPLAY"), qPrintable(where));

        const QString program = installed("bin/kalovin");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QProcess p;
        p.start(QStringLiteral("env"), { "-i", program });
        QVERIFY2(p.waitForFinished(30000), "the program without a display did not end within 30 s");
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        if (p.exitCode() != documented) {
            const QString message = QStringLiteral("without a display the program ends with %1, the page says %2\n%3\n"
                                                   "the program said: %4")
                                        .arg(p.exitCode())
                                        .arg(documented)
                                        .arg(where, err);
            QFAIL(qPrintable(message));
        }
        QCOMPARE(out, QString());
        QVERIFY2(err.endsWith('\n') && err.count('\n') == 1, qPrintable("not one line: " + err));
        QVERIFY2(err.contains(why), qPrintable("the program said \"" + err.trimmed() + "\", the page \"" + why + '"'));
    }

    // The icon theme's PNGs carry the window icon's pixels exactly: the 16-
    // and 32-pixel ones as drawn, the larger menu icons as the 32-pixel
    // image with each pixel made a square of whole pixels.
    void themeIcons_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("drawn");
        QTest::newRow("16x16") << 16 << 16;
        QTest::newRow("32x32") << 32 << 32;
        QTest::newRow("64x64, the 32 doubled") << 64 << 32;
        QTest::newRow("128x128, the 32 four times") << 128 << 32;
    }
    void themeIcons()
    {
        QFETCH(int, size);
        QFETCH(int, drawn);
        const QIcon window = kalovin::applicationIcon();
        QVERIFY2(window.availableSizes().contains(QSize(drawn, drawn)), "the window icon has no image of this size");
        const QImage expected = window.pixmap(QSize(drawn, drawn)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(expected.size(), QSize(drawn, drawn));

        QImage png(themeIcon(size), "png");
        QVERIFY2(!png.isNull(), qPrintable(themeIcon(size)));
        QCOMPARE(png.size(), QSize(size, size));
        png = png.convertToFormat(QImage::Format_ARGB32);
        const int factor = size / drawn;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb want = expected.pixel(x / factor, y / factor);
                if (png.pixel(x, y) != want) {
                    const QString message = QStringLiteral("pixel (%1, %2): theme #%3, window's (%4, %5) #%6")
                                                .arg(x)
                                                .arg(y)
                                                .arg(png.pixel(x, y), 8, 16, QChar('0'))
                                                .arg(x / factor)
                                                .arg(y / factor)
                                                .arg(want, 8, 16, QChar('0'));
                    QFAIL(qPrintable(message));
                }
            }
        }
    }
};

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
