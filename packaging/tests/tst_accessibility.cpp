// What a screen reader finds in the window: every control a person operates
// or reads has a name to speak; the sliders, value lists and readouts say
// which channel they belong to, the readouts also which notation; and naming
// them left every caption as it was. The window is a frame (AT-SPI's role
// for QAccessible::Window), and the folded-away panel is not in its tree.
#include "form1.h"
#include "kalovin_version.h"
#include "scriptedplatform.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace kalovin;

namespace {

QAccessibleInterface *accessible(QObject *o)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o);
    if (!i)
        qFatal("no accessible interface for %s", qPrintable(o->objectName()));
    return i;
}

QString nameOf(QObject *o) { return accessible(o)->text(QAccessible::Name); }

// Every object in the accessible tree below `root`, as a screen reader walks
// it; where a parent and its child disagree about the child's place, why.
QList<QObject *> tree(QAccessibleInterface *root, QStringList *problems)
{
    QList<QObject *> objects;
    QList<QAccessibleInterface *> todo { root };
    while (!todo.isEmpty()) {
        QAccessibleInterface *i = todo.takeFirst();
        objects << i->object();
        for (int c = 0; c < i->childCount(); ++c) {
            QAccessibleInterface *child = i->child(c);
            const QString where = QStringLiteral("child %1 of %2").arg(c).arg(i->text(QAccessible::Name));
            if (!child) {
                *problems << where + " is null";
                continue;
            }
            if (i->indexOfChild(child) != c)
                *problems << where + QStringLiteral(" gives index %1").arg(i->indexOfChild(child));
            todo << child;
        }
    }
    return objects;
}

// The names of the controls that label this one (QAccessible::Label relation).
QStringList labelledBy(QObject *o)
{
    QStringList names;
    for (const auto &[other, relation] : accessible(o)->relations(QAccessible::Label))
        names << other->text(QAccessible::Name);
    return names;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    ui::ScriptedPlatform platform;
    Form1 *form = nullptr;

    QWidget *control(const QString &name)
    {
        auto *w = form->findChild<QWidget *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

private slots:
    void initTestCase()
    {
        form = new Form1(platform);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanupTestCase() { delete form; }

    // A captioned control is spoken as it reads, and its caption is still the
    // designed one.
    void captioned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name"); // the accessible name
        const char *rows[][2] = {
            { "Form1", KALOVIN_TITLE },
            { "Label1", "文字の色" },
            { "Label2", "赤" },
            { "Label3", "緑" },
            { "Label4", "青" },
            { "Label11", "赤" },
            { "Label12", "緑" },
            { "Label13", "青" },
            { "Frame1", "クリップボードにコピー" },
            { "Frame2", "色の選択" },
            { "Frame3", "数値入力" },
            { "Option1", "背景" },
            { "Option2", "文字" },
            { "Option3", "ＲＧＢ" },
            { "Option4", "２５６色" },
            { "Option5", "ＲＧＢ入力" },
            { "Option6", "２５６色入力" },
            { "Command1", "実行" },
            { "Command2", "終了" },
            { "Command3", "数値入力" },
            { "Command4", "Done" },
        };
        for (const auto &[control, caption] : rows)
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(caption)
                                   << QString::fromUtf8(caption);
        // The misspelt caption stays; a screen reader is given the word.
        QTest::newRow("Command5") << QStringLiteral("Command5") << QStringLiteral("Cansel") << QStringLiteral("Cancel");
    }
    void captioned()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QWidget *w = control == QLatin1String("Form1") ? form : this->control(control);
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(w))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            shown = button->text();
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            shown = box->title();
        else
            shown = w->windowTitle();
        QCOMPARE(shown, caption);
        QCOMPARE(nameOf(w), name);
    }

    // Controls without a caption of their own: the name says the channel, a
    // readout's also the notation, and the caption beside it labels it.
    void channel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("notation"); // empty: not a readout
        const char *channels[] = { "赤", "緑", "青" };
        for (int k = 0; k < 3; ++k) {
            const QString channel = QString::fromUtf8(channels[k]);
            const QByteArray n = QByteArray::number(k + 1);
            QTest::newRow("Slider" + n) << "Slider" + QString(n) << channel << QString();
            QTest::newRow("Combo" + n) << "Combo" + QString(n) << channel << QString();
            QTest::newRow("hex readout " + n)
                << QStringLiteral("Label%1").arg(5 + 2 * k) << channel << QStringLiteral("16");
            QTest::newRow("dec readout " + n)
                << QStringLiteral("Label%1").arg(6 + 2 * k) << channel << QStringLiteral("10");
        }
    }
    void channel()
    {
        QFETCH(QString, control);
        QFETCH(QString, channel);
        QFETCH(QString, notation);
        QWidget *w = this->control(control);

        // Qt on Linux names an editable combo box after its text and leaves
        // the name to the text field inside, where the focus goes.
        auto *combo = qobject_cast<QComboBox *>(w);
        const QString name = nameOf(combo ? static_cast<QObject *>(combo->lineEdit()) : w);
        QVERIFY2(name.contains(channel), qPrintable(name));
        if (combo)
            QCOMPARE(combo->currentText(), QStringLiteral("--")); // the text the user sees is untouched
        if (!notation.isEmpty()) {
            QVERIFY2(name.contains(notation), qPrintable(name));
            // The readout still shows its number, not the name.
            const QString shown = static_cast<QLabel *>(w)->text();
            QVERIFY2(!shown.isEmpty() && !shown.contains(channel), qPrintable(shown));
        } else {
            QVERIFY2(labelledBy(w).contains(channel), qPrintable(labelledBy(w).join(',')));
        }
    }

    // The number a readout shows reaches a screen reader too, not only its
    // name.
    void readoutValue_data()
    {
        QTest::addColumn<QString>("control");
        for (int n = 5; n <= 10; ++n)
            QTest::newRow(qPrintable(QStringLiteral("Label%1").arg(n))) << QStringLiteral("Label%1").arg(n);
    }
    void readoutValue()
    {
        QFETCH(QString, control);
        // Numbers that no name could contain by chance.
        for (const char *slider : { "Slider1", "Slider2", "Slider3" })
            static_cast<QSlider *>(this->control(slider))->setValue(200);
        auto *readout = static_cast<QLabel *>(this->control(control));
        QVERIFY2(readout->text() == "C8" || readout->text() == "200", qPrintable(readout->text()));
        QAccessibleInterface *i = accessible(readout);
        QString spoken
            = i->text(QAccessible::Name) + '|' + i->text(QAccessible::Value) + '|' + i->text(QAccessible::Description);
        if (QAccessibleTextInterface *t = i->textInterface())
            spoken += '|' + t->text(0, t->characterCount());
        QVERIFY2(spoken.contains(readout->text()), qPrintable(spoken));
    }

    // The top level is a frame named by its title, also for a window made
    // while a screen reader listens.
    void window()
    {
        QAccessibleInterface *i = accessible(form);
        QCOMPARE(i->role(), QAccessible::Window);
        QCOMPARE(i->text(QAccessible::Name), QString::fromUtf8(KALOVIN_TITLE));
        // As with a screen reader listening: events raised while the window
        // is built ask for interfaces before the window is complete.
        QAccessible::setActive(true);
        Form1 second(platform);
        QAccessible::setActive(false);
        QCOMPARE(accessible(&second)->role(), QAccessible::Window);
    }

    // The panel and its controls are in the tree only while the panel is in
    // view; the rest of the window always is.
    void panelOnlyInView()
    {
        const QStringList panel { "Frame3", "Option5", "Option6", "Label11", "Label12", "Label13", "Combo1", "Combo2",
            "Combo3", "Command4", "Command5" };
        auto reported = [&] {
            QStringList names, problems;
            for (QObject *o : tree(accessible(form), &problems))
                names << (o ? o->objectName() : QString());
            if (!problems.isEmpty())
                qWarning("%s", qPrintable(problems.join("; ")));
            return problems.isEmpty() ? names : QStringList {};
        };
        auto check = [&](bool open) {
            const QStringList names = reported();
            for (const QString &name : panel)
                QVERIFY2(names.contains(name) == open, qPrintable(name + (open ? " missing" : " reported")));
            for (const char *name : { "Picture1", "Label1", "Slider3", "Label10", "Frame1", "Option4", "Command2" })
                QVERIFY2(names.contains(QLatin1String(name)), name);
        };
        check(false);
        form->Command3_Click();
        check(true);
        form->Command5_Click();
        check(false);
    }

    // A value list is named after its channel, says the text it shows as its
    // value, and holds its list and its text field.
    void valueLists_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("channel");
        QTest::newRow("Combo1") << "Combo1" << QString::fromUtf8("赤");
        QTest::newRow("Combo2") << "Combo2" << QString::fromUtf8("緑");
        QTest::newRow("Combo3") << "Combo3" << QString::fromUtf8("青");
    }
    void valueLists()
    {
        QFETCH(QString, control);
        QFETCH(QString, channel);
        auto *combo = static_cast<QComboBox *>(this->control(control));
        QAccessibleInterface *i = accessible(combo);
        QCOMPARE(i->role(), QAccessible::ComboBox);
        QCOMPARE(i->text(QAccessible::Name), channel);
        QCOMPARE(i->text(QAccessible::Value), QStringLiteral("--"));
        QCOMPARE(i->childCount(), 2);
        QCOMPARE(i->child(0)->object(), combo->view());
        // The drop-down list, where a screen reader lands when it opens.
        QCOMPARE(i->child(0)->text(QAccessible::Name), channel);
        QCOMPARE(i->child(1)->object(), combo->lineEdit());
        QCOMPARE(i->indexOfChild(i->child(1)), 1);
        QCOMPARE(i->child(1)->parent()->object(), combo);
    }

    // A message box tells a screen reader that it is modal, so that it keeps
    // to the box; the box is still an alert that speaks its prompt.
    void messageBoxModal()
    {
        ui::QtPlatform real(form);
        QAccessible::State state;
        QAccessible::Role role {};
        QString value;
        // Runs in the box's own loop, once the box shows.
        QTimer::singleShot(0, form, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                state = accessible(box)->state();
                role = accessible(box)->role();
                value = accessible(box)->text(QAccessible::Value);
                box->close();
            }
        });
        real.msgbox(QString::fromUtf8("終了しますか？"), ui::YesNoQuestion, QString::fromUtf8("終了確認"));
        QVERIFY(state.modal);
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(value, QString::fromUtf8("終了しますか？"));
    }

    // Nothing in the window that a person can see is nameless to a screen
    // reader; a control added later without a name shows up here.
    void everythingVisibleIsNamed()
    {
        QStringList nameless;
        QList<QAccessibleInterface *> todo { accessible(form) };
        while (!todo.isEmpty()) {
            QAccessibleInterface *i = todo.takeFirst();
            if (i->state().invisible)
                continue;
            if (i->text(QAccessible::Name).isEmpty())
                nameless << QStringLiteral("%1 %2 (role %3)")
                                .arg(i->object() ? i->object()->metaObject()->className() : "?",
                                    i->object() ? i->object()->objectName() : QString())
                                .arg(i->role());
            for (int c = 0; c < i->childCount(); ++c)
                todo << i->child(c);
        }
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
