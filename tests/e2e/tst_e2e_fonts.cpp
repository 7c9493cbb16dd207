// The faces the program draws with, read back from the screen. kalovin
// leaves Qt only the faces it draws with (ui::prepareUiFont); the window
// and its two questions then show, pixel for pixel, what the same program
// shows with every face known to Qt (allfaces.cpp): in languages whose
// buttons need faces beyond the window's, with a face the user chose or
// added, and under a theme that sets a font of its own later.
#include "checks.h"
#include "child.h"
#include "questions.h"
#include "scenarios.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace e2e;

class E2eFonts : public QObject {
    Q_OBJECT

private slots:
    void sameAsEveryFace_data();
    void sameAsEveryFace();

private:
    // What the reference says it draws with (allfaces.cpp).
    struct Report {
        QString windowFace, boxFace;
        QStringList buttons;
        bool drawable = true, beyond = false;
    };
    static void prepareHome(const QString &home, const QString &setup);
    static Report report(const QString &output);
};

using Setup = QString;

void E2eFonts::sameAsEveryFace_data()
{
    QTest::addColumn<Variables>("env");
    QTest::addColumn<Setup>("setup"); // what the user's home holds (prepareHome)
    QTest::addColumn<QString>("windowFace"); // the face the window must be in; empty: any
    QTest::addColumn<QString>("boxFace");
    QTest::addColumn<bool>("beyond"); // the buttons need faces beyond the window's
    // Where the program is started: empty, this test's own folder; "/" the
    // root; "~" the user's home.
    QTest::addColumn<QString>("startIn");

    const auto locale = [](const char *name) {
        return Variables { { QStringLiteral("LANG"), QLatin1String(name) },
            { QStringLiteral("LC_ALL"), QLatin1String(name) } };
    };
    QTest::newRow("C.UTF-8") << Variables {} << Setup() << QStringLiteral("IPAGothic") << QStringLiteral("IPAGothic")
                             << false << QString();
    QTest::newRow("ko_KR, Hangul buttons") << locale("ko_KR.UTF-8") << Setup() << QStringLiteral("IPAGothic")
                                           << QStringLiteral("IPAGothic") << true << QString();
    // fontconfig gives the window a Chinese face here, which has the
    // buttons' letters.
    QTest::newRow("zh_CN, a Chinese face")
        << locale("zh_CN.UTF-8") << Setup() << QString() << QString() << false << QString();
    QTest::newRow("uk_UA, Ukrainian Cyrillic buttons")
        << locale("uk_UA.UTF-8") << Setup() << QStringLiteral("IPAGothic") << QStringLiteral("IPAGothic") << true
        << QString();
    QTest::newRow("the user's fonts.conf names IPAexGothic")
        << Variables {} << Setup(QStringLiteral("prefer")) << QStringLiteral("IPAexGothic")
        << QStringLiteral("IPAexGothic") << false << QString();
    QTest::newRow("IPAexGothic only in the user's .fonts, named there")
        << Variables {} << Setup(QStringLiteral("own")) << QStringLiteral("IPAexGothic")
        << QStringLiteral("IPAexGothic") << false << QString();
    QTest::newRow("qt6ct's own font, ko_KR")
        << (locale("ko_KR.UTF-8") << std::pair(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct")))
        << Setup(QStringLiteral("qt6ct")) << QStringLiteral("IPAGothic") << QStringLiteral("DejaVu Serif") << true
        << QString();
    // fontconfig reads a file name in its configuration against the working
    // directory: started from the root (as a service or a launcher may) or
    // from the home that holds the user's own face (as a terminal does).
    QTest::newRow("C.UTF-8, started in /") << Variables {} << Setup() << QStringLiteral("IPAGothic")
                                           << QStringLiteral("IPAGothic") << false << QStringLiteral("/");
    QTest::newRow("ko_KR, started in /") << locale("ko_KR.UTF-8") << Setup() << QStringLiteral("IPAGothic")
                                         << QStringLiteral("IPAGothic") << true << QStringLiteral("/");
    QTest::newRow("IPAexGothic only in the user's .fonts, started there")
        << Variables {} << Setup(QStringLiteral("own")) << QStringLiteral("IPAexGothic")
        << QStringLiteral("IPAexGothic") << false << QStringLiteral("~");
}

void E2eFonts::sameAsEveryFace()
{
    QFETCH(Variables, env);
    QFETCH(Setup, setup);
    QFETCH(QString, windowFace);
    QFETCH(QString, boxFace);
    QFETCH(bool, beyond);
    QFETCH(QString, startIn);
    const auto placed = [&](Session &run) {
        if (!startIn.isEmpty())
            run.app.process.setWorkingDirectory(startIn == QLatin1String("~") ? run.work.path() : startIn);
    };

    Look want;
    Report said;
    {
        Session reference;
        prepareHome(reference.work.path(), setup);
        if (QTest::currentTestFailed())
            return;
        const QByteArray program = qgetenv("KALOVIN_BINARY");
        qputenv("KALOVIN_BINARY", QByteArrayLiteral(E2E_ALLFACES));
        placed(reference);
        const QString started = reference.start(1, env);
        qputenv("KALOVIN_BINARY", program);
        QVERIFY2(started.isEmpty(), qPrintable(QStringLiteral("the reference: ") + started));
        const QString why = lookWithQuestions(reference, &want);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("the reference: ") + why));
        QVERIFY2(waitUntil([&] { return !report(reference.app.output()).buttons.isEmpty(); }),
            qPrintable(QStringLiteral("the reference described no box: ") + reference.app.output()));
        said = report(reference.app.output());
    }
    // What the row stands for holds where every face is known.
    if (beyond && !said.drawable)
        QSKIP(qPrintable(QStringLiteral("no face installed has the letters of %1 (fonts-noto-cjk, scripts/deps all)")
                             .arg(said.buttons.join(QStringLiteral(", ")))));
    QVERIFY2(said.beyond == beyond,
        qPrintable(QStringLiteral("the buttons %1 %2 letters beyond the window's face")
                       .arg(said.buttons.join(QStringLiteral(", ")),
                           said.beyond ? QStringLiteral("have") : QStringLiteral("have no"))));
    if (!windowFace.isEmpty())
        QCOMPARE(said.windowFace, windowFace);
    // A theme that leaves the program's own font alone (qt6ct 0.10 does)
    // gives the boxes no font of its own to draw.
    if (!boxFace.isEmpty() && boxFace != windowFace && said.boxFace == said.windowFace)
        QSKIP(qPrintable(QStringLiteral("the theme leaves the program's font alone: the boxes are in %1, not %2")
                             .arg(said.boxFace, boxFace)));
    if (!boxFace.isEmpty())
        QCOMPARE(said.boxFace, boxFace);

    Session program;
    prepareHome(program.work.path(), setup);
    if (QTest::currentTestFailed())
        return;
    placed(program);
    const QString started = program.start(1, env);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Look have;
    const QString why = lookWithQuestions(program, &have);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    const QString differences
        = lookDifferences(want, have, QStringLiteral("fonts"), QStringLiteral("every-face"), QStringLiteral("kalovin"));
    QVERIFY2(differences.isEmpty(),
        qPrintable(QStringLiteral("kalovin does not draw as Qt does with every face (buttons %1): ")
                       .arg(said.buttons.join(QStringLiteral(", ")))
            + differences));
}

// The user's own font settings, as a person keeps them in the home folder.
void E2eFonts::prepareHome(const QString &home, const QString &setup)
{
    const QDir dir(home);
    auto write = [&](const QString &file, const QByteArray &text) {
        dir.mkpath(QFileInfo(dir.filePath(file)).path());
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A Japanese face named first for Japanese, as a user's fontconfig
    // setting does it.
    const QByteArray prefer = "<match target=\"pattern\"><test name=\"lang\" compare=\"contains\"><string>ja</string>"
                              "</test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>IPAexGothic"
                              "</string></edit></match>";
    if (setup == QLatin1String("prefer")) {
        write(QStringLiteral(".config/fontconfig/fonts.conf"), "<fontconfig>" + prefer + "</fontconfig>");
    } else if (setup == QLatin1String("own")) {
        // The system's copies refused, so that the face is the one in ~/.fonts.
        dir.mkpath(QStringLiteral(".fonts"));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf"),
            dir.filePath(QStringLiteral(".fonts/own-gothic.ttf"))));
        write(QStringLiteral(".config/fontconfig/fonts.conf"),
            "<fontconfig><selectfont><rejectfont><glob>*/ipaexg.ttf</glob><glob>*/fonts-japanese-gothic.ttf</glob>"
            "</rejectfont></selectfont>"
                + prefer + "</fontconfig>");
        QProcess match;
        match.setProcessEnvironment(cleanEnvironment(home));
        match.start(QStringLiteral("fc-match"), { QStringLiteral("--format=%{file}"), QStringLiteral("IPAexGothic") });
        QVERIFY(match.waitForFinished(patience));
        QCOMPARE(
            QString::fromUtf8(match.readAllStandardOutput()), dir.filePath(QStringLiteral(".fonts/own-gothic.ttf")));
    } else if (setup == QLatin1String("qt6ct")) {
        write(QStringLiteral(".config/qt6ct/qt6ct.conf"),
            "[Appearance]\nstyle=Fusion\n[Fonts]\ngeneral=\"DejaVu Serif,11,-1,5,50,0,0,0,0,0\"\n");
    }
}

E2eFonts::Report E2eFonts::report(const QString &output)
{
    Report r;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("window-face ")))
            r.windowFace = line.mid(12);
        else if (line.startsWith(QLatin1String("box-face ")))
            r.boxFace = line.mid(9);
        else if (line.startsWith(QLatin1String("button "))) {
            const qsizetype at = line.lastIndexOf(QLatin1String(" drawable="));
            r.buttons << line.mid(7, at - 7);
            r.drawable = r.drawable && line.contains(QLatin1String("drawable=1"));
            r.beyond = r.beyond || line.contains(QLatin1String("beyond=1"));
        }
    }
    return r;
}

E2E_MAIN(E2eFonts)
#include "tst_e2e_fonts.moc"
