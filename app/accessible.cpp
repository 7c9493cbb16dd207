#include "accessible.h"

#include "form1.h"
#include "preview.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace kalovin {
namespace {

// What a screen reader is told. The window is a frame named by its title,
// and it reports only the children that lie in its client area (inside the
// program's own frame, where it draws one): with the
// panel folded away, the panel and its controls are out of view, and Qt
// itself would report them as showing.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Window)
    {
    }

    int childCount() const override { return int(inView().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = inView();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(inView().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> inView() const
    {
        QList<QWidget *> children;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !w->isHidden() && widget()->contentsRect().intersects(w->geometry()))
                children.append(w);
        }
        return children;
    }
};

// A value list is named after its channel. (Qt on Linux names a combo box
// after its text, "--", and leaves the channel to the label beside it.) Its
// children are the list and the text field, as in Qt's own.
class ValueListAccessible final : public QAccessibleWidget {
public:
    explicit ValueListAccessible(QComboBox *w)
        : QAccessibleWidget(w, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 2; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    QStringList actionNames() const override { return { showMenuAction(), pressAction() }; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        }
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (dynamic_cast<Form1 *>(w))
        return new WindowAccessible(w);
    // The preview is a pane of the window. (Qt's role for a bordered frame,
    // Border, reached AT-SPI as FRAME, a top-level window's role, before Qt
    // 6.8, and as PANEL since; Pane is PANEL on every release.)
    if (dynamic_cast<PictureArea *>(w))
        return new QAccessibleWidget(w, QAccessible::Pane);
    auto *combo = qobject_cast<QComboBox *>(w);
    if (combo && dynamic_cast<Form1 *>(combo->window()))
        return new ValueListAccessible(combo);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(installed);
}

void announceInView(QWidget *control, bool inView)
{
    QAccessibleEvent event(control, inView ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

} // namespace kalovin
