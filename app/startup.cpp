#include "startup.h"

#include "form1.h"
#include "platform.h"
#include "style.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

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

QIcon applicationIcon()
{
    initResources();
    QIcon icon;
    // Read as XPM and nothing else: left to detect the format, Qt loads every
    // image plugin (gif, ico, jpeg with libjpeg) at start-up to ask them first.
    for (const char *size : {"32", "16"}) {
        QImageReader reader(QStringLiteral(":/kalovin/kalovin-%1.xpm").arg(QLatin1String(size)), "xpm");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void setupApplication(QApplication &app)
{
#ifdef Q_OS_WIN
    // Fusion with its own palette, as on a Linux desktop without a theme:
    // the window and its message boxes look the same on both.
    app.setStyle(new ui::KalovinStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setPalette(QApplication::style()->standardPalette());
#else
    app.setStyle(new ui::KalovinStyle(QStyleFactory::create(QApplication::style()->name())));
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kalovin"));
    setupApplication(app);

    ui::QtPlatform platform;
    Form1 window(platform);
    platform.setOwner(&window);
    window.show();
    return QApplication::exec();
}

}  // namespace kalovin
