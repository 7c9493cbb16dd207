// The window as a person sees it right after start-up, control by control,
// against the layout as designed (twips, 15 to a pixel).
#include "designtable.h"
#include "kalovin_version.h"
#include "support.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWheelEvent>

using namespace kalovin;
using namespace kalovin::test;

namespace {

using namespace kalovin::design;

// Tells whether the widget class matches the kind in the design table. The widget must have a
// parent, because the Picture case looks at its name.
bool isKind(QWidget *w, Kind k)
{
    switch (k) {
    case Picture:
        // QLabel derives from QFrame, so labels have to be ruled out explicitly; otherwise a label
        // placed directly on the form would pass as a picture area.
        return qobject_cast<QFrame *>(w) && !qobject_cast<QLabel *>(w) && w->parentWidget()->objectName() == "Form1";
    case Label: return qobject_cast<QLabel *>(w);
    case Slider: return qobject_cast<QSlider *>(w);
    case Frame: return qobject_cast<QGroupBox *>(w);
    case Option: return qobject_cast<QRadioButton *>(w);
    case Command: return qobject_cast<QPushButton *>(w);
    // A list that can't be typed into is a failure too, as the number panel relies on free text.
    case Combo: return qobject_cast<QComboBox *>(w) && static_cast<QComboBox *>(w)->isEditable();
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new Kind is added without a case.
    return false;
}

// Reads the visible text through whichever class the widget has. Radio and push buttons share the
// QAbstractButton branch; sliders and plain frames match none and give an empty string, which the
// table's caption must then be as well.
QString captionOf(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return {};
}

// The inner top-left of a container: inside the border of a picture area;
// a frame's and the window's children are placed from their own corner.
QPoint innerOrigin(QWidget *container)
{
    // For Picture1, with its border of 2 pixels, this gives (2, 2). QGroupBox isn't a QFrame, so
    // Frame1 to Frame3 fall through to (0, 0), as does the form.
    if (auto *frame = qobject_cast<QFrame *>(container))
        return frame->contentsRect().topLeft();
    return { 0, 0 };
}

} // namespace

// Apart from icon(), which asks the application, the tests build their own Fixture, so changes to
// one window don't reach the next test. Slots ending in _data feed the slot of the same name,
// which QtTest runs once per row.
class TestDesign : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setupOnce(); }
    void control_data();
    void control();
    void noOtherControls();
    void window();
    void closingEndsTheProgram();
    void overlapsFirstNamedOnTop_data();
    void overlapsFirstNamedOnTop();
    void sliders();
    void previewBorderAsTheStyleDrawsIt();
    void framesShowTheirColourInside_data();
    void framesShowTheirColourInside();
    void sampleTextAsALabelDrawsIt();
    void panelBelowTheClientArea();
    void startupState();
    void colourProcedures_data();
    void colourProcedures();
    void sampleTextRendersJapanese();
    void tabOrder_data();
    void tabOrder();
    void arrowKeysMoveWithinAGroup();
    void panelOutOfTheWindowsTabOrder();
    void panelTakesTheFocus_data();
    void panelTakesTheFocus();
    void enterPressesAFocusedButton_data();
    void enterPressesAFocusedButton();
    void enterAndEscapeElsewhereDoNothing_data();
    void enterAndEscapeElsewhereDoNothing();
    void wheelTurnsOnlyAFocusedList();
    void disabledCaptionsStayReadable();
    void icon();
};

void TestDesign::control_data()
{
    QTest::addColumn<int>("row");
    // Passes just the index, so control() can read the full table entry; the control's name
    // becomes the row name and shows in a failure.
    for (int i = 0; i < int(std::size(rows)); ++i)
        QTest::newRow(rows[i].name) << i;
}

void TestDesign::control()
{
    QFETCH(int, row);
    const Row &r = rows[row];
    Fixture f;
    // Looked up as a plain QWidget and without f.get, which would end the whole run through
    // qFatal. A missing control fails its own row, and one of the wrong class is reported with its
    // class name.
    QWidget *w = f.form.findChild<QWidget *>(QLatin1String(r.name));
    QVERIFY2(w, r.name);
    QVERIFY2(isKind(w, r.kind), w->metaObject()->className());
    QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(r.in));

    // Integer division drops part pixels: 847 twips become 56 pixels, not 56.5.
    const QRect expected(r.left / 15, r.top / 15, r.width / 15, r.height / 15);
    // Qt counts a child's position from the container's outer corner, the design from inside the
    // border. Subtracting the origin turns a child at (2, 2) in Picture1 into the designed (0, 0).
    QCOMPARE(w->geometry().translated(-innerOrigin(w->parentWidget())), expected);
    QCOMPARE(captionOf(w), QString::fromUtf8(r.caption));
    QVERIFY(w->isEnabled());
    QVERIFY(!w->isHidden());

    // The value none marks a colour the design leaves open, so it is skipped here and checked
    // separately below for backgrounds.
    if (r.text != none)
        QCOMPARE(value(w->palette().color(QPalette::WindowText)), r.text);
    if (r.back != none) {
        // Push buttons take their face colour from the Button role, the other kinds from Window.
        // For those the palette alone isn't enough: without autoFillBackground the colour wouldn't
        // be filled in.
        const auto role = r.kind == Command ? QPalette::Button : QPalette::Window;
        QCOMPARE(value(w->palette().color(role)), r.back);
        if (r.kind != Command)
            QVERIFY(w->autoFillBackground());
    }
    if (r.kind == Label && r.back == none)
        QVERIFY2(!w->autoFillBackground(), "the sample text has no background of its own");
    // A button without a designed colour must keep the application's own, so an accidental palette
    // inherited from its container is caught.
    if (r.kind == Command && r.back == none)
        QCOMPARE(w->palette().color(QPalette::Button), QApplication::palette().color(QPalette::Button));

    if (r.kind == Label || r.kind == Picture) {
        // The cast holds because isKind has already accepted the widget as a QLabel or QFrame. An
        // unframed one has frame width 0, so one comparison covers both cases.
        auto *frame = static_cast<QFrame *>(w);
        QCOMPARE(frame->frameWidth() > 0, r.framed);
        if (r.framed)
            QCOMPARE(frame->frameShadow(), QFrame::Sunken);
    }
    if (r.kind == Label) {
        const Qt::Alignment a = static_cast<QLabel *>(w)->alignment();
        // Both flags are checked, so a label that is centred, with neither flag set, fails
        // whichever way r.right stands.
        QCOMPARE(bool(a & Qt::AlignRight), r.right);
        QCOMPARE(bool(a & Qt::AlignLeft), !r.right);
    }
}

// The reverse of control(): that test finds each designed control, this one finds extras. A widget
// with no name adds an empty string and a duplicate name adds a second entry, so either breaks the
// comparison.
void TestDesign::noOtherControls()
{
    Fixture f;
    QStringList named;
    // Direct children only, because composite widgets such as editable combo boxes have inner
    // parts that aren't in the table; the four containers are searched one by one below.
    for (QWidget *w : f.form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        named << w->objectName();
    for (const char *container : { "Picture1", "Frame1", "Frame2", "Frame3" })
        for (QWidget *w : f.get<QWidget>(container)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            named << w->objectName();
    // Child order follows creation and stacking, not the table, so both lists are sorted before
    // comparing.
    named.sort();
    QStringList designed;
    for (const Row &r : rows)
        designed << QString::fromLatin1(r.name);
    designed.sort();
    QCOMPARE(named, designed);
}

void TestDesign::window()
{
    Fixture f;
    QCOMPARE(f.form.objectName(), QStringLiteral("Form1"));
    // The name as designed, and the version that project() gives.
    QCOMPARE(f.form.windowTitle(), QStringLiteral("ＫＡＬＯＶＩＮVer,") + QStringLiteral(KALOVIN_VERSION));
    QCOMPARE(f.form.geometry(), QRect(clientLeft / 15, clientTop / 15, clientWidth / 15, heightClosed / 15));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(f.form.minimumSize(), f.form.maximumSize());
    QCOMPARE(value(f.form.palette().color(QPalette::Window)), 0xC0C0C0);
    QVERIFY(f.form.autoFillBackground());

    const Qt::WindowFlags flags = f.form.windowFlags();
    // The window type is a value inside a mask and not a single bit, so it is masked out and
    // compared whole; the hints below can be tested bit by bit.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

    // No default button and no access keys.
    for (QPushButton *b : f.form.findChildren<QPushButton *>()) {
        QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        // In Qt button text an ampersand marks the next letter as an access key, so its absence
        // shows there is none.
        QVERIFY(!b->text().contains('&'));
    }
}

void TestDesign::closingEndsTheProgram()
{
    // The close box ends the program's loop, with no question and no beep.
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    // Queued with a zero delay so the close happens inside exec(). Closing earlier would happen
    // before the loop runs, and there would be no loop yet to end.
    QTimer::singleShot(0, &f.form, [&] { f.form.close(); });
    // Declared before the timer whose lambda refers to it, so it outlives the timer.
    bool gaveUp = false;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &bound, [&] {
        gaveUp = true;
        QApplication::exit(1);
    });
    // A fallback: if closing doesn't end the loop, the timer ends it after 5000 ms with code 1,
    // and gaveUp tells that case apart instead of leaving the run hanging.
    bound.start(5000);
    const int code = QApplication::exec();
    QVERIFY2(!gaveUp, "the loop still ran 5 s after the window was closed");
    QCOMPARE(code, 0);
    QVERIFY(!f.form.isVisible());
    QVERIFY(f.platform.boxes.isEmpty());
    QCOMPARE(f.platform.beeps, 0);
}

// The points lie where the two rectangles overlap. Twips are cut to pixels in the test: (1020,
// 480) becomes (68, 32) and (5767, 4200) becomes (384, 280).
void TestDesign::overlapsFirstNamedOnTop_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("under");
    QTest::addColumn<QPoint>("point"); // twips, in the container, inside both
    QTest::newRow("Option4 over Option3") << "Option4"
                                          << "Option3" << QPoint(1020, 480);
    QTest::newRow("Option2 over Option1") << "Option2"
                                          << "Option1" << QPoint(847, 480);
    QTest::newRow("Command3 over Command2") << "Command3"
                                            << "Command2" << QPoint(5767, 4200);
}

void TestDesign::overlapsFirstNamedOnTop()
{
    QFETCH(QString, top);
    QFETCH(QString, under);
    QFETCH(QPoint, point);
    Fixture f;
    QWidget *upper = f.form.findChild<QWidget *>(top);
    QWidget *lower = f.form.findChild<QWidget *>(under);
    const QPoint p(point.x() / 15, point.y() / 15);
    // Both checks come first, so that a layout change which ends the overlap fails here rather
    // than making the stacking check below pass for nothing.
    QVERIFY(upper->geometry().contains(p));
    QVERIFY(lower->geometry().contains(p));
    // childAt returns the topmost child at a point in the parent's coordinates, the same system
    // geometry() uses, so no conversion is needed.
    QCOMPARE(upper->parentWidget()->childAt(p), upper);
}

void TestDesign::sliders()
{
    Fixture f;
    for (const char *name : { "Slider1", "Slider2", "Slider3" }) {
        auto *s = f.get<QSlider>(name);
        QCOMPARE(s->orientation(), Qt::Horizontal);
        // The range equals that of a channel, so a slider position can be used as a channel value
        // without scaling.
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), 255);
        QCOMPARE(s->singleStep(), 1);
        // A page step of 8 is half a tick interval of 16, so two page steps move the handle by one
        // tick.
        QCOMPARE(s->pageStep(), 8);
        QCOMPARE(s->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(s->tickInterval(), 16);
        QCOMPARE(s->value(), 0);
        QVERIFY(!s->invertedAppearance());
    }
}

void TestDesign::previewBorderAsTheStyleDrawsIt()
{
    // The preview draws its own border for speed: pixel for pixel what the
    // style draws for a plain sunken panel of the same size and palette.
    Fixture f;
    // Setting the variable doesn't repaint by itself; bcolor() carries it to the preview. It has
    // to run before the palette is copied to the plain panel below.
    f.form.hb1 = 40;
    f.form.bcolor();
    auto *picture = f.get<QFrame>("Picture1");
    QFrame plain;
    // Style, palette, fill and size are all copied, so any pixel that differs comes from the
    // border drawing itself.
    plain.setFrameStyle(picture->frameStyle());
    plain.setPalette(picture->palette());
    plain.setAutoFillBackground(true);
    plain.resize(picture->size());
    const QImage mine = picture->grab().toImage();
    const QImage theirs = plain.grab().toImage();
    QCOMPARE(mine.size(), theirs.size());
    const int fw = picture->frameWidth(), w = mine.width(), h = mine.height();
    QCOMPARE(fw, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < fw || y < fw || x >= w - fw || y >= h - fw)
                QVERIFY2(mine.pixel(x, y) == theirs.pixel(x, y),
                    qPrintable(QStringLiteral("border pixel %1,%2").arg(x).arg(y)));
    // One pixel inside the border, at (3, 3), must show the new background, so the preview's own
    // painting didn't leave out the fill.
    QCOMPARE(mine.pixel(fw + 1, fw + 1), qRgb(40, 0, 0));
}

void TestDesign::sampleTextAsALabelDrawsIt()
{
    // The sample text keeps its layout for speed: pixel for pixel what a
    // plain label with the same text, font, colours and size shows.
    Fixture f;
    f.form.hf1 = 250;
    f.form.hf2 = 120;
    f.form.hf3 = 10;
    f.form.fontcolor();
    auto *sample = f.get<QLabel>("Label1");
    QLabel plain(sample->text());
    plain.setFont(sample->font());
    plain.setAlignment(sample->alignment());
    QPalette p = sample->palette();
    // The sample has no background of its own and shows what lies behind it. The plain label gets
    // a black fill, and the sample a black parent, so the antialiased edges blend with the same
    // colour.
    p.setColor(QPalette::Window, Qt::black);
    plain.setPalette(p);
    plain.setAutoFillBackground(true);
    plain.resize(sample->size());
    QWidget black;
    black.setPalette(p);
    black.setAutoFillBackground(true);
    black.resize(sample->size());
    // Moved onto the black widget so that a grab of the parent includes what shows through. The
    // position is reset because in Picture1 the label had its own offset.
    sample->setParent(&black);
    sample->move(0, 0);
    const QImage mine = black.grab().toImage();
    const QImage theirs = plain.grab().toImage();
    QCOMPARE(mine.size(), theirs.size());
    // Counts pixels in the pure text colour. Two blank images would also be equal, so more than
    // 200 of them must exist for the comparison to mean something.
    int inked = 0;
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x) {
            QVERIFY2(mine.pixel(x, y) == theirs.pixel(x, y), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            inked += mine.pixel(x, y) == qRgb(250, 120, 10);
        }
    QVERIFY2(inked > 200, "the text is drawn in the text colour");
    // Given back before the local black widget is destroyed, since a QWidget deletes its children
    // and the form would lose its label.
    sample->setParent(f.get<QWidget>("Picture1"));
}

void TestDesign::framesShowTheirColourInside_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QPoint>("inside"); // px, in the frame, under no child
    QTest::newRow("Frame2") << "Frame2" << QPoint(104, 44);
    QTest::newRow("Frame1") << "Frame1" << QPoint(176, 44);
    QTest::newRow("Frame3") << "Frame3" << QPoint(400, 66);
}

void TestDesign::framesShowTheirColourInside()
{
    QFETCH(QString, frame);
    QFETCH(QPoint, inside);
    Fixture f;
    auto *box = f.form.findChild<QGroupBox *>(frame);
    // Makes sure the sampled point shows the frame itself; with a child there, the colour would
    // say nothing about it.
    QVERIFY(!box->childAt(inside));
    const QImage image = box->grab().toImage();
    QCOMPARE(QColor(image.pixel(inside)), QColor(0xC0, 0xC0, 0xC0));
    // A second point in the same column, higher up, so that a style which shades part of the
    // frame's inside is noticed; for Frame2 the points are (104, 44) and (104, 30).
    QCOMPARE(QColor(image.pixel(inside.x(), 30)), QColor(0xC0, 0xC0, 0xC0));
}

void TestDesign::panelBelowTheClientArea()
{
    Fixture f;
    auto *panel = f.get<QGroupBox>("Frame3");
    QCOMPARE(f.form.height(), 309);
    // The closed panel isn't hidden, it just lies below the window's lower edge at 309 pixels. Its
    // widgets therefore still count as visible to Qt, which is why focus and Tab order need their
    // own tests.
    QVERIFY2(panel->geometry().top() >= f.form.height(), "no pixel of the panel shows at the design size");
    QVERIFY(!panel->isHidden());

    // setOuterHeight takes a height that includes the window frame, while size() is the client
    // area. Opening grows that from 309 to 392 pixels and leaves the width alone.
    f.form.setOuterHeight(Form1::outerOpen);
    QCOMPARE(f.form.size(), QSize(452, 392));
    QCOMPARE(f.form.minimumSize(), f.form.maximumSize());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The gap under the panel
    // is 105 twips, 7 pixels.
    QCOMPARE(f.form.height() - (panel->geometry().bottom() + 1), 105 / 15);

    f.form.setOuterHeight(Form1::outerClosed);
    QCOMPARE(f.form.size(), QSize(452, 309));
}

void TestDesign::startupState()
{
    Fixture f;
    Form1 &w = f.form;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE((QList<int> { w.hb1, w.hb2, w.hb3, w.hf1, w.hf2, w.hf3 }), (QList<int> { 0, 0, 0, 255, 255, 255 }));
    QVERIFY(w.co.empty() && w.co1.empty() && w.co2.empty());
    QCOMPARE(int(w.nyuryoku), 0);
    QCOMPARE(int(w.flag), 0);
    // Fails at compile time if the variables stop being 16-bit.
    static_assert(std::is_same_v<decltype(w.hb1), std::int16_t> && std::is_same_v<decltype(w.flag), std::int16_t>);

    // The decimal readouts start as "00", which decReadout(0) wouldn't give, so the expected text
    // is written out instead of computed.
    QCOMPARE(readouts(w), QStringLiteral("0 00 0 00 0 00"));
    // Qualified because inside this class the plain name sliders means the test slot, which hides
    // the helper.
    QCOMPARE(test::sliders(w), QStringLiteral("0 0 0"));
    QCOMPARE(previewBackground(w), 0x000000);
    QCOMPARE(previewText(w), 0xFFFFFF);
    QCOMPARE(f.get<QLabel>("Label1")->font().pointSize(), 32);

    QVERIFY(f.get<QRadioButton>("Option1")->isChecked());
    QVERIFY(!f.get<QRadioButton>("Option2")->isChecked());
    QVERIFY(f.get<QRadioButton>("Option3")->isChecked());
    QVERIFY(!f.get<QRadioButton>("Option4")->isChecked());
    // Neither input notation is preselected, and the lists below are still empty. Code behind the
    // panel has to cope with that state, as tst_typedinput.cpp does in its first rounds.
    QVERIFY(!f.get<QRadioButton>("Option5")->isChecked());
    QVERIFY(!f.get<QRadioButton>("Option6")->isChecked());
    for (const char *name : { "Combo1", "Combo2", "Combo3" }) {
        QCOMPARE(f.get<QComboBox>(name)->currentText(), QStringLiteral("--"));
        QCOMPARE(f.get<QComboBox>(name)->count(), 0);
    }
    QCOMPARE(f.platform.beeps, 0);
    QVERIFY(f.platform.boxes.isEmpty());
}

// Colours are 0x00BBGGRR with red lowest: 255, 128, 0 gives 255 + 256 * 128 = 33023 = 0x0080FF.
// The rows with unequal channels would expose swapped red and blue.
void TestDesign::colourProcedures_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("colour");
    QTest::newRow("orange") << QList<int> { 255, 128, 0 } << 0x0080FF;
    QTest::newRow("blue") << QList<int> { 0, 0, 255 } << 0xFF0000;
    QTest::newRow("white") << QList<int> { 255, 255, 255 } << 0xFFFFFF;
    QTest::newRow("dark") << QList<int> { 1, 2, 3 } << 0x030201;
}

void TestDesign::colourProcedures()
{
    QFETCH(QList<int>, channels);
    QFETCH(int, colour);
    Fixture f;
    Form1 &w = f.form;
    w.hb1 = std::int16_t(channels[0]);
    w.hb2 = std::int16_t(channels[1]);
    w.hb3 = std::int16_t(channels[2]);
    w.bcolor();
    QCOMPARE(previewBackground(w), colour);
    // bcolor() must leave the text at its initial white; the matching check after fontcolor()
    // covers the other direction.
    QCOMPARE(previewText(w), 0xFFFFFF);

    // The channels go in reverse order, so for uneven colours the text differs from the
    // background. For orange the text becomes 0, 128, 255, which is 0xFF8000.
    w.hf1 = std::int16_t(channels[2]);
    w.hf2 = std::int16_t(channels[1]);
    w.hf3 = std::int16_t(channels[0]);
    w.fontcolor();
    QCOMPARE(previewText(w), channels[2] + 256 * channels[1] + 65536 * channels[0]);
    QCOMPARE(previewBackground(w), colour);
    // Neither touches a variable or a readout.
    QCOMPARE(readouts(w), QStringLiteral("0 00 0 00 0 00"));
}

void TestDesign::sampleTextRendersJapanese()
{
    // Every caption's characters exist in the font the window draws it with:
    // no boxes for missing glyphs.
    Fixture f;
    // Takes in unnamed inner widgets too. Those without a caption give an empty string and pass
    // without a check.
    for (QWidget *w : f.form.findChildren<QWidget *>()) {
        const QString text = captionOf(w);
        const QFontMetrics metrics(w->font());
        // Steps through UTF-16 units, so this suits captions within the Basic Multilingual Plane;
        // half of a surrogate pair would be looked up as a character of its own.
        for (QChar c : text)
            QVERIFY2(metrics.inFontUcs4(c.unicode()), qPrintable(w->objectName() + ": " + QString(c)));
    }
    QVERIFY(QFontMetrics(f.form.font()).inFontUcs4(U'色'));
}

// Each list names its first stop again at the end, which proves that the ring closes. An option
// group appears once, under its checked option, so the second row differs only in its first and
// last names.
void TestDesign::tabOrder_data()
{
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<bool>("option4");
    QTest::addColumn<QStringList>("forwards");
    QTest::newRow("design state") << false << false
                                  << QStringList { "Option3", "Command1", "Option1", "Command2", "Command3", "Slider1",
                                         "Slider2", "Slider3", "Option3" };
    QTest::newRow("second notation selected") << false << true
                                              << QStringList { "Option4", "Command1", "Option1", "Command2", "Command3",
                                                     "Slider1", "Slider2", "Slider3", "Option4" };
    // While the panel is open Tab goes round its own controls alone: the
    // two options as one stop, the lists, Done, Cansel.
    QTest::newRow("panel open") << true << false
                                << QStringList { "Option5", "Combo1", "Combo2", "Combo3", "Command4", "Command5",
                                       "Option5" };
}

void TestDesign::tabOrder()
{
    QFETCH(bool, panelOpen);
    QFETCH(bool, option4);
    QFETCH(QStringList, forwards);
    Fixture f;
    f.form.show();
    // Waits for activation and not just exposure, since QApplication::focusWidget() is null until
    // the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QCOMPARE(QApplication::focusWidget(), f.get<QWidget>("Option3"));
    if (option4)
        QTest::mouseClick(f.get<QRadioButton>("Option4"), Qt::LeftButton);
    if (panelOpen)
        QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
    // Gives each row the same defined start, whatever the mouse clicks above did to the focus.
    f.get<QWidget>(qPrintable(forwards.first()))->setFocus(Qt::OtherFocusReason);

    QStringList seen { QApplication::focusWidget()->objectName() };
    for (int i = 1; i < forwards.size(); ++i) {
        // The key goes to whichever widget has the focus at that moment, so it is asked for anew
        // at each step. Nine names take eight presses.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, forwards);

    // Starts where the forward walk ended, which is the first stop again. Reversing the names seen
    // then gives the forward list, if Shift+Tab takes the same path.
    QStringList back { QApplication::focusWidget()->objectName() };
    for (int i = 1; i < forwards.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back << QApplication::focusWidget()->objectName();
    }
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, forwards);
}

void TestDesign::arrowKeysMoveWithinAGroup()
{
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    auto *option3 = f.get<QRadioButton>("Option3");
    auto *option4 = f.get<QRadioButton>("Option4");
    QCOMPARE(QApplication::focusWidget(), option3);
    // One arrow key has to do both things: move the focus and select the option it lands on.
    QTest::keyClick(option3, Qt::Key_Right);
    QVERIFY(option4->isChecked());
    QCOMPARE(QApplication::focusWidget(), option4);
    // The group is still one stop, now on the selected option.
    QTest::keyClick(option4, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), option4);
}

void TestDesign::panelOutOfTheWindowsTabOrder()
{
    Fixture f;
    // A click on the panel's options and buttons leaves the focus where it
    // was; the lists take it, to be typed into.
    for (const char *name : { "Option5", "Option6", "Command4", "Command5", "Frame3" })
        QVERIFY2(!(f.get<QWidget>(name)->focusPolicy() & Qt::ClickFocus), name);
    QVERIFY(f.get<QComboBox>("Combo1")->focusPolicy() & Qt::ClickFocus);
    // Display widgets and group frames must not be stops, or Tab would seem to do nothing on them.
    for (const char *name : { "Picture1", "Label1", "Label5", "Frame1", "Frame2" })
        QVERIFY2(!(f.get<QWidget>(name)->focusPolicy() & Qt::TabFocus), name);

    // With the panel closed no Tab or Shift+Tab lands in it, from any stop.
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QWidget *panel = f.get<QWidget>("Frame3");
    for (Qt::Key key : { Qt::Key_Tab, Qt::Key_Backtab }) {
        // Twenty presses are more than two full rounds of the eight stops listed in tabOrder_data,
        // in each direction.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QVERIFY2(!panel->isAncestorOf(QApplication::focusWidget()),
                qPrintable(QApplication::focusWidget()->objectName()));
        }
    }
}

// How the panel is opened and closed: with the mouse, or with Enter or
// Space on the focused button.
enum class Press { Click, Space, Enter };

// The keys act on the focused button, so the keyboard cases set the focus first. The mouse case
// leaves it alone, as a click on the panel's buttons isn't meant to move it.
void pressButton(QPushButton *button, Press how)
{
    if (how == Press::Click) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, how == Press::Space ? Qt::Key_Space : Qt::Key_Return);
}

void TestDesign::panelTakesTheFocus_data()
{
    // The enum travels through the data table as an int and is turned back with Press(how).
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("closer");
    QTest::addColumn<bool>("option6");
    QTest::newRow("click, Done") << int(Press::Click) << "Command4" << false;
    QTest::newRow("click, Cansel") << int(Press::Click) << "Command5" << false;
    QTest::newRow("Space, Done") << int(Press::Space) << "Command4" << false;
    QTest::newRow("Enter, Cansel") << int(Press::Enter) << "Command5" << false;
    QTest::newRow("Enter, Done, 256 selected") << int(Press::Enter) << "Command4" << true;
}

void TestDesign::panelTakesTheFocus()
{
    QFETCH(int, how);
    QFETCH(QString, closer);
    QFETCH(bool, option6);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    auto *command3 = f.get<QPushButton>("Command3");
    // Opens the panel, picks the decimal notation and leaves by Command5, so the opening under
    // test meets an existing selection; this relies on the selection surviving that way out.
    if (option6) {
        // Selected in an earlier opening: the group's stop is then on it.
        QTest::mouseClick(command3, Qt::LeftButton);
        QTest::mouseClick(f.get<QRadioButton>("Option6"), Qt::LeftButton);
        QTest::mouseClick(f.get<QPushButton>("Command5"), Qt::LeftButton);
    }

    // Opening: the focus on the option group, the panel's first stop.
    pressButton(command3, Press(how));
    QCOMPARE(f.form.nyuryoku, std::int16_t(1));
    // The group's stop is its checked option, or Option5 when neither is checked yet.
    const char *first = option6 ? "Option6" : "Option5";
    QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(first));

    // Closing, with the key on the button reached by Tab: the focus goes back
    // to 数値入力.
    auto *button = f.get<QPushButton>(qPrintable(closer));
    if (Press(how) == Press::Click) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        // Ends because Command4 and Command5 are both stops in the ring that Tab follows in the
        // open panel; taking a closer from outside the panel would keep it looping.
        while (QApplication::focusWidget() != button)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(button, Press(how) == Press::Space ? Qt::Key_Space : Qt::Key_Return);
    }
    QCOMPARE(f.form.nyuryoku, std::int16_t(0));
    // The constant is an outer height in twips. Taking off the frame allowance and converting
    // gives the client height, the 309 pixels that panelBelowTheClientArea expects.
    QCOMPARE(f.form.height(), px(Form1::outerClosed - Form1::frameAllowance));
    QCOMPARE(QApplication::focusWidget(), command3);
}

void TestDesign::enterPressesAFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("presses");
    // The main and the keypad Enter have different key codes, and the keypad one carries its own
    // modifier, so a check for "no modifiers" alone would wrongly reject it. Ctrl+Enter must not
    // count as Enter.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
}

void TestDesign::enterPressesAFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, presses);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    // No button is the window's default, so nothing but the focus decides.
    for (auto *button : f.form.findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));

    // 実行 asks its question once; 終了 asks its own.
    for (const char *name : { "Command1", "Command2" }) {
        // Forgets what the previous button recorded, so that the box count below belongs to this
        // key press alone.
        f.platform.clear();
        auto *button = f.get<QPushButton>(name);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.platform.boxes.size(), presses ? 1 : 0);
    }
    // A held Enter presses once, as a held Space does.
    if (key == Qt::Key_Return && presses) {
        f.platform.clear();
        auto *button = f.get<QPushButton>("Command1");
        // The last argument marks the event as an auto-repeat. QTest::keyClick sends a fresh
        // press, so the repeat is built by hand and sent straight to the button.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(button, &held);
        QCOMPARE(f.platform.boxes.size(), 0);
    }
    // Done, reached by Tab in the open panel.
    QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
    auto *done = f.get<QPushButton>("Command4");
    // Opening by mouse put the focus on the option group, so it has to be moved to "Done" before
    // the key is sent.
    done->setFocus(Qt::TabFocusReason);
    QTest::keyClick(done, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Pressing "Done" closes the panel and sets this to 0; with a key that doesn't press, the
    // panel stays open and it remains 1.
    QCOMPARE(f.form.nyuryoku, std::int16_t(presses ? 0 : 1));
}

void TestDesign::enterAndEscapeElsewhereDoNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("panelOpen");
    for (const char *name : { "Option3", "Option1", "Slider2" }) {
        for (int key : { int(Qt::Key_Return), int(Qt::Key_Escape) })
            QTest::addRow("%s %s", name, key == Qt::Key_Return ? "Enter" : "Escape") << QString(name) << false;
    }
    // With the panel open, a control in it and one outside it must both ignore the keys; Slider1
    // belongs to the main part of the window.
    for (const char *name : { "Option5", "Combo2", "Slider1" })
        QTest::addRow("%s in the panel", name) << QString(name) << true;
}

void TestDesign::enterAndEscapeElsewhereDoNothing()
{
    QFETCH(QString, control);
    QFETCH(bool, panelOpen);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    if (panelOpen)
        QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
    QWidget *w = f.get<QWidget>(qPrintable(control));
    w->setFocus(Qt::TabFocusReason);
    // Taken after the focus is set, so that only effects of the keys can show. It covers
    // variables, readouts, sliders, preview, size and the state of each named widget.
    const QString before = snapshot(f.form);
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape })
        QTest::keyClick(w, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(snapshot(f.form), before);
    // Boxes, beeps and the focus aren't part of the snapshot, so they are checked on their own.
    QVERIFY(f.platform.boxes.isEmpty());
    QCOMPARE(f.platform.beeps, 0);
    QCOMPARE(QApplication::focusWidget(), w);
}

void TestDesign::wheelTurnsOnlyAFocusedList()
{
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
    // Choosing the decimal notation fills the lists, which setCurrentIndex needs. Entries run from
    // 0, so index 10 carries the text "10".
    QTest::mouseClick(f.get<QRadioButton>("Option6"), Qt::LeftButton);
    auto *list = f.get<QComboBox>("Combo2");
    list->setCurrentIndex(10);
    // One notch down over the widget, passed on to its parents until one
    // takes it, as the application does with a wheel event from the desktop.
    auto wheel = [&](QWidget *target) {
        // Stops before the window itself. For the text field this reaches the list as the next
        // parent, so a field that ignores the event can't hide a list that takes it.
        for (QWidget *w = target; w && !w->isWindow(); w = w->parentWidget()) {
            const QPoint at = w->mapFromGlobal(target->mapToGlobal(target->rect().center()));
            // The angle delta counts eighths of a degree; -120 is 15 degrees towards the user, the
            // usual single notch.
            QWheelEvent down(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            // Event objects start out as accepted, so the flag is cleared to make isAccepted()
            // below tell something.
            down.setAccepted(false);
            if (QApplication::sendEvent(w, &down) && down.isAccepted())
                return;
        }
    };
    // Over the list and over its text field, the focus on the option group.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option5"));
    wheel(list);
    wheel(list->lineEdit());
    QCOMPARE(list->currentIndex(), 10);
    QCOMPARE(list->currentText(), QStringLiteral("10"));
    // Focused, by Tab or by a click on its text, it turns as lists do.
    list->setFocus(Qt::TabFocusReason);
    wheel(list);
    QCOMPARE(list->currentIndex(), 11);
    // Takes the focus off the list again, so that it is the click on the text field that gives it
    // back. The index then goes from 11 to 12.
    f.get<QWidget>("Option5")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
    wheel(list->lineEdit());
    QCOMPARE(list->currentIndex(), 12);
}

void TestDesign::disabledCaptionsStayReadable()
{
    Fixture f;
    // Opening the panel is what disables the five controls listed below.
    QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
    for (const char *name : { "Option1", "Option2", "Command1", "Command2", "Command3" }) {
        QWidget *w = f.get<QWidget>(name);
        QVERIFY(!w->isEnabled());
        const QPalette &p = w->palette();
        // Uses the widget's own background role, since options and push buttons are drawn on
        // different palette colours.
        const int back = qGray(p.color(QPalette::Disabled, w->backgroundRole()).rgb());
        // Both text roles are checked, so the result doesn't depend on which one a style picks for
        // a disabled caption.
        for (auto role : { QPalette::WindowText, QPalette::ButtonText }) {
            const int text = qGray(p.color(QPalette::Disabled, role).rgb());
            // On a background of C0C0C0, grey 192, the text has to be 144 or darker, or 240 or
            // lighter.
            QVERIFY2(std::abs(back - text) >= 48,
                qPrintable(QStringLiteral("%1: grey %2 on %3").arg(name).arg(text).arg(back)));
        }
    }
}

void TestDesign::icon()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Both sizes must be present as images of their own, so that neither has to be scaled from the
    // other.
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    for (int size : { 16, 32 }) {
        const QImage image = icon.pixmap(size).toImage();
        // QIcon can return a smaller pixmap than asked for, so the size is confirmed before the
        // pixels are read.
        QCOMPARE(image.size(), QSize(size, size));
        // QRgb includes alpha, so transparent pixels count as a colour of their own within the 16.
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() <= 16, "16 colours at the most");
    }
}

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
