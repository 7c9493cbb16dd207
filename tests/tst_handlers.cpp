// The window's behaviour, driven as a user would (clicks, keys, typing) on a
// scripted desktop that answers the message boxes and records beeps, boxes,
// clipboard texts and end requests.
#include "support.h"

#include <QAbstractItemView>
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

// Opens the panel, chooses the notation ("", "hex" or "dec") and composes in
// a list as a user does: a click into it, its text selected (or some typed
// first, the cursor then put at `cursor` unless it is -1), and an input
// method's composition left open: the underlined text it shows while the user
// converts, not yet committed. An input method sends it to the list that has
// the focus ("list"), which hands it to its text field; or it is sent to the
// text field itself ("field").
void composeIn(Fixture &f, const QString &notation, const char *combo, const QString &typed, int cursor,
    const QString &preedit, const QString &to)
{
    click(f, "Command3");
    if (!notation.isEmpty())
        click(f, notation == "hex" ? "Option5" : "Option6");
    auto *list = f.get<QComboBox>(combo);
    list->setFocus(Qt::MouseFocusReason);
    if (typed.isEmpty()) {
        list->lineEdit()->selectAll();
    } else {
        type(f, combo, typed);
        if (cursor >= 0)
            list->lineEdit()->setCursorPosition(cursor);
    }
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(to == "list" ? static_cast<QWidget *>(list) : list->lineEdit(), &composing);
}

// A press on a control released off it: the focus moves there, nothing is clicked.
void pressOff(Fixture &f, const char *name)
{
    QWidget *w = f.get<QWidget>(name);
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-10, -10));
}

// A button pressed as a user does: "click" with the mouse, "space" or
// "enter" on it with the focus (reached by Tab).
void press(Fixture &f, const char *name, const QString &how)
{
    auto *button = f.get<QPushButton>(name);
    if (how == "click") {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, how == "space" ? Qt::Key_Space : Qt::Key_Return);
}

QString selectedOptions(Fixture &f)
{
    QStringList on;
    for (const char *name : { "Option1", "Option2", "Option3", "Option4", "Option5", "Option6" }) {
        if (f.get<QRadioButton>(name)->isChecked())
            on << QLatin1String(name);
    }
    return on.join(' ');
}

QString colours(Form1 &w)
{
    return QStringLiteral("bg %1,%2,%3 text %4,%5,%6")
        .arg(w.hb1)
        .arg(w.hb2)
        .arg(w.hb3)
        .arg(w.hf1)
        .arg(w.hf2)
        .arg(w.hf3);
}

void checkPreview(Form1 &w)
{
    QCOMPARE(previewBackground(w), w.hb1 + 256 * w.hb2 + 65536 * w.hb3);
    QCOMPARE(previewText(w), w.hf1 + 256 * w.hf2 + 65536 * w.hf3);
}

const char *const mainControls[] = { "Option1", "Option2", "Command1", "Command2", "Command3" };

} // namespace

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
    void middleButtonLeavesTheSlider_data();
    void middleButtonLeavesTheSlider();
    void targetSwitch_data();
    void targetSwitch();
    void copyNotationOptionsDoNothing();
    void arrowSelects_data();
    void arrowSelects();

    // Input-mode guard.
    void guardBeepsAndChangesNothing_data();
    void guardBeepsAndChangesNothing();
    void guardOnlyOnOne();

    // Clipboard copy.
    void copy_data();
    void copy();
    void copiesDoNotPileUp();

    // Numeric input panel.
    void openPanel();
    void done_data();
    void done();
    void fill_data();
    void fill();
    void refillNeverDoubles();
    void filledListHasNoEntryChosen_data();
    void filledListHasNoEntryChosen();
    void canselKeepsTexts();
    void doneTakesTheComposition_data();
    void doneTakesTheComposition();
    void compositionDropped_data();
    void compositionDropped();
    void typedTextIsNeverAdded();
    void panelHandlersRunInEitherMode();

    // Exit.
    void exit_data();
    void exit();
};

void TestHandlers::sliderMove_data()
{
    QTest::addColumn<bool>("textTarget");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("readouts");
    QTest::addColumn<QString>("channels");
    QTest::newRow("background green 200") << false << 2 << 200 << "0 00 C8 200 0 00"
                                          << "bg 0,200,0 text 255,255,255";
    QTest::newRow("background red 10") << false << 1 << 10 << "A 10 0 00 0 00"
                                       << "bg 10,0,0 text 255,255,255";
    QTest::newRow("background blue 16") << false << 3 << 16 << "0 00 0 00 10 16"
                                        << "bg 0,0,16 text 255,255,255";
    QTest::newRow("background red 255") << false << 1 << 255 << "FF 255 0 00 0 00"
                                        << "bg 255,0,0 text 255,255,255";
    QTest::newRow("text red 0") << true << 1 << 0 << "0 0 FF 255 FF 255"
                                << "bg 0,0,0 text 0,255,255";
    QTest::newRow("text blue 128") << true << 3 << 128 << "FF 255 FF 255 80 128"
                                   << "bg 0,0,0 text 255,255,128";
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
    QTest::addColumn<QString>("readouts"); // of the green slider
    QTest::newRow("right arrow") << 100 << int(Qt::Key_Right) << 101 << "65 101";
    QTest::newRow("left arrow") << 100 << int(Qt::Key_Left) << 99 << "63 99";
    QTest::newRow("page up") << 100 << int(Qt::Key_PageUp) << 108 << "6C 108";
    QTest::newRow("page down") << 100 << int(Qt::Key_PageDown) << 92 << "5C 92";
    QTest::newRow("right arrow at 255") << 255 << int(Qt::Key_Right) << 255 << "FF 255";
    // A key that leaves the slider where it was is no change: the readouts keep their start-up texts.
    QTest::newRow("left arrow at 0") << 0 << int(Qt::Key_Left) << 0 << "0 00";
    QTest::newRow("page up near the end") << 250 << int(Qt::Key_PageUp) << 255 << "FF 255";
    QTest::newRow("page down near the start") << 3 << int(Qt::Key_PageDown) << 0 << "0 0";
    QTest::newRow("end") << 7 << int(Qt::Key_End) << 255 << "FF 255";
    QTest::newRow("home") << 7 << int(Qt::Key_Home) << 0 << "0 0";
    QTest::newRow("left arrow to AE") << 0xAF << int(Qt::Key_Left) << 0xAE << "AE 174";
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
    QTEST(caption(f.form, "Label7") + ' ' + caption(f.form, "Label8"), "readouts");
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

void TestHandlers::middleButtonLeavesTheSlider_data()
{
    // Where the middle button is clicked, in the slider, the thumb at 100.
    QTest::addColumn<QString>("where");
    QTest::newRow("track right of the thumb") << "right";
    QTest::newRow("track left of the thumb") << "left";
    QTest::newRow("tick marks") << "ticks";
    QTest::newRow("thumb") << "thumb";
}

void TestHandlers::middleButtonLeavesTheSlider()
{
    // Only a left click on the track moves a slider, one page; the middle
    // button neither pages nor jumps to where it is clicked.
    QFETCH(QString, where);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    auto *s = f.get<QSlider>("Slider1");
    s->setValue(100);
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = Qt::Horizontal;
    opt.maximum = 255;
    opt.sliderPosition = opt.sliderValue = 100;
    opt.tickPosition = s->tickPosition();
    const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    const QPoint at = where == "right" ? QPoint(s->width() - 5, s->height() / 2)
        : where == "left"              ? QPoint(3, s->height() / 2)
        : where == "ticks"             ? QPoint(s->width() - 40, s->height() - 2)
                                       : handle.center() + QPoint(3, 0);
    QTest::mouseClick(s, Qt::MiddleButton, {}, at);
    QCOMPARE(s->value(), 100);
    // A middle-button drag from there moves nothing either.
    QTest::mousePress(s, Qt::MiddleButton, {}, at);
    QTest::mouseMove(s, at + QPoint(-60, 0));
    QTest::mouseRelease(s, Qt::MiddleButton, {}, at + QPoint(-60, 0));
    QCOMPARE(s->value(), 100);
    QCOMPARE(int(f.form.hb1), 100);
    QCOMPARE(caption(f.form, "Label5") + ' ' + caption(f.form, "Label6"), QStringLiteral("64 100"));
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::targetSwitch_data()
{
    // Steps: "OptionN" a click, "SliderN=v" a move, "Label5=text" a stale
    // readout, "space:OptionN" and "right:OptionN" keys on the focused option.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("sliders");
    QTest::addColumn<QString>("readouts");
    QTest::addColumn<QString>("channels");
    QTest::newRow("文字 after start-up") << "Option2"
                                         << "255 255 255"
                                         << "FF 255 FF 255 FF 255"
                                         << "bg 0,0,0 text 255,255,255";
    QTest::newRow("背景 again") << "Option2 Option1"
                                << "0 0 0"
                                << "0 0 0 0 0 0"
                                << "bg 0,0,0 text 255,255,255";
    // The decimal readouts turn from "00" into "0".
    QTest::newRow("the selected option clicked again") << "Option1"
                                                       << "0 0 0"
                                                       << "0 0 0 0 0 0"
                                                       << "bg 0,0,0 text 255,255,255";
    QTest::newRow("Space on the selected option") << "Slider1=20 Label5=stale space:Option1"
                                                  << "20 0 0"
                                                  << "14 20 0 0 0 0"
                                                  << "bg 20,0,0 text 255,255,255";
    QTest::newRow("an arrow key selects the other option") << "Slider1=20 right:Option1"
                                                           << "255 255 255"
                                                           << "FF 255 FF 255 FF 255"
                                                           << "bg 20,0,0 text 255,255,255";
    const QString mixed = QStringLiteral("Slider1=12 Slider3=200 Option2 Slider2=7");
    QTest::newRow("background kept across a switch") << QString(mixed + " Option1") << "12 0 200"
                                                     << "C 12 0 0 C8 200"
                                                     << "bg 12,0,200 text 255,7,255";
    QTest::newRow("text kept across a switch") << QString(mixed + " Option1 Option2") << "255 7 255"
                                               << "FF 255 7 7 FF 255"
                                               << "bg 12,0,200 text 255,7,255";
    QTest::newRow("both kept across many switches")
        << QString(mixed + " Option1 Option2 Option1 Option2 Option1") << "12 0 200"
        << "C 12 0 0 C8 200"
        << "bg 12,0,200 text 255,7,255";
}

void TestHandlers::targetSwitch()
{
    QFETCH(QString, steps);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    for (const QString &step : steps.split(' ')) {
        const QByteArray name = step.section(QRegularExpression(QStringLiteral("[=:]")), -1).toLatin1();
        if (step.startsWith(QLatin1String("Slider"))) {
            f.get<QSlider>(qPrintable(step.section('=', 0, 0)))->setValue(step.section('=', 1).toInt());
        } else if (step.startsWith(QLatin1String("Label"))) {
            f.get<QLabel>(qPrintable(step.section('=', 0, 0)))->setText(step.section('=', 1));
        } else if (step.contains(':')) {
            auto *option = f.get<QRadioButton>(name);
            option->setFocus();
            QTest::keyClick(option, step.startsWith(QLatin1String("space")) ? Qt::Key_Space : Qt::Key_Right);
        } else {
            click(f, name);
        }
    }
    QTEST(sliders(f.form), "sliders");
    QTEST(readouts(f.form), "readouts");
    QTEST(colours(f.form), "channels");
    checkPreview(f.form);
    QCOMPARE(f.platform.beeps, 0);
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

void TestHandlers::arrowSelects_data()
{
    // Steps: a control clicked, "press:" a control pressed and released off
    // it (it takes the focus unselected), or a key to the focused control.
    // At the start the focus is on "ＲＧＢ", the first stop.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("readouts");
    QTest::addColumn<QString>("lists"); // Combo1's entries: their count and the last
    const QString start = QStringLiteral("0 00 0 00 0 00");
    // The input notation: the panel opens on "ＲＧＢ入力" with neither selected.
    QTest::newRow("notation: Down selects ２５６色入力") << "Command3 Down"
                                                         << "Option1 Option3 Option6"
                                                         << "Option6" << 0 << start << "256 255";
    QTest::newRow("notation: Down, Up selects ＲＧＢ入力") << "Command3 Down Up"
                                                           << "Option1 Option3 Option5"
                                                           << "Option5" << 0 << start << "256 FF";
    QTest::newRow("notation: Down at the bottom stays") << "Command3 Down Down"
                                                        << "Option1 Option3 Option6"
                                                        << "Option6" << 0 << start << "256 255";
    QTest::newRow("notation: Right goes nowhere") << "Command3 Right"
                                                  << "Option1 Option3"
                                                  << "Option5" << 0 << start << "0";
    // The copy notation; with the panel open its Click beeps, as for a click.
    QTest::newRow("copy: Right selects ２５６色") << "Right"
                                                  << "Option1 Option4"
                                                  << "Option4" << 0 << start << "0";
    QTest::newRow("copy: Right, Left selects ＲＧＢ") << "Right Left"
                                                      << "Option1 Option3"
                                                      << "Option3" << 0 << start << "0";
    QTest::newRow("copy: Up goes nowhere") << "Up"
                                           << "Option1 Option3"
                                           << "Option3" << 0 << start << "0";
    QTest::newRow("copy, panel open: Right selects ２５６色 and beeps") << "Command3 press:Option3 Right"
                                                                        << "Option1 Option4"
                                                                        << "Option4" << 1 << start << "0";
    QTest::newRow("copy, panel open: Left from an unselected ２５６色 beeps") << "Command3 press:Option4 Left"
                                                                              << "Option1 Option3"
                                                                              << "Option3" << 1 << start << "0";
    // The target: its Click shows the chosen colour's channels.
    QTest::newRow("target: Right selects 文字") << "Tab Tab Right"
                                                << "Option2 Option3"
                                                << "Option2" << 0 << "FF 255 FF 255 FF 255"
                                                << "0";
    QTest::newRow("target: Right, Left selects 背景") << "Tab Tab Right Left"
                                                      << "Option1 Option3"
                                                      << "Option1" << 0 << "0 0 0 0 0 0"
                                                      << "0";
    QTest::newRow("target: Left from an unselected 文字 runs 背景's Click") << "press:Option2 Left"
                                                                            << "Option1 Option3"
                                                                            << "Option1" << 0 << "0 0 0 0 0 0"
                                                                            << "0";
}

void TestHandlers::arrowSelects()
{
    QFETCH(QString, steps);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    const QHash<QString, Qt::Key> keys { { "Down", Qt::Key_Down }, { "Up", Qt::Key_Up }, { "Left", Qt::Key_Left },
        { "Right", Qt::Key_Right }, { "Tab", Qt::Key_Tab } };
    for (const QString &step : steps.split(' ')) {
        if (keys.contains(step))
            QTest::keyClick(QApplication::focusWidget(), keys[step]);
        else if (step.startsWith(QLatin1String("press:")))
            pressOff(f, qPrintable(step.mid(6)));
        else
            click(f, qPrintable(step));
    }
    QTEST(selectedOptions(f), "selected");
    QTEST(QApplication::focusWidget()->objectName(), "focus");
    QTEST(f.platform.beeps, "beeps");
    QTEST(readouts(f.form), "readouts");
    auto *combo1 = f.get<QComboBox>("Combo1");
    QTEST(combo1->count() ? QStringLiteral("%1 %2").arg(combo1->count()).arg(combo1->itemText(combo1->count() - 1))
                          : QStringLiteral("0"),
        "lists");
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
    f.platform.answers = { IdOk };
    click(f, "Command1"); // leaves a copy text in co
    click(f, "Command3");
    f.platform.clear();
    f.platform.answers = { IdOk, IdYes };
    const QString before = snapshot(f.form);

    QString expected = before;
    if (event == "Slider1") {
        f.get<QSlider>("Slider1")->setValue(90);
        expected.replace("sliders 40 0 0", "sliders 90 0 0"); // stays where the user left it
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
            const QHash<QString, void (Form1::*)()> handlers { { "Option1_Click", &Form1::Option1_Click },
                { "Option2_Click", &Form1::Option2_Click }, { "Command1_Click", &Form1::Command1_Click },
                { "Command2_Click", &Form1::Command2_Click }, { "Command3_Click", &Form1::Command3_Click } };
            (f.form.*handlers.value(event))();
        });
    }
    QCOMPARE(f.platform.beeps, 1);
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(f.platform.clipboard.isEmpty());
    QCOMPARE(f.platform.endRequests, 0);
    QCOMPARE(snapshot(f.form), expected);
}

void TestHandlers::guardOnlyOnOne()
{
    Fixture f;
    f.form.nyuryoku = 2;
    f.get<QSlider>("Slider1")->setValue(5);
    QCOMPARE(int(f.form.hb1), 5);
    f.platform.answers = { IdOk };
    f.form.Command1_Click();
    QCOMPARE(f.platform.clipboard, QStringList { "#050000" });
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
    QTest::addColumn<int>("answer");
    const QList<int> black { 0, 0, 0 }, white { 255, 255, 255 };
    QTest::newRow("start, RGB, background") << false << false << black << white << "ＲＧＢ表記で背景色をコピーします"
                                            << "#000000"
                                            << "000000" << int(IdOk);
    QTest::newRow("start, RGB, text") << false << true << black << white << "ＲＧＢ表記で文字色をコピーします"
                                      << "#FFFFFF"
                                      << "FFFFFF" << int(IdOk);
    QTest::newRow("start, 256, background") << true << false << black << white << "２５６表記で背景色をコピーします"
                                            << "00 , 00 , 00"
                                            << "00 , 00 , 00" << int(IdOk);
    QTest::newRow("start, 256, text") << true << true << black << white << "２５６色表記で文字色をコピーします"
                                      << "255 , 255 , 255"
                                      << "255 , 255 , 255" << int(IdOk);
    QTest::newRow("RGB 255 128 5") << false << false << QList<int> { 255, 128, 5 } << white
                                   << "ＲＧＢ表記で背景色をコピーします"
                                   << "#FF8005"
                                   << "FF8005" << int(IdOk);
    QTest::newRow("256 255 128 5") << true << false << QList<int> { 255, 128, 5 } << white
                                   << "２５６表記で背景色をコピーします"
                                   << "255 , 128 , 05"
                                   << "255 , 128 , 05" << int(IdOk);
    QTest::newRow("RGB 10 11 15") << false << false << QList<int> { 10, 11, 15 } << white
                                  << "ＲＧＢ表記で背景色をコピーします"
                                  << "#0A0B0F"
                                  << "0A0B0F" << int(IdOk);
    QTest::newRow("RGB text blue over red")
        << false << true << QList<int> { 255, 0, 0 } << QList<int> { 0, 0, 255 } << "ＲＧＢ表記で文字色をコピーします"
        << "#0000FF"
        << "0000FF" << int(IdOk);
    QTest::newRow("256 text blue over red")
        << true << true << QList<int> { 255, 0, 0 } << QList<int> { 0, 0, 255 } << "２５６色表記で文字色をコピーします"
        << "00 , 00 , 255"
        << "00 , 00 , 255" << int(IdOk);
    QTest::newRow("RGB red background") << false << false << QList<int> { 255, 0, 0 } << QList<int> { 0, 0, 255 }
                                        << "ＲＧＢ表記で背景色をコピーします"
                                        << "#FF0000"
                                        << "FF0000" << int(IdOk);
    QTest::newRow("256 red background") << true << false << QList<int> { 255, 0, 0 } << QList<int> { 0, 0, 255 }
                                        << "２５６表記で背景色をコピーします"
                                        << "255 , 00 , 00"
                                        << "255 , 00 , 00" << int(IdOk);
    // Cancel: nothing on the clipboard, and the copy text an earlier copy left is gone.
    QTest::newRow("RGB cancelled") << false << false << black << white << "ＲＧＢ表記で背景色をコピーします"
                                   << ""
                                   << "" << int(IdCancel);
    QTest::newRow("256 text cancelled") << true << true << black << white << "２５６色表記で文字色をコピーします"
                                        << ""
                                        << "" << int(IdCancel);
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
    QFETCH(int, answer);
    if (answer != IdOk) {
        f.platform.answers = { IdOk };
        click(f, "Command1");
        QVERIFY(!f.form.co.empty());
        f.platform.clear();
    }
    const QString before = snapshot(f.form);

    f.platform.answers = { answer };
    click(f, "Command1");
    QCOMPARE(f.platform.boxes.size(), 1);
    QTEST(f.platform.boxes[0].prompt, "prompt");
    QCOMPARE(f.platform.boxes[0].style, 33);
    QCOMPARE(f.platform.boxes[0].title, QStringLiteral("確認"));
    QFETCH(QString, clipboard);
    QCOMPARE(f.platform.clipboard, clipboard.isEmpty() ? QStringList() : QStringList { clipboard });
    QTEST(QString::fromStdU16String(f.form.co), "co");
    if (answer != IdOk)
        QVERIFY(f.form.co1.empty() && f.form.co2.empty());
    // Nothing else changes.
    QString after = snapshot(f.form);
    const QRegularExpression scratch(QStringLiteral("\\[[^]]*\\] \\[[^]]*\\] \\[[^]]*\\]"));
    QCOMPARE(after.replace(scratch, "co"), QString(before).replace(scratch, "co"));
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::copiesDoNotPileUp()
{
    Fixture f;
    f.platform.answers = { IdOk, IdOk };
    click(f, "Command1");
    click(f, "Option4");
    click(f, "Command1");
    QCOMPARE(f.platform.clipboard, (QStringList { "#000000", "00 , 00 , 00" }));
    QCOMPARE(QString::fromStdU16String(f.form.co), QStringLiteral("00 , 00 , 00"));
    // The notation is read at the click: switching back and forth in between counts only as the last.
    click(f, "Option3");
    click(f, "Option4");
    click(f, "Option3");
    f.platform.answers = { IdOk };
    click(f, "Command1");
    QCOMPARE(f.platform.clipboard.last(), QStringLiteral("#000000"));
}

void TestHandlers::openPanel()
{
    Fixture f;
    // A text left in a list from before stays as it is.
    f.get<QComboBox>("Combo1")->setEditText("7F");
    const QString before = snapshot(f.form);
    click(f, "Command3");
    QCOMPARE(int(f.form.nyuryoku), 1);
    QCOMPARE(f.form.size(), QSize(452, 392));
    for (const char *name : mainControls)
        QVERIFY2(!f.get<QWidget>(name)->isEnabled(), name);
    for (const char *name : { "Slider1", "Slider2", "Slider3", "Option3", "Option4", "Frame3", "Option5", "Option6",
             "Combo1", "Combo2", "Combo3", "Command4", "Command5" })
        QVERIFY2(f.get<QWidget>(name)->isEnabled(), name);
    QCOMPARE(sliders(f.form), QStringLiteral("0 0 0"));
    QCOMPARE(readouts(f.form), QStringLiteral("0 00 0 00 0 00"));
    QCOMPARE(f.get<QComboBox>("Combo1")->currentText(), QStringLiteral("7F"));
    QCOMPARE(f.platform.beeps, 0);

    click(f, "Command5");
    QCOMPARE(snapshot(f.form), before);
}

void TestHandlers::done_data()
{
    // The background starts at 99,0,3 and the text colour at 255,255,255.
    QTest::addColumn<bool>("textTarget");
    QTest::addColumn<QString>("notation"); // "", "hex" or "dec"
    QTest::addColumn<QStringList>("entries"); // typed texts, or "#n": the entry at index n picked
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("readouts");
    QTest::newRow("nothing chosen") << false << "" << QStringList {} << "0 0 0"
                                    << "0 0 0 0 0 0";
    QTest::newRow("none chosen reads decimal") << false << "" << QStringList { "200", "100", "50" } << "200 100 50"
                                               << "C8 200 64 100 32 50";
    QTest::newRow("decimal") << false << "dec" << QStringList { "200", "100", "50" } << "200 100 50"
                             << "C8 200 64 100 32 50";
    QTest::newRow("hex lower case") << false << "hex" << QStringList { "ff", "7f", "0" } << "255 127 0"
                                    << "FF 255 7F 127 0 0";
    QTest::newRow("hex reads 10 as 16") << false << "hex" << QStringList { "10", "A", "--" } << "16 10 0"
                                        << "10 16 A 10 0 0";
    QTest::newRow("decimal rounding") << false << "dec" << QStringList { "2.5", "3.5", " 42 " } << "2 4 42"
                                      << "2 2 4 4 2A 42";
    QTest::newRow("negative limited to 0") << false << "dec" << QStringList { "-5", "0", "1" } << "0 0 1"
                                           << "0 0 0 0 1 1";
    QTest::newRow("over 255 limited") << false << "dec" << QStringList { "300", "256", "99999" } << "255 255 255"
                                      << "FF 255 FF 255 FF 255";
    QTest::newRow("hex over 255 limited") << false << "hex" << QStringList { "1FF", "100", "FFFF" } << "255 255 255"
                                          << "FF 255 FF 255 FF 255";
    QTest::newRow("junk reads 0") << false << "dec" << QStringList { "abc", "", "#FF" } << "0 0 0"
                                  << "0 0 0 0 0 0";
    QTest::newRow("full-width decimal") << false << "dec" << QStringList { "２００", "１ ０", "－３" } << "200 10 0"
                                        << "C8 200 A 10 0 0";
    QTest::newRow("full-width hex") << false << "hex" << QStringList { "ＦＦ", "ｃ８", "０Ａ" } << "255 200 10"
                                    << "FF 255 C8 200 A 10";
    QTest::newRow("exponent") << false << "dec" << QStringList { "1e2", "2.55E2", "1e999" } << "100 255 255"
                              << "64 100 FF 255 FF 255";
    QTest::newRow("hex picked") << false << "hex" << QStringList { "#200", "#128", "#15" } << "200 128 15"
                                << "C8 200 80 128 F 15";
    QTest::newRow("decimal 05 picked") << false << "dec" << QStringList { "#5", "#255", "#0" } << "5 255 0"
                                       << "5 5 FF 255 0 0";
    QTest::newRow("decimal picked") << false << "dec" << QStringList { "#10", "#20", "#30" } << "10 20 30"
                                    << "A 10 14 20 1E 30";
    QTest::newRow("text colour typed") << true << "" << QStringList { "1", "2", "3" } << "1 2 3"
                                       << "1 1 2 2 3 3";
    QTest::newRow("text colour picked") << true << "hex" << QStringList { "#171", "#0", "#254" } << "171 0 254"
                                        << "AB 171 0 0 FE 254";
}

void TestHandlers::done()
{
    QFETCH(bool, textTarget);
    QFETCH(QString, notation);
    QFETCH(QStringList, entries);
    QFETCH(QString, applied);
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(99);
    f.get<QSlider>("Slider3")->setValue(3);
    if (textTarget)
        click(f, "Option2");
    click(f, "Command3");
    const char *option = notation == "hex" ? "Option5" : notation == "dec" ? "Option6" : nullptr;
    if (option)
        click(f, option);
    const char *const lists[] = { "Combo1", "Combo2", "Combo3" };
    for (int k = 0; k < int(entries.size()); ++k) {
        if (entries[k].startsWith('#'))
            pick(f, lists[k], entries[k].mid(1).toInt());
        else
            type(f, lists[k], entries[k]);
    }
    click(f, "Command4");

    const QString channels = QString(applied).replace(' ', ',');
    QCOMPARE(colours(f.form), textTarget ? "bg 99,0,3 text " + channels : "bg " + channels + " text 255,255,255");
    QCOMPARE(sliders(f.form), applied);
    QTEST(readouts(f.form), "readouts");
    checkPreview(f.form);
    // Positions set from code raise no Change: the program's decision on that
    // open point (its sliders' signals are blocked while "Done" sets them), so
    // "Done" rings no bell although input mode lasts until its end.
    QCOMPARE(f.platform.beeps, 0);
    QCOMPARE(int(f.form.nyuryoku), 0);
    QCOMPARE(f.form.size(), QSize(452, 309));
    for (const char *name : mainControls)
        QVERIFY2(f.get<QWidget>(name)->isEnabled(), name);
    for (const char *name : lists)
        QCOMPARE(f.get<QComboBox>(name)->currentText(), QStringLiteral("--"));

    // The lists keep their entries and notation; the next opening shows "--".
    click(f, "Command3");
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), option ? 256 : 0);
    QCOMPARE(f.get<QComboBox>("Combo1")->currentText(), QStringLiteral("--"));
    if (option)
        QVERIFY(f.get<QRadioButton>(option)->isChecked());
}
void TestHandlers::fill_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("entries"); // at 0, 5, 10, 16, 100, 255
    QTest::newRow("hexadecimal") << "Option5" << QStringList { "00", "05", "0A", "10", "64", "FF" };
    QTest::newRow("decimal") << "Option6" << QStringList { "00", "05", "10", "16", "100", "255" };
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
    for (const char *name : { "Combo1", "Combo2", "Combo3" }) {
        auto *c = f.get<QComboBox>(name);
        QCOMPARE(c->count(), 256);
        QCOMPARE(c->currentText(), QStringLiteral("--"));
        const int at[] = { 0, 5, 10, 16, 100, 255 };
        for (int i = 0; i < 6; ++i)
            QCOMPARE(c->itemText(at[i]), entries[i]);
        for (int i = 0; i < 256; ++i)
            QCOMPARE(c->itemText(i), option == "Option5" ? hexEntry(i) : decEntry(i));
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
    for (const char *option : { "Option5", "Option6", "Option5", "Option5", "Option6" }) {
        pick(f, "Combo3", 7);
        click(f, option);
        for (const char *name : { "Combo1", "Combo2", "Combo3" }) {
            QCOMPARE(f.get<QComboBox>(name)->count(), 256);
            QCOMPARE(f.get<QComboBox>(name)->currentText(), QStringLiteral("--"));
        }
        QCOMPARE(f.get<QComboBox>("Combo1")->itemText(255),
            QString::fromLatin1(QByteArray(option) == "Option5" ? "FF" : "255"));
    }
}

void TestHandlers::filledListHasNoEntryChosen_data()
{
    // Options clicked in the open panel; "pick" picks the entry at 7 in each list.
    QTest::addColumn<QString>("steps");
    QTest::newRow("hexadecimal") << "Option5";
    QTest::newRow("decimal") << "Option6";
    QTest::newRow("filled again after a pick") << "Option5 pick Option6";
}

void TestHandlers::filledListHasNoEntryChosen()
{
    // A freshly filled list shows "--" with no entry chosen: the Down key
    // takes its first entry, and its pop-up opens with no entry highlighted.
    QFETCH(QString, steps);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    click(f, "Command3");
    for (const QString &step : steps.split(' ')) {
        if (step == "pick") {
            for (const char *name : { "Combo1", "Combo2", "Combo3" })
                pick(f, name, 7);
        } else {
            click(f, qPrintable(step));
        }
    }
    for (const char *name : { "Combo1", "Combo2", "Combo3" }) {
        auto *list = f.get<QComboBox>(name);
        QCOMPARE(list->currentText(), QStringLiteral("--"));
        list->showPopup();
        QAbstractItemView *popup = list->view();
        QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
        QStringList highlighted;
        for (const QModelIndex &entry : popup->selectionModel()->selectedIndexes())
            highlighted << entry.data().toString();
        list->hidePopup();
        QVERIFY2(highlighted.isEmpty(), qPrintable(name + (": the pop-up opened on " + highlighted.join(' '))));

        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY2(
            list->currentText() == QStringLiteral("00"), qPrintable(name + (": Down gave " + list->currentText())));
        QCOMPARE(f.platform.beeps, 0);
    }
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

void TestHandlers::doneTakesTheComposition_data()
{
    // In the open panel the user selects a list's text (or types some first)
    // and composes with an input method; without committing it, "Done".
    QTest::addColumn<QString>("notation"); // "", "hex" or "dec"
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed"); // committed first; empty: the "--" selected
    QTest::addColumn<int>("cursor"); // where the composition starts; -1: at the end
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("to"); // the receiver of the input method's events
    QTest::addColumn<QString>("how"); // how "Done" is pressed
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("readouts");
    QTest::newRow("decimal full-width, clicked") << "dec"
                                                 << "Combo1"
                                                 << "" << -1 << "１５"
                                                 << "field"
                                                 << "click"
                                                 << "15 0 0"
                                                 << "F 15 0 0 0 0";
    QTest::newRow("decimal full-width, Space") << "dec"
                                               << "Combo1"
                                               << "" << -1 << "１５"
                                               << "field"
                                               << "space"
                                               << "15 0 0"
                                               << "F 15 0 0 0 0";
    QTest::newRow("hex, Enter") << "hex"
                                << "Combo1"
                                << "" << -1 << "C8"
                                << "field"
                                << "enter"
                                << "200 0 0"
                                << "C8 200 0 0 0 0";
    QTest::newRow("none chosen reads decimal") << ""
                                               << "Combo1"
                                               << "" << -1 << "２００"
                                               << "field"
                                               << "click"
                                               << "200 0 0"
                                               << "C8 200 0 0 0 0";
    QTest::newRow("after typed text") << "dec"
                                      << "Combo1"
                                      << "1" << -1 << "5"
                                      << "field"
                                      << "click"
                                      << "15 0 0"
                                      << "F 15 0 0 0 0";
    QTest::newRow("inside typed text") << "dec"
                                       << "Combo1"
                                       << "15" << 1 << "0"
                                       << "field"
                                       << "click"
                                       << "105 0 0"
                                       << "69 105 0 0 0 0";
    QTest::newRow("green, through the list") << "hex"
                                             << "Combo2"
                                             << "" << -1 << "８０"
                                             << "list"
                                             << "click"
                                             << "0 128 0"
                                             << "0 0 80 128 0 0";
    QTest::newRow("blue, through the list, Enter") << "hex"
                                                   << "Combo3"
                                                   << "0" << -1 << "F"
                                                   << "list"
                                                   << "enter"
                                                   << "0 0 15"
                                                   << "0 0 0 0 F 15";
}

void TestHandlers::doneTakesTheComposition()
{
    QFETCH(QString, notation);
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(int, cursor);
    QFETCH(QString, preedit);
    QFETCH(QString, to);
    QFETCH(QString, applied);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    const QByteArray name = list.toLatin1();
    composeIn(f, notation, name, typed, cursor, preedit, to);
    auto *combo = f.get<QComboBox>(name);
    // Shown, but not yet the list's text.
    QCOMPARE(combo->currentText(), typed);

    QFETCH(QString, how);
    press(f, "Command4", how);
    QCOMPARE(sliders(f.form), applied);
    QCOMPARE(colours(f.form), "bg " + QString(applied).replace(' ', ',') + " text 255,255,255");
    QTEST(readouts(f.form), "readouts");
    checkPreview(f.form);
    QCOMPARE(int(f.form.nyuryoku), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("--"));
    QCOMPARE(f.platform.beeps, 0);
    // Nothing of it is left for the next "Done".
    click(f, "Command3");
    click(f, "Command4");
    QCOMPARE(sliders(f.form), QStringLiteral("0 0 0"));
}

void TestHandlers::compositionDropped_data()
{
    // A composition in Combo1, then steps: a control clicked, "space:" a
    // button pressed with Space, "pick:" an entry of Combo1 picked. "Cansel"
    // and a fill drop it; the last step is "Done".
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("shown"); // Combo1's text before "Done"
    QTest::addColumn<QString>("applied");
    QTest::newRow("Cansel clicked") << "dec"
                                    << ""
                                    << "１５"
                                    << "Command5 Command3 Command4"
                                    << ""
                                    << "0 0 0";
    QTest::newRow("Cansel by Space keeps what was typed") << "hex"
                                                          << "7"
                                                          << "F"
                                                          << "space:Command5 Command3 Command4"
                                                          << "7"
                                                          << "7 0 0";
    QTest::newRow("a fill") << "hex"
                            << ""
                            << "１５"
                            << "Option6 pick:5 Command4"
                            << "05"
                            << "5 0 0";
}

void TestHandlers::compositionDropped()
{
    QFETCH(QString, notation);
    QFETCH(QString, typed);
    QFETCH(QString, preedit);
    QFETCH(QString, steps);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.get<QSlider>("Slider2")->setValue(9);
    composeIn(f, notation, "Combo1", typed, -1, preedit, QStringLiteral("field"));
    auto *combo1 = f.get<QComboBox>("Combo1");

    const QStringList list = steps.split(' ');
    for (const QString &step : list.mid(0, list.size() - 1)) {
        if (step.startsWith(QLatin1String("space:")))
            press(f, qPrintable(step.mid(6)), QStringLiteral("space"));
        else if (step.startsWith(QLatin1String("pick:")))
            pick(f, "Combo1", step.mid(5).toInt());
        else
            click(f, qPrintable(step));
        if (step.endsWith(QLatin1String("Command5")))
            QCOMPARE(colours(f.form), QStringLiteral("bg 0,9,0 text 255,255,255"));
    }
    QTEST(combo1->currentText(), "shown");
    click(f, qPrintable(list.last()));
    QTEST(sliders(f.form), "applied");
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::typedTextIsNeverAdded()
{
    // Shown, active and typed into with the focus, as a user types: only
    // then does a list attach a completer to its text field.
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    click(f, "Command3");
    f.get<QComboBox>("Combo1")->setFocus();
    QVERIFY(f.get<QComboBox>("Combo1")->lineEdit()->hasFocus());
    type(f, "Combo1", "77");
    QTest::keyClick(f.get<QComboBox>("Combo1")->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 0);
    click(f, "Option6");
    type(f, "Combo1", "777");
    QTest::keyClick(f.get<QComboBox>("Combo1")->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 256);
    // What was typed stays what was typed: no completion from the list ("1" to "10").
    f.get<QComboBox>("Combo2")->setFocus();
    QVERIFY(f.get<QComboBox>("Combo2")->lineEdit()->hasFocus());
    type(f, "Combo2", "1");
    QCOMPARE(f.get<QComboBox>("Combo2")->currentText(), QStringLiteral("1"));
    click(f, "Command4");
    QCOMPARE(colours(f.form), QStringLiteral("bg 255,1,0 text 255,255,255"));
}

void TestHandlers::panelHandlersRunInEitherMode()
{
    // The panel's handlers have no guard: with the panel closed, and
    // nyuryoku at some value other than 1, each still runs all its steps,
    // without a beep.
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(99);
    f.form.Option5_Click();
    QCOMPARE(f.get<QComboBox>("Combo1")->count(), 256);
    QCOMPARE(f.get<QComboBox>("Combo1")->itemText(255), QStringLiteral("FF"));
    QCOMPARE(int(f.form.flag), 1);

    f.form.nyuryoku = 2;
    f.form.setOuterHeight(Form1::outerOpen);
    f.form.Command5_Click();
    QCOMPARE(int(f.form.nyuryoku), 0);
    QCOMPARE(f.form.size(), QSize(452, 309));

    f.form.nyuryoku = 2;
    f.form.setOuterHeight(Form1::outerOpen);
    f.get<QComboBox>("Combo2")->setEditText("40");
    f.form.Command4_Click();
    QCOMPARE(colours(f.form), QStringLiteral("bg 0,40,0 text 255,255,255"));
    QCOMPARE(readouts(f.form), QStringLiteral("0 0 28 40 0 0"));
    QCOMPARE(int(f.form.nyuryoku), 0);
    QCOMPARE(f.form.size(), QSize(452, 309));
    QCOMPARE(f.get<QComboBox>("Combo2")->currentText(), QStringLiteral("--"));
    checkPreview(f.form);
    QCOMPARE(f.platform.beeps, 0);
}

void TestHandlers::exit_data()
{
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("endRequests");
    QTest::addColumn<int>("beeps");
    QTest::newRow("No keeps the window") << false << int(IdNo) << 1 << 0 << 0;
    QTest::newRow("Yes ends the program") << false << int(IdYes) << 1 << 1 << 0;
    // The button is disabled then; its handler still guards.
    QTest::newRow("panel open: a beep, no question") << true << int(IdYes) << 0 << 0 << 1;
}

void TestHandlers::exit()
{
    QFETCH(bool, panelOpen);
    QFETCH(int, answer);
    QFETCH(int, boxes);
    Fixture f;
    f.get<QSlider>("Slider1")->setValue(3);
    if (panelOpen)
        click(f, "Command3");
    const QString before = snapshot(f.form);
    f.platform.answers = { answer };
    if (panelOpen)
        f.form.Command2_Click();
    else
        click(f, "Command2");
    QCOMPARE(f.platform.boxes.size(), boxes);
    if (boxes) {
        QCOMPARE(f.platform.boxes[0].prompt, QStringLiteral("終了しますか？"));
        QCOMPARE(f.platform.boxes[0].style, 36);
        QCOMPARE(f.platform.boxes[0].title, QStringLiteral("終了確認"));
    }
    QTEST(f.platform.endRequests, "endRequests");
    QTEST(f.platform.beeps, "beeps");
    // The desktop here only records the end; the window itself stays as it was.
    QCOMPARE(snapshot(f.form), before);
}
QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
