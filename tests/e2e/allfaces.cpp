// kalovin as it starts without ui::prepareUiFont(), which narrows fontconfig
// to the faces the program draws with: Qt's font database takes in every
// face fontconfig lists, the way Qt draws the window when left to itself.
// tst_e2e_fonts holds kalovin's pixels against this one's. It also prints
// what it draws with, one line each, for the scenario to know what its rows
// test: "window-face FAMILY"; and once a message box is shown,
// "box-face FAMILY" and "button TEXT drawable=0|1 beyond=0|1" (every letter
// has a glyph in some face Qt knows; some letter is not in the window's face).
#include "font.h"
#include "form1.h"
#include "platform.h"
#include "startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRawFont>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void describe(const QMessageBox &box)
{
    const QRawFont window = QRawFont::fromFont(kalovin::ui::japaneseUiFont());
    say(QStringLiteral("box-face ") + QFontInfo(box.font()).family());
    for (const QAbstractButton *button : box.buttons()) {
        const QFontMetrics metrics(button->font());
        bool drawable = true, beyond = false;
        for (const char32_t letter : button->text().toUcs4()) {
            if (letter == u'&' || letter == u' ')
                continue;
            drawable = drawable && metrics.inFontUcs4(letter);
            beyond = beyond || !window.supportsCharacter(letter);
        }
        say(QStringLiteral("button %1 drawable=%2 beyond=%3").arg(button->text()).arg(drawable).arg(beyond));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // As kalovin::run(), less the narrowing: the same application, set-up,
    // window and message boxes.
    int qtArgc = 1;
    char *qtArgv[] = { argc > 0 ? argv[0] : const_cast<char *>("kalovin"), nullptr };
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("kalovin"));
    kalovin::setupApplication(app);

    kalovin::ui::QtPlatform platform;
    kalovin::Form1 window(platform);
    platform.setOwner(&window);
    window.show();
    say(QStringLiteral("window-face ") + QFontInfo(window.font()).family());

    QTimer watch;
    const QMessageBox *described = nullptr;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box != described && box->isVisible()) {
            describe(*box);
            described = box;
        }
    });
    watch.start(50);
    return QApplication::exec();
}
