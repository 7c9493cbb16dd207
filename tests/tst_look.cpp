// The window's own face and colours, offscreen: one Japanese gothic at 9
// points for every control (the sample text's 32 points aside), readouts wide
// enough for every value, and the same picture whatever palette and font the
// desktop gives the application.
#include "support.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>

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
                QVERIFY2(metrics.horizontalAdvance(text) + 1 <= room,
                    qPrintable(QStringLiteral("%1: \"%2\" takes %3 of %4 px")
                                   .arg(name, text)
                                   .arg(metrics.horizontalAdvance(text))
                                   .arg(room)));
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

QTEST_MAIN(TestLook)
#include "tst_look.moc"
