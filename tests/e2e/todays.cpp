// kalovin as it started before it chose its platform theme itself: Qt picks
// the theme for the desktop its variables name (its GTK theme on GNOME,
// Xfce, MATE and Cinnamon). tst_e2e_desktops holds kalovin's pixels against
// this one's on each desktop.
#include "display.h"
#include "font.h"
#include "form1.h"
#include "platform.h"
#include "startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (const QString problem = kalovin::ui::chooseDisplay(); !problem.isEmpty()) {
        std::fprintf(stderr, "e2e_todays: %s\n", qPrintable(problem));
        return 1;
    }
    kalovin::ui::prepareUiFont();
    int qtArgc = 1;
    char *qtArgv[] = { argc > 0 ? argv[0] : const_cast<char *>("kalovin"), nullptr };
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("kalovin"));
    QGuiApplication::setDesktopFileName(QStringLiteral(KALOVIN_APP_ID));
    kalovin::setupApplication(app);

    kalovin::ui::QtPlatform platform;
    kalovin::Form1 window(platform);
    platform.setOwner(&window);
    window.show();
    return QApplication::exec();
}
