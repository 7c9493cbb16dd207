#include "platform.h"

#include "frame.h"
#include "window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <utility>

namespace kalovin::ui {
namespace {

struct ButtonCode {
    QMessageBox::StandardButton button;
    int code;
};

// The button sets of the style's lowest three bits, in the order shown, with
// the button that Escape and the title bar's close box stand for.
struct ButtonSet {
    std::array<ButtonCode, 3> buttons;
    int count;
    int escape; // index into buttons
};

ButtonSet buttonSet(int style)
{
    using B = QMessageBox;
    switch (style & 7) {
    case 1: return { { { { B::Ok, 1 }, { B::Cancel, 2 } } }, 2, 1 };
    case 2: return { { { { B::Abort, 3 }, { B::Retry, 4 }, { B::Ignore, 5 } } }, 3, 0 };
    case 3: return { { { { B::Yes, 6 }, { B::No, 7 }, { B::Cancel, 2 } } }, 3, 2 };
    case 4: return { { { { B::Yes, 6 }, { B::No, 7 } } }, 2, 1 };
    case 5: return { { { { B::Retry, 4 }, { B::Cancel, 2 } } }, 2, 1 };
    default: return { { { { B::Ok, 1 } } }, 1, 0 };
    }
}

QMessageBox::Icon icon(int style)
{
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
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
    box.setIcon(icon(style));
    box.setWindowModality(Qt::ApplicationModal);
    addOwnFrame(&box);

    const ButtonSet set = buttonSet(style);
    std::array<QPushButton *, 3> pushed {};
    for (int i = 0; i < set.count; ++i)
        pushed[i] = box.addButton(set.buttons[i].button);
    const int defaultIndex = std::min((style >> 8) & 3, set.count - 1);
    box.setDefaultButton(pushed[defaultIndex]);
    box.setEscapeButton(pushed[set.escape]);

    box.exec();
    // A window manager may pass the focus elsewhere when the box goes (openbox
    // does, to nothing): the owner asks for it back.
    if (owner_)
        owner_->activateWindow();
    for (int i = 0; i < set.count; ++i) {
        if (box.clickedButton() == pushed[i])
            return set.buttons[i].code;
    }
    return set.buttons[set.escape].code;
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
