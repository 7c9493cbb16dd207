#include "startup.h"

#include "display.h"
#include "font.h"
#include "form1.h"
#ifndef Q_OS_WIN
#include "gtksettings.h"
#endif
#include "palette.h"
#include "platform.h"
#include "style.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>

// The icons' XPM files are C arrays, which QImage reads as they stand.
#include "icons/kalovin-16.xpm"
#include "icons/kalovin-32.xpm"

namespace kalovin {

#ifndef Q_OS_WIN
namespace {
// What the program takes from GTK's settings in place of Qt's GTK theme, once
// makeApplication has chosen so.
std::optional<WithoutGtk> withoutGtk;
} // namespace
#endif

QIcon applicationIcon()
{
    QIcon icon;
    for (const char **xpm : { kalovin_32, kalovin_16 })
        icon.addPixmap(QPixmap::fromImage(QImage(xpm)));
    return icon;
}

void setupApplication(QApplication &app)
{
    // Fusion whatever style the desktop's theme names; QT_STYLE_OVERRIDE is
    // the user's own choice and stands.
    const QString base
        = qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE") ? QStringLiteral("Fusion") : QApplication::style()->name();
    app.setStyle(new ui::KalovinStyle(QStyleFactory::create(base)));
    QApplication::setFont(ui::japaneseUiFont());
    ui::setPlatformPalette();

    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;

    app.setWindowIcon(applicationIcon());
#ifndef Q_OS_WIN
    // Once the style is set: the colours Qt's GTK theme would have given
    // what has none of its own (the message boxes).
    if (withoutGtk)
        applyGtkColours(withoutGtk->colours);
#endif
}

std::unique_ptr<QApplication> makeApplication(int argc, char **argv)
{
    // The program reads no command line: Qt gets only the program's name, so
    // that -style, -reverse, -qwindowgeometry and the like change nothing;
    // and on a GTK desktop Qt's GNOME theme in place of its GTK one, where
    // that would start GTK only for what the program sets itself (see
    // gtksettings.h). Named alone, the GNOME theme is not enough: Qt looks
    // for a theme plugin among the desktop's names first, and finds GTK's,
    // unless it is told the desktop's settings are none of its business
    // while it starts. QApplication keeps the arguments for its lifetime.
#ifdef Q_OS_WIN
    const bool gnome = false;
#else
    withoutGtk = settingsWithoutGtk();
    const bool gnome = withoutGtk.has_value();
#endif
    static char themeOption[] = "-platformtheme", theme[] = "gnome";
    static int qtArgc;
    static char *qtArgv[4];
    qtArgc = gnome ? 3 : 1;
    qtArgv[0] = argc > 0 ? argv[0] : const_cast<char *>("kalovin");
    qtArgv[1] = gnome ? themeOption : nullptr;
    qtArgv[2] = gnome ? theme : nullptr;
    if (gnome)
        QGuiApplication::setDesktopSettingsAware(false);
    auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
#ifndef Q_OS_WIN
    if (gnome) {
        QGuiApplication::setDesktopSettingsAware(true);
        applyGtkSettings(withoutGtk->settings);
    }
#endif
    QApplication::setApplicationName(QStringLiteral("kalovin"));
    // Wayland desktops find the menu entry, and its icon, by the window's app
    // id; X11 ones by the window's class, which stays "kalovin".
    QGuiApplication::setDesktopFileName(QStringLiteral(KALOVIN_APP_ID));
    return app;
}

int run(int argc, char **argv)
{
    if (const QString problem = ui::chooseDisplay(); !problem.isEmpty()) {
        std::fprintf(stderr, "kalovin: %s\n", qPrintable(problem));
        return 1;
    }
    ui::prepareUiFont();
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    setupApplication(*app);

    ui::QtPlatform platform;
    Form1 window(platform);
    platform.setOwner(&window);
    window.show();
    const int status = QApplication::exec();
    // Qt's Wayland client can hang for good as it is torn down, its display
    // waiting for an event thread stuck in wl_display_read_events (seen on a
    // busy machine with Qt 6.4). Nothing is left to save or hand over there:
    // the program ends at once.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace kalovin
