#include "platform.h"

#include "ownframe.h"
#include "window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace kalovin::ui {
namespace {

struct ButtonCode {
    QMessageBox::StandardButton button;
    int code;
};

// The program's two styles, OK and Cancel or Yes and No, both with the
// question icon: their buttons in the order shown. The first is the default,
// the second what Escape and the title bar's close box stand for.
std::array<ButtonCode, 2> buttons(int style)
{
    if (style == YesNoQuestion)
        return { { { QMessageBox::Yes, IdYes }, { QMessageBox::No, IdNo } } };
    return { { { QMessageBox::Ok, IdOk }, { QMessageBox::Cancel, IdCancel } } };
}

// Centred on its owner's client area. The toolkit's own placement guesses the
// frames' sizes before any exist and puts the box 20 to 40 px too high.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // settles the size
        centreOn(this, parentWidget());
    }
};

// A screen reader keeps to a modal box and says so. Qt's own interface for a
// message box, an alert with the prompt as its value, leaves the state out.
class BoxAccessible final : public QAccessibleWidget {
public:
    explicit BoxAccessible(QMessageBox *box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? static_cast<QMessageBox *>(widget())->text() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *boxAccessible(const QString &, QObject *object)
{
    auto *box = dynamic_cast<CentredBox *>(object);
    return box ? new BoxAccessible(box) : nullptr;
}

} // namespace

int QtPlatform::msgbox(const QString &prompt, int style, const QString &title)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(boxAccessible), true);
    Q_UNUSED(accessibleInstalled);
    CentredBox box(owner_);
    box.setWindowTitle(title);
    box.setText(prompt);
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::ApplicationModal);
    addOwnFrame(&box);

    const std::array<ButtonCode, 2> set = buttons(style);
    QPushButton *first = box.addButton(set[0].button);
    QPushButton *second = box.addButton(set[1].button);
    box.setDefaultButton(first);
    box.setEscapeButton(second);

    box.exec();
    // A window manager may pass the focus elsewhere when the box goes (openbox
    // does, to nothing): the owner asks for it back.
    if (owner_)
        owner_->activateWindow();
    return box.clickedButton() == first ? set[0].code : set[1].code;
}

void QtPlatform::beep() { QApplication::beep(); }

void QtPlatform::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtPlatform::endProgram()
{
    // The window goes at once; Qt may still spend a moment after the loop
    // handing the clipboard text to a clipboard manager.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    flushDisplay();
    QCoreApplication::exit(0);
}

} // namespace kalovin::ui
