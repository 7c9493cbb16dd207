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
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <vector>

// The icons are built into this static library, and nothing else refers to
// them: without this the linker leaves them out of the program.
static void initResources() { Q_INIT_RESOURCE(kalovin); }

namespace kalovin {

namespace {

// An XPM image from its C source: Qt reads the array of its quoted lines
// itself. (QImageReader asks the image plugins first whether one of them
// takes the format, even told it is XPM: left to detect it, it loads every
// one of them, gif, ico, jpeg with libjpeg; told, it still opens and reads
// each plugin's file.)
QImage xpmImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray source = file.readAll();
    QList<QByteArray> lines;
    for (qsizetype open = source.indexOf('"'); open >= 0; open = source.indexOf('"', open + 1)) {
        const qsizetype close = source.indexOf('"', open + 1);
        if (close < 0)
            break;
        lines.append(source.mid(open + 1, close - open - 1));
        open = close;
    }
    if (lines.isEmpty())
        return {};
    std::vector<const char *> xpm;
    for (const QByteArray &line : lines)
        xpm.push_back(line.constData());
    return QImage(xpm.data());
}

} // namespace

QIcon applicationIcon()
{
    initResources();
    QIcon icon;
    for (const char *size : { "32", "16" })
        icon.addPixmap(
            QPixmap::fromImage(xpmImage(QStringLiteral(":/kalovin/kalovin-%1.xpm").arg(QLatin1String(size)))));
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
}

int run(int argc, char **argv)
{
    if (const QString problem = ui::chooseDisplay(); !problem.isEmpty()) {
        std::fprintf(stderr, "kalovin: %s\n", qPrintable(problem));
        return 1;
    }
    ui::prepareUiFont();
    // The program reads no command line: Qt gets only the program's name, so
    // that -style, -reverse, -qwindowgeometry and the like change nothing;
    // and on a GTK desktop Qt's GNOME theme in place of its GTK one, where
    // that would start GTK only for settings the program reads itself (see
    // gtksettings.h). Named alone, the GNOME theme is not enough: Qt looks
    // for a theme plugin among the desktop's names first, and finds GTK's,
    // unless it is told the desktop's settings are none of its business
    // while it starts.
#ifdef Q_OS_WIN
    const bool withoutGtk = false;
#else
    const std::optional<GtkSettings> gtk = settingsWithoutGtk();
    const bool withoutGtk = gtk.has_value();
#endif
    char themeOption[] = "-platformtheme", theme[] = "gnome";
    int qtArgc = withoutGtk ? 3 : 1;
    char *qtArgv[] = { argc > 0 ? argv[0] : const_cast<char *>("kalovin"), themeOption, theme, nullptr };
    if (!withoutGtk)
        qtArgv[1] = nullptr;
    if (withoutGtk)
        QGuiApplication::setDesktopSettingsAware(false);
    QApplication app(qtArgc, qtArgv);
#ifndef Q_OS_WIN
    if (withoutGtk) {
        QGuiApplication::setDesktopSettingsAware(true);
        applyGtkSettings(*gtk);
    }
#endif
    QApplication::setApplicationName(QStringLiteral("kalovin"));
    // Wayland desktops find the menu entry, and its icon, by the window's app
    // id; X11 ones by the window's class, which stays "kalovin".
    QGuiApplication::setDesktopFileName(QStringLiteral(KALOVIN_APP_ID));
    setupApplication(app);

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
