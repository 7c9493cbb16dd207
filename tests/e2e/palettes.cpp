// Every colour the program's widgets may take from the application (its
// palette, the palettes Qt's themes give classes of their own, and those of a
// question box's parts), one per line, for tst_e2e_desktops to hold the
// program's against Qt's own choice of theme in every group, the inactive and
// disabled ones included, which the boxes' screenshots do not show.
//   e2e_palettes qt       Qt's own choice (as todays.cpp starts)
//   e2e_palettes kalovin  the program's start-up
#include "display.h"
#include "font.h"
#include "startup.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void print(const char *what, const QPalette &palette)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole)
                continue;
            const QBrush &brush = palette.brush(group, QPalette::ColorRole(role));
            std::printf("%s %s %s %s%s\n", what,
                group == QPalette::Active         ? "active"
                    : group == QPalette::Inactive ? "inactive"
                                                  : "disabled",
                roles.valueToKey(role), qPrintable(brush.color().name(QColor::HexArgb)),
                brush.style() == Qt::SolidPattern ? "" : " (no brush)");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "qt") != 0 && std::strcmp(argv[1], "kalovin") != 0)) {
        std::fprintf(stderr, "usage: e2e_palettes qt|kalovin\n");
        return 2;
    }
    if (const QString problem = kalovin::ui::chooseDisplay(); !problem.isEmpty()) {
        std::fprintf(stderr, "e2e_palettes: %s\n", qPrintable(problem));
        return 1;
    }
    kalovin::ui::prepareUiFont();
    std::unique_ptr<QApplication> app;
    int qtArgc = 1;
    char *qtArgv[] = { argv[0], nullptr };
    if (std::strcmp(argv[1], "qt") == 0)
        app = std::make_unique<QApplication>(qtArgc, qtArgv);
    else
        app = kalovin::makeApplication(1, argv);
    kalovin::setupApplication(*app);

    print("application", QApplication::palette());
    for (const char *name : { "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView",
             "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar",
             "QTextEdit", "QTextControl", "QLineEdit", "QComboBox", "QDialog", "QMessageBox" })
        print(name, QApplication::palette(name));
    // A question as the program asks it.
    QMessageBox box;
    box.setText(QStringLiteral("?"));
    box.setIcon(QMessageBox::Question);
    box.addButton(QMessageBox::Ok);
    box.addButton(QMessageBox::Cancel);
    print("box", box.palette());
    for (const QWidget *w : box.findChildren<QWidget *>()) {
        const QByteArray what = QByteArray("box's ") + w->metaObject()->className()
            + (w->objectName().isEmpty() ? QByteArray() : "/" + w->objectName().toLatin1());
        print(what.constData(), w->palette());
    }
    return 0;
}
