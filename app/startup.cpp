#include "startup.h"

#include "form1.h"
#include "platform.h"
#include "style.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

// The icons are built into this static library, and nothing else refers to
// them: without this the linker leaves them out of the program.
static void initResources() { Q_INIT_RESOURCE(kalovin); }

namespace kalovin {

void preferX11()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QString displayProblem()
{
#ifdef Q_OS_WIN
    // Windows always has its desktop.
    return {};
#endif
    // A platform the user chose that needs no display (offscreen, vnc) is
    // Qt's affair; xcb and wayland need one of the two.
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const QString &entry : chosen.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return {};
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    const QString plugin
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFile::exists(plugin))
        return QStringLiteral("only WAYLAND_DISPLAY is set (no DISPLAY), and Qt's Wayland plugin is missing: "
                              "install qt6-wayland");
    return {};
}

QIcon applicationIcon()
{
    initResources();
    QIcon icon;
    // Read as XPM and nothing else: left to detect the format, Qt loads every
    // image plugin (gif, ico, jpeg with libjpeg) at start-up to ask them first.
    for (const char *size : { "32", "16" }) {
        QImageReader reader(QStringLiteral(":/kalovin/kalovin-%1.xpm").arg(QLatin1String(size)), "xpm");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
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
#ifdef Q_OS_WIN
    // The light palette of a Linux desktop without a theme, so that the
    // message boxes look the same on both too.
    QApplication::setPalette(QApplication::style()->standardPalette());
#endif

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
    preferX11();
    if (const QString problem = displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "kalovin: %s\n", qPrintable(problem));
        return 1;
    }
    // The program reads no command line: Qt gets only the program's name, so
    // that -style, -reverse, -qwindowgeometry and the like change nothing.
    int qtArgc = 1;
    char *qtArgv[] = { argc > 0 ? argv[0] : const_cast<char *>("kalovin"), nullptr };
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("kalovin"));
    setupApplication(app);

    ui::QtPlatform platform;
    Form1 window(platform);
    platform.setOwner(&window);
    window.show();
    return QApplication::exec();
}

} // namespace kalovin
