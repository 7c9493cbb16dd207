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

// A button's caption as a screen reader should say it: without its
// accelerator mark, which it announces as a key of its own. A translation
// that puts the key after the word, "はい(&Y)", loses the parentheses too;
// "&&" stays one "&".
QString withoutAccelerator(const QString &caption)
{
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            name += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            name += u'&';
            ++i;
        } else if (i + 2 < caption.size() && i > 0 && caption[i - 1] == u'(' && caption[i + 2] == u')') {
            name.chop(1);
            i += 2;
        }
    }
    return name.trimmed();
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
// The prompt is also the box's own text, read only: Orca 48 reads an alert's
// text before its labels, and of those only labels of three words or more,
// which left a Japanese prompt (one word, having no spaces) unsaid; Orca 43
// reads the labels alone.
class BoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit BoxAccessible(QMessageBox *box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? prompt() : QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = prompt();
        if (endOffset < 0 || endOffset > all.size())
            endOffset = int(all.size());
        return startOffset >= 0 && startOffset < endOffset ? all.mid(startOffset, endOffset - startOffset) : QString();
    }
    int characterCount() const override { return int(prompt().size()); }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString prompt() const { return static_cast<QMessageBox *>(widget())->text(); }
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
    for (QPushButton *button : { first, second })
        button->setAccessibleName(withoutAccelerator(button->text()));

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
