// The window's own face and colours, offscreen: one Japanese gothic at 9
// points for every control (the sample text's 32 points aside), readouts wide
// enough for every value, and the same picture whatever palette and font the
// desktop gives the application.
#include "support.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMetaEnum>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace kalovin;
using kalovin::test::Fixture;

class TestLook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setupOnce(); }
    void face();
    void noControlSetsItsOwnFont();
    void readoutsHoldEveryValue();
    void desktopPaletteAndFontChangeNothing();
    void everyColourRoleIsTheWindows();
};

// The set-up's dual-width gothic: half-width digits are half its full-width
// characters.
void TestLook::face()
{
    const QFont font = QApplication::font();
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(font.pointSize(), 9);
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.horizontalAdvance(QString::fromUtf8("２")), 12);
    for (QChar digit : QStringLiteral("0123456789ABCDEF"))
        QCOMPARE(metrics.horizontalAdvance(digit), 6);
}

void TestLook::noControlSetsItsOwnFont()
{
    Fixture f;
    const QFont font = QApplication::font();
    QCOMPARE(f.form.font(), font);
    int controls = 0;
    for (QWidget *w : f.form.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++controls;
        if (w->objectName() == QLatin1String("Label1")) {
            QCOMPARE(w->font().family(), font.family());
            QCOMPARE(w->font().pointSize(), 32);
            continue;
        }
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
        QVERIFY2(w->font() == font, qPrintable(w->objectName() + ": " + w->font().toString()));
    }
    QCOMPARE(controls, 34);
}

// Each value in each notation, as the label lays it out: right-aligned,
// indented by half an "x" inside its frame, with a pixel to spare on the left.
void TestLook::readoutsHoldEveryValue()
{
    Fixture f;
    for (const char *name : { "Label5", "Label6", "Label7", "Label8", "Label9", "Label10" }) {
        auto *readout = f.get<QLabel>(name);
        QCOMPARE(readout->width(), 25);
        const QFontMetrics metrics(readout->font());
        const int room = readout->width() - 2 * readout->frameWidth() - metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        for (int value = 0; value <= 255; ++value) {
            for (const QString &text :
                { QString::number(value, 16).toUpper(), QString::number(value).rightJustified(2, '0') }) {
                const int takes = metrics.horizontalAdvance(text);
                QVERIFY2(takes + 1 <= room,
                    qPrintable(QStringLiteral("%1: \"%2\" takes %3 of %4 px").arg(name, text).arg(takes).arg(room)));
            }
        }
    }
}

// A dark application palette and another face, as a desktop theme sets them,
// before and after the window is made: its picture does not change.
void TestLook::desktopPaletteAndFontChangeNothing()
{
    QImage plain;
    {
        Fixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        plain = f.form.grab().toImage();
    }
    const QPalette oldPalette = QApplication::palette();
    const QFont oldFont = QApplication::font();
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
    for (auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText })
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8A));
    QApplication::setPalette(dark);
    QImage themed, later;
    {
        Fixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        themed = f.form.grab().toImage();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        QApplication::setPalette(QPalette(Qt::white, Qt::black));
        later = f.form.grab().toImage();
    }
    QApplication::setPalette(oldPalette);
    QApplication::setFont(oldFont);
    QVERIFY(!plain.isNull());
    QVERIFY2(themed == plain, "a dark palette changes the window");
    QVERIFY2(later == plain, "a palette and a font set later change the window");
}

// Every colour role Qt has, asked of Qt so that a role a later release adds
// counts too, in every colour group, is the window's own on the window and
// each of its controls: a desktop palette that gives each its own colour,
// before the window is made and after, reaches none of them.
void TestLook::everyColourRoleIsTheWindows()
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    QVERIFY(roles.keyCount() > QPalette::NColorRoles);
    const QMetaEnum groupNames = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QPalette::ColorGroup groups[] = { QPalette::Active, QPalette::Inactive, QPalette::Disabled };
    auto eachColour = [&](const std::function<void(QPalette::ColorGroup, QPalette::ColorRole, const char *)> &f) {
        for (int i = 0; i < roles.keyCount(); ++i) {
            const auto role = QPalette::ColorRole(roles.value(i));
            if (role == QPalette::NColorRoles)
                continue;
            for (auto group : groups)
                f(group, role, roles.key(i));
        }
    };
    // Saturated and never at full value: no colour of the window's.
    auto hostile = [&](int hue) {
        QPalette p;
        eachColour([&](QPalette::ColorGroup group, QPalette::ColorRole role, const char *) {
            p.setColor(group, role, QColor::fromHsv((int(role) * 13 + hue) % 360, 255, 120 + 40 * int(group)));
        });
        return p;
    };
    // Each control's colours, a line a control, group and role; and where
    // one is the desktop's.
    QStringList taken;
    auto colours = [&](QWidget &form, const QPalette &desktop) {
        QStringList lines;
        QList<QWidget *> controls = form.findChildren<QWidget *>();
        controls.prepend(&form);
        for (QWidget *w : controls) {
            const QString name = w->objectName().isEmpty()
                ? QLatin1String(w->metaObject()->className()) + " in " + w->parentWidget()->objectName()
                : w->objectName();
            eachColour([&](QPalette::ColorGroup group, QPalette::ColorRole role, const char *roleName) {
                const QColor c = w->palette().color(group, role);
                const QString where
                    = QStringLiteral("%1 %2 %3")
                          .arg(name, QLatin1String(groupNames.valueToKey(group)), QLatin1String(roleName));
                lines << where + ' ' + c.name(QColor::HexArgb);
                if (c == desktop.color(group, role))
                    taken << where;
            });
        }
        return lines;
    };

    QStringList plain;
    {
        Fixture f;
        plain = colours(f.form, hostile(0));
    }
    QVERIFY2(taken.isEmpty(), "the hostile colours are not hostile");
    const QPalette oldPalette = QApplication::palette();
    const QPalette before = hostile(100), after = hostile(200);
    QApplication::setPalette(before);
    QStringList made, later;
    {
        Fixture f;
        made = colours(f.form, before);
        QApplication::setPalette(after);
        later = colours(f.form, after);
    }
    QApplication::setPalette(oldPalette);
    const QString desktops = QStringLiteral("%1 colours are the desktop's: %2 ...")
                                 .arg(taken.size())
                                 .arg(taken.mid(0, 12).join(QStringLiteral(", ")));
    QVERIFY2(taken.isEmpty(), qPrintable(desktops));
    QCOMPARE(made, plain);
    QCOMPARE(later, plain);
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
