#include "accessible.h"

#include "form1.h"
#include "preview.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace kalovin {
namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Screen readers say a new description of the focused control, but Qt
// before 6.8 sends them the object in place of the new text (Orca 43 says
// nothing and logs an IndexError). There the window has a status line: a
// status bar holding one notification, the last thing said. Neither is
// drawn nor showing; the notification is announced as coming into view,
// which Orca says at once, and, inside a status bar, without the word
// "notification".
class Said final : public QObject {
public:
    using QObject::QObject;
    QString text;
};

class StatusLine final : public QObject {
public:
    explicit StatusLine(QWidget *window)
        : QObject(window)
        , said(new Said(this))
    {
    }
    Said *said;
};

// Never drawn, so never showing.
QAccessible::State outOfView()
{
    QAccessible::State s;
    s.invisible = true;
    return s;
}

class StatusLineAccessible final : public QAccessibleObject {
public:
    explicit StatusLineAccessible(StatusLine *line)
        : QAccessibleObject(line)
    {
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(line()->said) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == line()->said ? 0 : -1;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override { return outOfView(); }

private:
    StatusLine *line() const { return static_cast<StatusLine *>(object()); }
};

class SaidAccessible final : public QAccessibleObject {
public:
    explicit SaidAccessible(Said *said)
        : QAccessibleObject(said)
    {
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Said *>(object())->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return outOfView(); }
};

// (Not findChild: without a meta-object of their own, qobject_cast takes
// any QObject for one.)
StatusLine *statusLine(const QWidget *window)
{
    for (QObject *child : window->children()) {
        if (auto *line = dynamic_cast<StatusLine *>(child))
            return line;
    }
    return nullptr;
}

void announce(QWidget *window, const QString &text)
{
    StatusLine *line = statusLine(window);
    if (!line)
        return;
    line->said->text = text;
    // The name first, so that a reader's copy of it is renewed (or dropped)
    // before it reads the notification.
    QAccessibleEvent renamed(line->said, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(line->said, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
#else
// Qt 6.8 and later tell screen readers a new description as it is.
QObject *statusLine(const QWidget *) { return nullptr; }
#endif

// What a screen reader is told. The window is a frame named by its title,
// and it reports only the children that lie in its client area (inside the
// program's own frame, where it draws one), and its status line where it has
// one: with the panel folded away, the panel and its controls are out of
// view, and Qt itself would report them as showing.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Window)
    {
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QObject *> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(child->object())) : -1;
    }

private:
    // The controls in view, then the status line.
    QList<QObject *> children() const
    {
        QList<QObject *> children;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !w->isHidden() && widget()->contentsRect().intersects(w->geometry()))
                children.append(w);
        }
        if (QObject *line = statusLine(widget()))
            children.append(line);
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
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (auto *line = dynamic_cast<StatusLine *>(object))
        return new StatusLineAccessible(line);
    if (auto *said = dynamic_cast<Said *>(object))
        return new SaidAccessible(said);
#endif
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

void addStatusLine(QWidget *window)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (!statusLine(window))
        new StatusLine(window);
#else
    Q_UNUSED(window);
#endif
}

void describe(QWidget *control, const QString &text)
{
    if (control->accessibleDescription() == text)
        return;
    control->setAccessibleDescription(text);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (control->hasFocus())
        announce(control->window(), text);
#endif
}

void announceInView(QWidget *control, bool inView)
{
    QAccessibleEvent event(control, inView ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

} // namespace kalovin
