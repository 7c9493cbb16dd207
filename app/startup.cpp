#include "startup.h"

#include "display.h"
#include "form1.h"
#include "platform.h"
#include "style.h"

#include <QApplication>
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
