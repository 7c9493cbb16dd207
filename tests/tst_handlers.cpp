// The window's behaviour, driven as a user would (clicks, keys, typing) on a
// scripted desktop that answers the message boxes and records beeps, boxes,
// clipboard texts and end requests.
#include "numtext.h"
#include "support.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace kalovin;
using namespace kalovin::test;
using ui::IdCancel;
using ui::IdNo;
using ui::IdOk;
using ui::IdYes;

namespace {

void click(Fixture &f, const char *name) { QTest::mouseClick(f.get<QWidget>(name), Qt::LeftButton); }

// Replaces what the list shows by typing, as after selecting the old text.
void type(Fixture &f, const char *combo, const QString &text)
{
    QLineEdit *edit = f.get<QComboBox>(combo)->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        // What an input method hands over when the user commits a text.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
}

void pick(Fixture &f, const char *combo, int index) { f.get<QComboBox>(combo)->setCurrentIndex(index); }

QString colours(Form1 &w)
{
    return QStringLiteral("bg %1,%2,%3 text %4,%5,%6").arg(w.hb1).arg(w.hb2).arg(w.hb3).arg(w.hf1).arg(w.hf2).arg(w.hf3);
}

void checkPreview(Form1 &w)
{
    QCOMPARE(previewBackground(w), w.hb1 + 256 * w.hb2 + 65536 * w.hb3);
    QCOMPARE(previewText(w), w.hf1 + 256 * w.hf2 + 65536 * w.hf3);
}

const char *const mainControls[] = {"Option1", "Option2", "Command1", "Command2", "Command3"};

}  // namespace

class TestHandlers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setupOnce(); }

    // Sliders and target.
    void sliderMove_data();
    void sliderMove();
    void sliderKeys_data();
    void sliderKeys();
    void trackClickIsOnePage();
    void targetSwitch();
    void clickSelectedOptionAgain();
    void channelsKeptAcrossSwitches();
    void copyNotationOptionsDoNothing();

    // Input-mode guard.
    void guardBeepsAndChangesNothing_data();
    void guardBeepsAndChangesNothing();
    void disabledControlsDoNotReact();
    void guardOnlyOnOne();

    // Clipboard copy.
    void copy_data();
    void copy();
    void copyCancel();
    void copiesDoNotPileUp();

    // Numeric input panel.
    void openPanel();
    void doneWithNothingChosen();
    void doneReadsTyped_data();
    void doneReadsTyped();
    void fill_data();
    void fill();
    void refillNeverDoubles();
    void pickAndDone_data();
    void pickAndDone();
    void canselKeepsTexts();
    void doneOnTextColour();
    void doneRingsNoBells();
    void typedTextIsNeverAdded();
    void panelHandlersRunInEitherMode();

    // Exit.
    void exitNo();
    void exitYes();
    void exitGuarded();
};

void TestHandlers::sliderMove_data()
{
    QTest::addColumn<bool>("textTarget");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("readouts");
    QTest::addColumn<QString>("channels");
    QTest::newRow("background green 200") << false << 2 << 200 << "0 00 C8 200 0 00" << "bg 0,200,0 text 255,255,255";
    QTest::newRow("background red 10") << false << 1 << 10 << "A 10 0 00 0 00" << "bg 10,0,0 text 255,255,255";
    QTest::newRow("background blue 16") << false << 3 << 16 << "0 00 0 00 10 16" << "bg 0,0,16 text 255,255,255";
    QTest::newRow("background red 255") << false << 1 << 255 << "FF 255 0 00 0 00" << "bg 255,0,0 text 255,255,255";
    QTest::newRow("text red 0") << true << 1 << 0 << "0 0 FF 255 FF 255" << "bg 0,0,0 text 0,255,255";
    QTest::newRow("text blue 128") << true << 3 << 128 << "FF 255 FF 255 80 128" << "bg 0,0,0 text 255,255,128";
}

void TestHandlers::sliderMove()
{
    QFETCH(bool, textTarget);
    QFETCH(int, slider);
    QFETCH(int, position);
    Fixture f;
    if (textTarget)
        click(f, "Option2");
    f.get<QSlider>(qPrintable(QStringLiteral("Slider%1").arg(slider)))->setValue(position);
    QTEST(readouts(f.form), "readouts");
    QTEST(colours(f.form), "channels");
    checkPreview(f.form);
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::sliderKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("end");
    QTest::newRow("right arrow") << 100 << int(Qt::Key_Right) << 101;
    QTest::newRow("left arrow") << 100 << int(Qt::Key_Left) << 99;
    QTest::newRow("page up") << 100 << int(Qt::Key_PageUp) << 108;
    QTest::newRow("page down") << 100 << int(Qt::Key_PageDown) << 92;
    QTest::newRow("right arrow at 255") << 255 << int(Qt::Key_Right) << 255;
    QTest::newRow("left arrow at 0") << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("page up near the end") << 250 << int(Qt::Key_PageUp) << 255;
    QTest::newRow("page down near the start") << 3 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("end") << 7 << int(Qt::Key_End) << 255;
    QTest::newRow("home") << 7 << int(Qt::Key_Home) << 0;
}

void TestHandlers::sliderKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, end);
    Fixture f;
    auto *s = f.get<QSlider>("Slider2");
    s->setValue(start);
    QTest::keyClick(s, Qt::Key(key));
    QCOMPARE(s->value(), end);
    QCOMPARE(int(f.form.hb2), end);
    // A key that leaves the slider where it was is no change: the readouts stay as they were.
    QCOMPARE(caption(f.form, "Label7"), start == end && end == 0 ? QStringLiteral("0") : QString::fromStdU16String(hextext(end)));
    QCOMPARE(caption(f.form, "Label8"), start == end && end == 0 ? QStringLiteral("00") : QString::number(end));
    checkPreview(f.form);
}

void TestHandlers::trackClickIsOnePage()
{
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    auto *s = f.get<QSlider>("Slider1");
    s->setValue(100);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 5, s->height() / 2));
    QCOMPARE(s->value(), 108);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(3, s->height() - 2));
    QCOMPARE(s->value(), 100);
    QCOMPARE(int(f.form.hb1), 100);
    // The whole thumb is inside the slider.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = Qt::Horizontal;
    opt.maximum = 255;
    opt.tickPosition = s->tickPosition();
    const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    QVERIFY2(s->rect().contains(handle), qPrintable(QDebug::toString(handle)));
}

void TestHandlers::targetSwitch()
{
    Fixture f;
    click(f, "Option2");
    QVERIFY(f.get<QRadioButton>("Option2")->isChecked());
    QCOMPARE(sliders(f.form), QStringLiteral("255 255 255"));
    QCOMPARE(readouts(f.form), QStringLiteral("FF 255 FF 255 FF 255"));
    QCOMPARE(previewBackground(f.form), 0x000000);
    QCOMPARE(previewText(f.form), 0xFFFFFF);
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,0,0 text 255,255,255"));

    click(f, "Option1");
    QCOMPARE(sliders(f.form), QStringLiteral("0 0 0"));
    QCOMPARE(readouts(f.form), QStringLiteral("0 0 0 0 0 0"));
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,0,0 text 255,255,255"));
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::clickSelectedOptionAgain()
{
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    click(f, "Option1");
    QCOMPARE(readouts(f.form), QStringLiteral("0 0 0 0 0 0"));
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,0,0 text 255,255,255"));

    // Space on the focused option, and arrow keys within the group, are clicks too.
    f.get<QSlider>("Slider1")->setValue(20);
    f.get<QLabel>("Label5")->setText("stale");
    f.get<QRadioButton>("Option1")->setFocus();
    QTest::keyClick(f.get<QRadioButton>("Option1"), Qt::Key_Space);
    QCOMPARE(caption(f.form, "Label5"), QStringLiteral("14"));
    QTest::keyClick(f.get<QRadioButton>("Option1"), Qt::Key_Right);
    QVERIFY(f.get<QRadioButton>("Option2")->isChecked());
    QCOMPARE(sliders(f.form), QStringLiteral("255 255 255"));
}

void TestHandlers::channelsKeptAcrossSwitches()
{
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(12);
    f.get<QSlider>("Slider3")->setValue(200);
    click(f, "Option2");
    f.get<QSlider>("Slider2")->setValue(7);
    for (int i = 0; i < 3; ++i) {
        click(f, "Option1");
        QCOMPARE(sliders(f.form), QStringLiteral("12 0 200"));
        QCOMPARE(readouts(f.form), QStringLiteral("C 12 0 0 C8 200"));
        click(f, "Option2");
        QCOMPARE(sliders(f.form), QStringLiteral("255 7 255"));
        QCOMPARE(readouts(f.form), QStringLiteral("FF 255 7 7 FF 255"));
    }
    QCOMPARE(colours(f.form), QStringLiteral("bg 12,0,200 text 255,7,255"));
    checkPreview(f.form);
}

void TestHandlers::copyNotationOptionsDoNothing()
{
    Fixture f;
    const QString before = snapshot(f.form);
    click(f, "Option4");
    QVERIFY(f.get<QRadioButton>("Option4")->isChecked());
    click(f, "Option3");
    QCOMPARE(snapshot(f.form), before);
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::guardBeepsAndChangesNothing_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("Slider1 moved") << "Slider1";
    QTest::newRow("Slider3 key") << "Slider3 key";
    QTest::newRow("Option3 clicked") << "Option3";
    QTest::newRow("Option4 clicked") << "Option4";
    QTest::newRow("Option1 handler") << "Option1_Click";
    QTest::newRow("Option2 handler") << "Option2_Click";
    QTest::newRow("Command1 handler") << "Command1_Click";
    QTest::newRow("Command2 handler") << "Command2_Click";
    QTest::newRow("Command3 handler") << "Command3_Click";
}

void TestHandlers::guardBeepsAndChangesNothing()
{
    QFETCH(QString, event);
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(40);
    f.platform.answers = {IdOk};
    click(f, "Command1");  // leaves a copy text in co
    click(f, "Command3");
    f.platform.clear();
    f.platform.answers = {IdOk, IdYes};
    const QString before = snapshot(f.form);

    QString expected = before;
    if (event == "Slider1") {
        f.get<QSlider>("Slider1")->setValue(90);
        expected.replace("sliders 40 0 0", "sliders 90 0 0");  // stays where the user left it
    } else if (event == "Slider3 key") {
        QTest::keyClick(f.get<QSlider>("Slider3"), Qt::Key_PageUp);
        expected.replace("sliders 40 0 0", "sliders 40 0 8");
    } else if (event == "Option3") {
        click(f, "Option3");
    } else if (event == "Option4") {
        click(f, "Option4");
        expected.replace("Option3 on checked", "Option3 on").replace("Option4 on", "Option4 on checked");
    } else {
        QMetaObject::invokeMethod(&f.form, [&] {
            const QHash<QString, void (Form1::*)()> handlers{
                {"Option1_Click", &Form1::Option1_Click}, {"Option2_Click", &Form1::Option2_Click},
                {"Command1_Click", &Form1::Command1_Click}, {"Command2_Click", &Form1::Command2_Click},
                {"Command3_Click", &Form1::Command3_Click}};
            (f.form.*handlers.value(event))();
        });
    }
    QCOMPARE(f.platform.beeps, 1);
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(f.platform.clipboard.isEmpty());
    QCOMPARE(f.platform.endRequests, 0);
    QCOMPARE(snapshot(f.form), expected);
}

void TestHandlers::disabledControlsDoNotReact()
{
    Fixture f;
    click(f, "Command3");
    for (const char *name : mainControls) {
        QVERIFY2(!f.get<QWidget>(name)->isEnabled(), name);
        click(f, name);
    }
    QCOMPARE(f.platform.beeps, 0);
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(!f.get<QRadioButton>("Option2")->isChecked());
}

void TestHandlers::guardOnlyOnOne()
{
    Fixture f;
    f.form.nyuryoku = 2;
    f.get<QSlider>("Slider1")->setValue(5);
    QCOMPARE(int(f.form.hb1), 5);
    f.platform.answers = {IdOk};
    f.form.Command1_Click();
    QCOMPARE(f.platform.clipboard, QStringList{"#050000"});
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::copy_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("textTarget");
    QTest::addColumn<QList<int>>("background");
    QTest::addColumn<QList<int>>("text");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("co");
    const QList<int> black{0, 0, 0}, white{255, 255, 255};
    QTest::newRow("start, RGB, background") << false << false << black << white << "ＲＧＢ表記で背景色をコピーします" << "#000000" << "000000";
    QTest::newRow("start, RGB, text") << false << true << black << white << "ＲＧＢ表記で文字色をコピーします" << "#FFFFFF" << "FFFFFF";
    QTest::newRow("start, 256, background") << true << false << black << white << "２５６表記で背景色をコピーします" << "00 , 00 , 00" << "00 , 00 , 00";
    QTest::newRow("start, 256, text") << true << true << black << white << "２５６色表記で文字色をコピーします" << "255 , 255 , 255" << "255 , 255 , 255";
    QTest::newRow("RGB 255 128 5") << false << false << QList<int>{255, 128, 5} << white << "ＲＧＢ表記で背景色をコピーします" << "#FF8005" << "FF8005";
    QTest::newRow("256 255 128 5") << true << false << QList<int>{255, 128, 5} << white << "２５６表記で背景色をコピーします" << "255 , 128 , 05" << "255 , 128 , 05";
    QTest::newRow("RGB 10 11 15") << false << false << QList<int>{10, 11, 15} << white << "ＲＧＢ表記で背景色をコピーします" << "#0A0B0F" << "0A0B0F";
    QTest::newRow("RGB text blue over red") << false << true << QList<int>{255, 0, 0} << QList<int>{0, 0, 255} << "ＲＧＢ表記で文字色をコピーします" << "#0000FF" << "0000FF";
    QTest::newRow("256 text blue over red") << true << true << QList<int>{255, 0, 0} << QList<int>{0, 0, 255} << "２５６色表記で文字色をコピーします" << "00 , 00 , 255" << "00 , 00 , 255";
    QTest::newRow("RGB red background") << false << false << QList<int>{255, 0, 0} << QList<int>{0, 0, 255} << "ＲＧＢ表記で背景色をコピーします" << "#FF0000" << "FF0000";
    QTest::newRow("256 red background") << true << false << QList<int>{255, 0, 0} << QList<int>{0, 0, 255} << "２５６表記で背景色をコピーします" << "255 , 00 , 00" << "255 , 00 , 00";
}

void TestHandlers::copy()
{
    QFETCH(bool, decimal);
    QFETCH(bool, textTarget);
    QFETCH(QList<int>, background);
    QFETCH(QList<int>, text);
    Fixture f;
    // Mix both colours with the sliders, as a user would.
    for (int k = 0; k < 3; ++k)
        f.get<QSlider>(qPrintable(QStringLiteral("Slider%1").arg(k + 1)))->setValue(background[k]);
    click(f, "Option2");
    for (int k = 0; k < 3; ++k)
        f.get<QSlider>(qPrintable(QStringLiteral("Slider%1").arg(k + 1)))->setValue(text[k]);
    if (!textTarget)
        click(f, "Option1");
    if (decimal)
        click(f, "Option4");
    const QString before = snapshot(f.form);

    f.platform.answers = {IdOk};
    click(f, "Command1");
    QCOMPARE(f.platform.boxes.size(), 1);
    QTEST(f.platform.boxes[0].prompt, "prompt");
    QCOMPARE(f.platform.boxes[0].style, 33);
    QCOMPARE(f.platform.boxes[0].title, QStringLiteral("確認"));
    QFETCH(QString, clipboard);
    QCOMPARE(f.platform.clipboard, QStringList{clipboard});
    QTEST(QString::fromStdU16String(f.form.co), "co");
    // Nothing else changes.
    QString after = snapshot(f.form);
    const QRegularExpression scratch(QStringLiteral("\\[[^]]*\\] \\[[^]]*\\] \\[[^]]*\\]"));
    QCOMPARE(after.replace(scratch, "co"), QString(before).replace(scratch, "co"));
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::copyCancel()
{
    Fixture f;
    f.platform.answers = {IdOk, IdCancel};
    click(f, "Command1");
    QCOMPARE(QString::fromStdU16String(f.form.co), QStringLiteral("000000"));
    click(f, "Command1");
    QCOMPARE(f.platform.boxes.size(), 2);
    QCOMPARE(f.platform.clipboard, QStringList{"#000000"});  // only the first
    QVERIFY(f.form.co.empty() && f.form.co1.empty() && f.form.co2.empty());
}

void TestHandlers::copiesDoNotPileUp()
{
    Fixture f;
    f.platform.answers = {IdOk, IdOk};
    click(f, "Command1");
    click(f, "Option4");
    click(f, "Command1");
    QCOMPARE(f.platform.clipboard, (QStringList{"#000000", "00 , 00 , 00"}));
    QCOMPARE(QString::fromStdU16String(f.form.co), QStringLiteral("00 , 00 , 00"));
    // The notation is read at the click: switching back and forth in between counts only as the last.
    click(f, "Option3");
    click(f, "Option4");
    click(f, "Option3");
    f.platform.answers = {IdOk};
    click(f, "Command1");
    QCOMPARE(f.platform.clipboard.last(), QStringLiteral("#000000"));
}

void TestHandlers::openPanel()
{
    Fixture f;
    f.get<QComboBox>("Combo1")->setEditText("--");
    const QString before = snapshot(f.form);
    click(f, "Command3");
    QCOMPARE(int(f.form.nyuryoku), 1);
    QCOMPARE(f.form.size(), QSize(452, 392));
    for (const char *name : mainControls)
        QVERIFY2(!f.get<QWidget>(name)->isEnabled(), name);
    for (const char *name : {"Slider1", "Slider2", "Slider3", "Option3", "Option4", "Frame3", "Option5", "Option6",
                             "Combo1", "Combo2", "Combo3", "Command4", "Command5"})
        QVERIFY2(f.get<QWidget>(name)->isEnabled(), name);
    QCOMPARE(sliders(f.form), QStringLiteral("0 0 0"));
    QCOMPARE(readouts(f.form), QStringLiteral("0 00 0 00 0 00"));
    QCOMPARE(f.platform.beeps, 0);

    click(f, "Command5");
    QCOMPARE(snapshot(f.form), before);
}

void TestHandlers::doneWithNothingChosen()
{
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(99);
    f.get<QSlider>("Slider3")->setValue(3);
    click(f, "Command3");
    click(f, "Command4");
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,0,0 text 255,255,255"));
    QCOMPARE(sliders(f.form), QStringLiteral("0 0 0"));
    QCOMPARE(readouts(f.form), QStringLiteral("0 0 0 0 0 0"));
    QCOMPARE(int(f.form.nyuryoku), 0);
    QCOMPARE(f.form.size(), QSize(452, 309));
    for (const char *name : mainControls)
        QVERIFY2(f.get<QWidget>(name)->isEnabled(), name);
    for (const char *name : {"Combo1", "Combo2", "Combo3"})
        QCOMPARE(f.get<QComboBox>(name)->currentText(), QStringLiteral("--"));
    checkPreview(f.form);
}

void TestHandlers::doneReadsTyped_data()
{
    QTest::addColumn<QString>("notation");  // "", "hex" or "dec"
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("applied");
    QTest::newRow("none chosen reads decimal") << "" << QStringList{"200", "100", "50"} << "200 100 50";
    QTest::newRow("decimal") << "dec" << QStringList{"200", "100", "50"} << "200 100 50";
    QTest::newRow("hex lower case") << "hex" << QStringList{"ff", "7f", "0"} << "255 127 0";
    QTest::newRow("hex reads 10 as 16") << "hex" << QStringList{"10", "A", "--"} << "16 10 0";
    QTest::newRow("decimal rounding") << "dec" << QStringList{"2.5", "3.5", " 42 "} << "2 4 42";
    QTest::newRow("negative limited to 0") << "dec" << QStringList{"-5", "0", "1"} << "0 0 1";
    QTest::newRow("over 255 limited") << "dec" << QStringList{"300", "256", "99999"} << "255 255 255";
    QTest::newRow("hex over 255 limited") << "hex" << QStringList{"1FF", "100", "FFFF"} << "255 255 255";
    QTest::newRow("junk reads 0") << "dec" << QStringList{"abc", "", "#FF"} << "0 0 0";
    QTest::newRow("full-width decimal") << "dec" << QStringList{"２００", "１ ０", "－３"} << "200 10 0";
    QTest::newRow("full-width hex") << "hex" << QStringList{"ＦＦ", "ｃ８", "０Ａ"} << "255 200 10";
    QTest::newRow("exponent") << "dec" << QStringList{"1e2", "2.55E2", "1e999"} << "100 255 255";
}

void TestHandlers::doneReadsTyped()
{
    QFETCH(QString, notation);
    QFETCH(QStringList, typed);
    QFETCH(QString, applied);
    Fixture f;
    click(f, "Command3");
    if (notation == "hex")
        click(f, "Option5");
    else if (notation == "dec")
        click(f, "Option6");
    type(f, "Combo1", typed[0]);
    type(f, "Combo2", typed[1]);
    type(f, "Combo3", typed[2]);
    click(f, "Command4");

    const QStringList v = applied.split(' ');
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(f.form.hb1).arg(f.form.hb2).arg(f.form.hb3), applied);
    QCOMPARE(sliders(f.form), applied);
    QStringList texts;
    for (const QString &s : v)
        texts << QString::fromStdU16String(hextext(s.toInt())) << s;
    QCOMPARE(readouts(f.form), texts.join(' '));
    checkPreview(f.form);
    QCOMPARE(f.platform.beeps, 0);
    for (const char *name : {"Combo1", "Combo2", "Combo3"})
        QCOMPARE(f.get<QComboBox>(name)->currentText(), QStringLiteral("--"));
}

void TestHandlers::fill_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("entries");  // at 0, 5, 10, 16, 100, 255
    QTest::newRow("hexadecimal") << "Option5" << QStringList{"00", "05", "0A", "10", "64", "FF"};
    QTest::newRow("decimal") << "Option6" << QStringList{"00", "05", "10", "16", "100", "255"};
}

void TestHandlers::fill()
{
    QFETCH(QString, option);
    QFETCH(QStringList, entries);
    Fixture f;
    click(f, "Command3");
    type(f, "Combo2", "typed before");
    const QString before = snapshot(f.form);
    QTest::mouseClick(f.get<QRadioButton>(qPrintable(option)), Qt::LeftButton);
    QCOMPARE(int(f.form.flag), 1);
    for (const char *name : {"Combo1", "Combo2", "Combo3"}) {
        auto *c = f.get<QComboBox>(name);
        QCOMPARE(c->count(), 256);
        QCOMPARE(c->currentText(), QStringLiteral("--"));
        const int at[] = {0, 5, 10, 16, 100, 255};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(c->itemText(at[i]), entries[i]);
        for (int i = 0; i < 256; ++i)
            QCOMPARE(c->itemText(i),
                     QString::fromStdU16String(option == "Option5" ? hexitem(i) : decitem(i)));
    }
    // No channel, slider, readout or colour moved.
    QString after = snapshot(f.form);
    QCOMPARE(after.section('\n', 0, 3).replace(" 1\n", " 0\n"), QString(before).section('\n', 0, 3));
    QCOMPARE(f.form.nyuryoku, 1);
}

void TestHandlers::refillNeverDoubles()
{
    Fixture f;
    click(f, "Command3");
    for (const char *option : {"Option5", "Option6", "Option5", "Option5", "Option6"}) {
        pick(f, "Combo3", 7);
        click(f, option);
        for (const char *name : {"Combo1", "Combo2", "Combo3"}) {
            QCOMPARE(f.get<QComboBox>(name)->count(), 256);
            QCOMPARE(f.get<QComboBox>(name)->currentText(), QStringLiteral("--"));
        }
        QCOMPARE(f.get<QComboBox>("Combo1")->itemText(255),
                 QString::fromLatin1(QByteArray(option) == "Option5" ? "FF" : "255"));
    }
}

void TestHandlers::pickAndDone_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QList<int>>("picked");
    QTest::addColumn<QString>("readouts");
    QTest::newRow("hex C8 80 0F") << "Option5" << QList<int>{200, 128, 15} << "C8 200 80 128 F 15";
    QTest::newRow("decimal 05") << "Option6" << QList<int>{5, 255, 0} << "5 5 FF 255 0 0";
}

void TestHandlers::pickAndDone()
{
    QFETCH(QString, option);
    QFETCH(QList<int>, picked);
    Fixture f;
    click(f, "Command3");
    QTest::mouseClick(f.get<QRadioButton>(qPrintable(option)), Qt::LeftButton);
    pick(f, "Combo1", picked[0]);
    pick(f, "Combo2", picked[1]);
    pick(f, "Combo3", picked[2]);
    click(f, "Command4");
    QCOMPARE((QList<int>{f.form.hb1, f.form.hb2, f.form.hb3}), picked);
    QTEST(readouts(f.form), "readouts");
    checkPreview(f.form);

    // The lists keep their entries and notation; the next opening shows "--".
    click(f, "Command3");
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 256);
    QCOMPARE(f.get<QComboBox>("Combo1")->currentText(), QStringLiteral("--"));
    QVERIFY(f.get<QRadioButton>(qPrintable(option))->isChecked());
}

void TestHandlers::canselKeepsTexts()
{
    Fixture f;
    click(f, "Command3");
    click(f, "Option5");
    type(f, "Combo1", "7F");
    pick(f, "Combo2", 0x20);
    const QString channels = colours(f.form);
    click(f, "Command5");
    QCOMPARE(int(f.form.nyuryoku), 0);
    QCOMPARE(f.form.size(), QSize(452, 309));
    for (const char *name : mainControls)
        QVERIFY(f.get<QWidget>(name)->isEnabled());
    QCOMPARE(colours(f.form), channels);
    QCOMPARE(readouts(f.form), QStringLiteral("0 00 0 00 0 00"));
    QCOMPARE(sliders(f.form), QStringLiteral("0 0 0"));

    click(f, "Command3");
    QCOMPARE(f.get<QComboBox>("Combo1")->currentText(), QStringLiteral("7F"));
    QCOMPARE(f.get<QComboBox>("Combo2")->currentText(), QStringLiteral("20"));
    click(f, "Command4");
    QCOMPARE(colours(f.form), QStringLiteral("bg 127,32,0 text 255,255,255"));
}

void TestHandlers::doneOnTextColour()
{
    Fixture f;
    f.get<QSlider>("Slider2")->setValue(77);
    click(f, "Option2");
    click(f, "Command3");
    type(f, "Combo1", "1");
    type(f, "Combo2", "2");
    type(f, "Combo3", "3");
    click(f, "Command4");
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,77,0 text 1,2,3"));
    QCOMPARE(sliders(f.form), QStringLiteral("1 2 3"));
    QCOMPARE(readouts(f.form), QStringLiteral("1 1 2 2 3 3"));
    checkPreview(f.form);
}

void TestHandlers::doneRingsNoBells()
{
    // "Done" sets the sliders while still in input mode; the positions it
    // sets must not come back as guarded slider moves.
    Fixture f;
    click(f, "Command3");
    click(f, "Option6");
    pick(f, "Combo1", 10);
    pick(f, "Combo2", 20);
    pick(f, "Combo3", 30);
    click(f, "Command4");
    QCOMPARE(f.platform.beeps, 0);
    QCOMPARE(sliders(f.form), QStringLiteral("10 20 30"));
}

void TestHandlers::typedTextIsNeverAdded()
{
    Fixture f;
    click(f, "Command3");
    type(f, "Combo1", "77");
    QTest::keyClick(f.get<QComboBox>("Combo1")->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 0);
    click(f, "Option6");
    type(f, "Combo1", "777");
    QTest::keyClick(f.get<QComboBox>("Combo1")->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 256);
    // What was typed stays what was typed: no completion from the list.
    type(f, "Combo2", "1");
    QCOMPARE(f.get<QComboBox>("Combo2")->currentText(), QStringLiteral("1"));
    click(f, "Command4");
    QCOMPARE(colours(f.form), QStringLiteral("bg 255,1,0 text 255,255,255"));
}

void TestHandlers::panelHandlersRunInEitherMode()
{
    Fixture f;
    // Closed panel: the fill and both closers still run their steps, without a beep.
    f.form.Option5_Click();
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 256);
    QCOMPARE(int(f.form.flag), 1);
    f.form.Command5_Click();
    QCOMPARE(int(f.form.nyuryoku), 0);
    f.form.Command4_Click();
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,0,0 text 255,255,255"));
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::exitNo()
{
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(3);
    const QString before = snapshot(f.form);
    f.platform.answers = {IdNo};
    click(f, "Command2");
    QCOMPARE(f.platform.boxes.size(), 1);
    QCOMPARE(f.platform.boxes[0].prompt, QStringLiteral("終了しますか？"));
    QCOMPARE(f.platform.boxes[0].style, 36);
    QCOMPARE(f.platform.boxes[0].title, QStringLiteral("終了確認"));
    QCOMPARE(f.platform.endRequests, 0);
    QCOMPARE(snapshot(f.form), before);
}

void TestHandlers::exitYes()
{
    Fixture f;
    f.platform.answers = {IdYes};
    click(f, "Command2");
    QCOMPARE(f.platform.endRequests, 1);
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::exitGuarded()
{
    Fixture f;
    click(f, "Command3");
    f.platform.answers = {IdYes};
    f.form.Command2_Click();
    QCOMPARE(f.platform.beeps, 1);
    QVERIFY(f.platform.boxes.isEmpty());
    QCOMPARE(f.platform.endRequests, 0);
}

QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
