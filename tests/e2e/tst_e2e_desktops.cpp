// The window and its two questions with the session variables of the
// desktops Debian installs, against the program started as it was before it
// chose its platform theme itself (todays.cpp: Qt's own choice, its GTK
// theme on GNOME, Xfce, MATE and Cinnamon): pixel for pixel the same on
// each, button order, texts and icon included; with the user's GTK settings
// (an icon theme named in settings.ini or by the desktop's settings manager,
// a dark GTK theme) and a platform theme the user chose (qt6ct).
#include "checks.h"
#include "questions.h"
#include "scenarios.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace e2e;

class E2eDesktops : public QObject {
    Q_OBJECT

private slots:
    void desktopSessions_data();
    void desktopSessions();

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
    // "xsettings" the same named by a settings manager; "qt6ct" qt6ct's
    // darker scheme.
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
    QTest::newRow("GNOME, GTK_THEME=Adwaita:dark") << with(gnome, "GTK_THEME", "Adwaita:dark") << QString();
    QTest::newRow("GNOME, Adwaita-dark in settings.ini") << gnome << QStringLiteral("dark");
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
