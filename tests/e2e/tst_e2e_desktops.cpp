// The window and its two questions with the session variables of the
// desktops Debian installs, against the program started as it was before it
// chose its platform theme itself (todays.cpp: Qt's own choice, its GTK
// theme on GNOME, Xfce, MATE and Cinnamon): pixel for pixel the same on
// each, button order, texts and icon included; with the user's GTK settings
// (an icon theme named in settings.ini or by the desktop's settings manager,
// a dark GTK theme) and a platform theme the user chose (qt6ct); and every
// colour of the palettes behind them (e2e_palettes).
#include "checks.h"
#include "program.h"
#include "questions.h"
#include "scenarios.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

class E2eDesktops : public QObject {
    Q_OBJECT

private slots:
    void desktopSessions_data();
    void desktopSessions();
    void desktopPalettes_data();
    void desktopPalettes();

private:
    static void prepareHome(const QString &home, const QString &setup);
};

namespace {

// The question icon of the icon theme the rows' users choose: one colour, so
// that a box shows whether it was drawn from that theme.
constexpr Rgb iconColour = rgb(0xE0, 0x10, 0x90);
const QString iconTheme = QStringLiteral("KalovinQuestion");

int count(const Shot &shot, Rgb colour)
{
    int n = 0;
    for (Rgb p : shot.pixels)
        n += p == colour;
    return n;
}

} // namespace

void E2eDesktops::desktopSessions_data()
{
    QTest::addColumn<Variables>("env");
    // What the user's home holds and the display has (prepareHome): "icons"
    // an icon theme of one colour, named in gtk-3.0/settings.ini;
    // "xsettings" the same named by a settings manager; "dark" Adwaita-dark
    // named in settings.ini, "prefer-dark" GTK's dark preference there;
    // "qt6ct" qt6ct's darker scheme.
    QTest::addColumn<QString>("setup");

    const auto session = [](const char *desktop, const char *name) {
        return Variables { { QStringLiteral("XDG_CURRENT_DESKTOP"), QLatin1String(desktop) },
            { QStringLiteral("DESKTOP_SESSION"), QLatin1String(name) },
            { QStringLiteral("XDG_SESSION_DESKTOP"), QLatin1String(name) },
            { QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11") } };
    };
    const auto with = [](Variables v, const char *name, const char *value) {
        v.append({ QLatin1String(name), QLatin1String(value) });
        return v;
    };
    const Variables gnome = with(session("GNOME", "gnome"), "GDMSESSION", "gnome");
    QTest::newRow("GNOME") << gnome << QString();
    QTest::newRow("Xfce") << session("XFCE", "xfce") << QString();
    QTest::newRow("MATE") << session("MATE", "mate") << QString();
    QTest::newRow("Cinnamon") << session("X-Cinnamon", "cinnamon") << QString();
    QTest::newRow("KDE Plasma") << with(
        with(session("KDE", "plasma"), "KDE_FULL_SESSION", "true"), "KDE_SESSION_VERSION", "5")
                                << QString();
    QTest::newRow("LXQt") << with(session("LXQt", "lxqt"), "QT_QPA_PLATFORMTHEME", "lxqt") << QString();
    // A session manager of old that names the desktop only so.
    QTest::newRow("DESKTOP_SESSION=gnome alone")
        << Variables { { QStringLiteral("DESKTOP_SESSION"), QStringLiteral("gnome") } } << QString();
    QTest::newRow("GNOME, GTK_THEME=Adwaita") << with(gnome, "GTK_THEME", "Adwaita") << QString();
    QTest::newRow("GNOME, GTK_THEME=Adwaita:dark") << with(gnome, "GTK_THEME", "Adwaita:dark") << QString();
    QTest::newRow("GNOME, Adwaita-dark in settings.ini") << gnome << QStringLiteral("dark");
    QTest::newRow("GNOME, dark preferred in settings.ini") << gnome << QStringLiteral("prefer-dark");
    QTest::newRow("GNOME, GTK_THEME=HighContrast") << with(gnome, "GTK_THEME", "HighContrast") << QString();
    QTest::newRow("GNOME, an icon theme in settings.ini") << gnome << QStringLiteral("icons");
    QTest::newRow("Xfce, an icon theme from the settings manager")
        << session("XFCE", "xfce") << QStringLiteral("xsettings");
    QTest::newRow("Xfce, settings manager over settings.ini")
        << session("XFCE", "xfce") << QStringLiteral("icons+xsettings");
    QTest::newRow("GNOME, qt6ct chosen") << with(gnome, "QT_QPA_PLATFORMTHEME", "qt6ct") << QStringLiteral("qt6ct");
}

void E2eDesktops::desktopSessions()
{
    QFETCH(Variables, env);
    QFETCH(QString, setup);
    QStringList launcher;
    if (setup.contains(QLatin1String("xsettings"))) {
        // The settings manager names the theme; over settings.ini, which
        // names another where both are set.
        launcher << QStringLiteral(E2E_XSETTINGS) << QStringLiteral("Net/IconThemeName=") + iconTheme
                 << QStringLiteral("Net/CursorBlinkTime=900") << QStringLiteral("--");
    }
    const QByteArray savedLauncher = qgetenv("KALOVIN_LAUNCHER");
    const QByteArray savedBinary = qgetenv("KALOVIN_BINARY");
    const auto launch = [&](bool before) {
        qputenv("KALOVIN_BINARY", before ? QByteArrayLiteral(E2E_TODAYS) : savedBinary);
        QStringList command = launcher;
        if (!savedLauncher.isEmpty())
            command << QString::fromLocal8Bit(savedLauncher);
        qputenv("KALOVIN_LAUNCHER", command.join(u' ').toLocal8Bit());
    };
    const auto restore = [&] {
        qputenv("KALOVIN_BINARY", savedBinary);
        qputenv("KALOVIN_LAUNCHER", savedLauncher);
    };
    const auto withHome = [&](Session &run) {
        Variables all = env;
        if (setup == QLatin1String("qt6ct"))
            all.append({ QStringLiteral("XDG_CONFIG_HOME"), run.work.filePath(QStringLiteral(".config")) });
        return all;
    };

    Look want;
    {
        Session before;
        prepareHome(before.work.path(), setup);
        if (QTest::currentTestFailed())
            return;
        launch(true);
        const QString started = before.start(1, withHome(before));
        restore();
        QVERIFY2(started.isEmpty(), qPrintable(QStringLiteral("the program as before: ") + started));
        const QString why = lookWithQuestions(before, &want);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("the program as before: ") + why));
    }
    // What the row stands for holds before: the boxes show the user's icons.
    if (setup.contains(QLatin1String("icons")) || setup.contains(QLatin1String("xsettings"))) {
        if (count(want.exitBox, iconColour) == 0)
            QSKIP("Qt's GTK theme did not take the icon theme from GTK's settings (is qt6-gtk-platformtheme "
                  "installed? scripts/deps test)");
    }

    Session now;
    prepareHome(now.work.path(), setup);
    if (QTest::currentTestFailed())
        return;
    launch(false);
    const QString started = now.start(1, withHome(now));
    restore();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Look have;
    const QString why = lookWithQuestions(now, &have);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    const QString differences
        = lookDifferences(want, have, QStringLiteral("desktops"), QStringLiteral("before"), QStringLiteral("kalovin"));
    QVERIFY2(differences.isEmpty(),
        qPrintable(QStringLiteral("kalovin does not look as it did on this desktop: ") + differences));
}

void E2eDesktops::desktopPalettes_data()
{
    QTest::addColumn<Variables>("env");
    QTest::addColumn<QString>("setup"); // as desktopSessions' rows

    const Variables gnome { { QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME") },
        { QStringLiteral("DESKTOP_SESSION"), QStringLiteral("gnome") },
        { QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11") } };
    Variables dark = gnome;
    dark.append({ QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita:dark") });
    QTest::newRow("GNOME") << gnome << QString();
    QTest::newRow("Xfce") << Variables { { QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XFCE") } }
                          << QString();
    QTest::newRow("GNOME, GTK_THEME=Adwaita:dark") << dark << QString();
    QTest::newRow("GNOME, dark preferred in settings.ini") << gnome << QStringLiteral("prefer-dark");
    QTest::newRow("GNOME, Adwaita-dark in settings.ini") << gnome << QStringLiteral("dark");
    // GTK_THEME names the variant alone: none, whatever GTK's preference.
    Variables named = gnome;
    named.append({ QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita") });
    QTest::newRow("GNOME, GTK_THEME=Adwaita over a dark preference") << named << QStringLiteral("prefer-dark");
}

// The colours behind the screenshots: every role of every group of what the
// program's widgets take from the application, against Qt's own choice of
// theme on that desktop.
void E2eDesktops::desktopPalettes()
{
    QFETCH(Variables, env);
    QFETCH(QString, setup);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    prepareHome(work.path(), setup);
    if (QTest::currentTestFailed())
        return;
    Desktop desk;
    QString error;
    QVERIFY2(desk.start(work.path(), &error), qPrintable(error));
    QProcessEnvironment environment = desk.environment();
    for (const auto &[name, value] : env)
        environment.insert(name, value);
    handOnSanitizers(environment);
    const auto colours = [&](const QString &mode, QStringList *lines) {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(E2E_PALETTES), { mode });
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return QStringLiteral("e2e_palettes %1 did not end within a minute").arg(mode);
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("e2e_palettes %1 failed (exit code %2)").arg(mode).arg(p.exitCode());
        *lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return QString();
    };
    QStringList want, have;
    QString why = colours(QStringLiteral("qt"), &want);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = colours(QStringLiteral("kalovin"), &have);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY2(!want.isEmpty(), "no colours from Qt's own choice");
    QStringList differ;
    for (qsizetype i = 0; i < qMax(want.size(), have.size()); ++i) {
        const QString a = i < want.size() ? want[i] : QStringLiteral("(none)");
        const QString b = i < have.size() ? have[i] : QStringLiteral("(none)");
        if (a != b)
            differ << QStringLiteral("%1 (Qt's own theme: %2)").arg(b, a);
    }
    const QString count = QStringLiteral("%1 of %2 colours differ: ").arg(differ.size()).arg(want.size());
    QVERIFY2(differ.isEmpty(), qPrintable(count + differ.mid(0, 5).join(QStringLiteral("; "))));
}

void E2eDesktops::prepareHome(const QString &home, const QString &setup)
{
    const QDir dir(home);
    auto write = [&](const QString &file, const QByteArray &text) {
        dir.mkpath(QFileInfo(dir.filePath(file)).path());
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    if (setup.contains(QLatin1String("icons")) || setup.contains(QLatin1String("xsettings"))) {
        // The user's own icon theme, with nothing but the question.
        const QString theme = QStringLiteral(".local/share/icons/") + iconTheme;
        write(theme + QStringLiteral("/index.theme"),
            "[Icon Theme]\nName=" + iconTheme.toUtf8()
                + "\nInherits=hicolor\nDirectories=32x32/status\n\n[32x32/status]\nSize=32\nContext=Status\n"
                  "Type=Fixed\n");
        dir.mkpath(theme + QStringLiteral("/32x32/status"));
        QImage icon(32, 32, QImage::Format_RGB32);
        icon.fill(QColor::fromRgb(iconColour));
        QVERIFY(icon.save(dir.filePath(theme + QStringLiteral("/32x32/status/dialog-question.png"))));
    }
    if (setup == QLatin1String("icons"))
        write(QStringLiteral(".config/gtk-3.0/settings.ini"),
            "[Settings]\ngtk-icon-theme-name=" + iconTheme.toUtf8() + "\ngtk-cursor-blink-time=700\n");
    else if (setup == QLatin1String("icons+xsettings"))
        write(QStringLiteral(".config/gtk-3.0/settings.ini"), "[Settings]\ngtk-icon-theme-name=hicolor\n");
    else if (setup == QLatin1String("dark"))
        write(QStringLiteral(".config/gtk-3.0/settings.ini"), "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    else if (setup == QLatin1String("prefer-dark"))
        write(QStringLiteral(".config/gtk-3.0/settings.ini"), "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    else if (setup == QLatin1String("qt6ct")) {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/qt6ct/colors/darker.conf")),
            "qt6ct is not installed (scripts/deps test)");
        write(QStringLiteral(".config/qt6ct/qt6ct.conf"),
            "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n"
            "style=Fusion\n");
    }
}

E2E_MAIN(E2eDesktops)
#include "tst_e2e_desktops.moc"
