// The real program on a real X display, driven from outside as a person
// drives it: pointer and keys through XTEST, the screen read back pixel by
// pixel, message boxes found by their titles and answered with keys, the
// clipboard read by another program, bells heard through XKB.
//
// Each scenario gets its own Xvfb and its own kalovin (session.h). On a
// failure the screen and the program's output are saved under
// e2e-artifacts/ in the build directory.
#include "checks.h"
#include "scenarios.h"
#include "session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace e2e;

class E2e : public QObject {
    Q_OBJECT
    // Labels beyond e2e (scenarios.h).
    Q_CLASSINFO("designState", "wm wine")
    Q_CLASSINFO("sliders", "wine")
    Q_CLASSINFO("targets", "wine")
    Q_CLASSINFO("copies", "wine")
    Q_CLASSINFO("panel", "wm wine")
    Q_CLASSINFO("tabOrder", "wm wine")
    Q_CLASSINFO("exitQuestion", "wm wine")
    Q_CLASSINFO("keyboard", "wm wine")
    Q_CLASSINFO("windowManager", "wm")
    Q_CLASSINFO("optionArrows", "wm")

private slots:
    void init();
    void cleanup();

    void designState_data();
    void designState();
    void sliders();
    void targets();
    void copies();
    void panel();
    void tabOrder();
    void exitQuestion();
    void keyboard();
    void windowManager();
    void optionArrows();

private:
    QString begin(int scale = 1)
    {
        s = std::make_unique<Session>();
        return s->start(scale);
    }

    std::unique_ptr<Session> s;
};

void E2e::init() { s.reset(); }

void E2e::cleanup()
{
    if (s && QTest::currentTestFailed()) {
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (!WindowManager::chosen().isEmpty())
            name.prepend(WindowManager::chosen() + QLatin1Char('-'));
        if (QTest::currentDataTag())
            name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
        const QString dir = artifactsDir(name);
        if (!s->desk.display().isEmpty())
            s->desk.screenshot(QDir(dir).filePath(QStringLiteral("screen.png")));
        s->app.stop();
        for (const char *file : { "kalovin.log", "xvfb.log", "wm.log", "dbus.log" }) {
            const QString to = QDir(dir).filePath(QLatin1String(file));
            QFile::remove(to);
            QFile::copy(s->work.filePath(QLatin1String(file)), to);
        }
        qWarning("e2e: screenshot and program output saved in %s", qPrintable(dir));
    }
    s.reset();
}

void E2e::designState_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("96dpi") << 1;
    QTest::newRow("scale2") << 2;
}

void E2e::designState()
{
    QFETCH(int, scale);
    CHECK(begin(scale));
    Desktop &d = s->desk;
    const WindowId w = s->window;

    // Geometry: the client area's top-left and size, 15 twips a pixel.
    const QRect client = d.clientGeometry(w);
    QCOMPARE(client.topLeft(), QPoint(px(clientLeft), px(clientTop)) * scale);
    QCOMPARE(client.size(), QSize(px(clientWidth), px(heightClosed)) * scale);
    QCOMPARE(client.size(), QSize(452, 309) * scale);

    // Fixed size, no task-bar button, no minimise or maximise.
    QSize min, max;
    QVERIFY2(d.sizeHints(w, &min, &max), "WM_NORMAL_HINTS give no minimum and maximum size");
    QCOMPARE(min, client.size());
    QCOMPARE(max, client.size());
    QVERIFY2(d.atoms(w, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
        qPrintable(d.atoms(w, "_NET_WM_STATE").join(' ')));
    const std::vector<long> motif = d.cardinals(w, "_MOTIF_WM_HINTS");
    QVERIFY2(motif.size() >= 3, "no _MOTIF_WM_HINTS");
    enum {
        Functions = 1,
        Decorations = 2,
        All = 1,
        FuncMinimize = 8,
        FuncMaximize = 16,
        DecorMinimize = 32,
        DecorMaximize = 64
    };
    QVERIFY((motif[0] & Functions) && !(motif[1] & All) && !(motif[1] & (FuncMinimize | FuncMaximize)));
    QVERIFY((motif[0] & Decorations) && !(motif[2] & All) && !(motif[2] & (DecorMinimize | DecorMaximize)));

    // The window's grey wherever the table puts no control.
    const Shot whole = d.grab(client);
    QList<QRect> covered;
    for (const Place &p : places) {
        if (QLatin1String(p.in) == QLatin1String("Form1"))
            covered << s->rect(p.name);
    }
    int offGrey = 0;
    QPoint firstOff;
    for (int y = client.top(); y <= client.bottom(); ++y) {
        for (int x = client.left(); x <= client.right(); ++x) {
            const QPoint p(x, y);
            if (std::any_of(covered.begin(), covered.end(), [&](const QRect &r) { return r.contains(p); }))
                continue;
            if (whole.at(p) != grey && offGrey++ == 0)
                firstOff = p - client.topLeft();
        }
    }
    const QString offGreyMessage = QStringLiteral("%1 pixels outside every control are not the window's grey, "
                                                  "the first at %2,%3")
                                       .arg(offGrey)
                                       .arg(firstOff.x())
                                       .arg(firstOff.y());
    QVERIFY2(offGrey == 0, qPrintable(offGreyMessage));
    // Nothing of the window below its bottom edge: the numeric input panel is out of view.
    // (A window manager's frame, if any, has its bottom border there first.)
    const std::vector<long> frame = d.cardinals(w, "_NET_FRAME_EXTENTS");
    const int border = frame.size() == 4 ? int(frame[3]) : 0;
    const Shot below = d.grab(QRect(client.left(), client.bottom() + 1 + border, client.width(), 8 * scale));
    QCOMPARE(below.count(black), int(below.pixels.size()));

    // The preview: a sunken border exactly on the table's rectangle, black
    // inside, with the white sample text only inside its label. The border
    // is two pixels of the design size; at a scale factor Qt may draw its
    // lines thinner, so only its outer two screen pixels are held to it.
    const QRect picture = s->rect("Picture1");
    const Shot preview = d.grab(picture);
    const QRect ring = picture.adjusted(2, 2, -2, -2);
    const int inset = pictureBorder * scale;
    const QRect inside = picture.adjusted(inset, inset, -inset, -inset);
    const QRect label = s->rect("Label1");
    int textInside = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        for (int x = picture.left(); x <= picture.right(); ++x) {
            const QPoint p(x, y);
            const Rgb c = preview.at(p);
            const QString where = QStringLiteral("%1,%2 is %3").arg(x - client.x()).arg(y - client.y()).arg(hex(c));
            if (!ring.contains(p))
                QVERIFY2(c != black && c != grey, qPrintable("the preview's border: " + where));
            else if (inside.contains(p) && !label.contains(p))
                QVERIFY2(c == black, qPrintable("the preview outside the sample text: " + where));
            textInside += inside.contains(p) && c == white;
        }
    }
    CHECK(s->expectText(white));
    QCOMPARE(textInside, d.grab(label).count(white));

    // The channel captions, in red, green (0,192,0) and blue on white.
    CHECK(eventually([&] { return checkCaption(*s, "Label2", red); }));
    CHECK(eventually([&] { return checkCaption(*s, "Label3", green); }));
    CHECK(eventually([&] { return checkCaption(*s, "Label4", blue); }));
    // The six readouts: white, framed.
    for (const char *readout : { "Label5", "Label6", "Label7", "Label8", "Label9", "Label10" })
        CHECK(eventually([&] { return checkSunkenWhite(*s, readout); }));
    // Each slider's thumb stands at the left end of the slider's place.
    for (const char *slider : { "Slider1", "Slider2", "Slider3" }) {
        const Rgb thumb = d.pixel(s->thumbAt(slider, 0));
        const Rgb track = d.pixel(s->thumbAt(slider, 255));
        const QString message = QStringLiteral("%1: %2 at its left end, %3 at its right end")
                                    .arg(QLatin1String(slider), hex(thumb), hex(track));
        QVERIFY2((thumb & 0xFF) > 0xE8 && (track & 0xFF) < 0xE8, qPrintable(message));
    }
    for (const char *button : { "Command1", "Command2", "Command3" })
        CHECK(eventually([&] { return checkButton(*s, button); }));
    // The option buttons sit on the window's grey.
    for (const char *option : { "Option1", "Option2", "Option3", "Option4" }) {
        const Shot shot = s->grab(option);
        const QString message = QStringLiteral("%1's background is %2, not the window's grey")
                                    .arg(QLatin1String(option), hex(shot.at(s->at(option, 1, 1))));
        QVERIFY2(shot.count(grey) * 3 >= int(shot.pixels.size()), qPrintable(message));
    }
}

void E2e::sliders()
{
    CHECK(begin());
    Desktop &d = s->desk;
    // At start every row reads "0" and "00".
    QVERIFY(waitUntil([&] {
        return s->grab("Label7").pixels == s->grab("Label5").pixels
            && s->grab("Label10").pixels == s->grab("Label6").pixels;
    }));
    const Shot hex0 = s->grab("Label5"), dec00 = s->grab("Label6");

    // A real drag of the red thumb, half the slider's length to the right.
    const QPoint grip = s->thumbAt("Slider1", 0);
    const int travel = px(place("Slider1").width) - 15;
    d.move(grip);
    d.press();
    for (int step = 1; step <= 10; ++step) {
        d.move(grip + QPoint(travel * step / 20, 0));
        if (step == 2)
            QVERIFY2(waitUntil([&] { return s->preview() != black; }), "the preview did not follow the drag");
    }
    CHECK(s->expectChange("Label5", hex0));
    d.release();
    QVERIFY2(waitUntil([&] {
        const int r = int(s->preview() >> 16);
        return r >= 120 && r <= 135 && (s->preview() & 0xFFFF) == 0;
    }),
        qPrintable("half-way is " + hex(s->preview())));
    QVERIFY(waitUntil([&] { return !(s->grab("Label6") == dec00); }));

    // Beyond the right end the slider stops at 255, beyond the left at 0.
    const QPoint half = grip + QPoint(travel / 2, 0);
    d.move(half);
    d.press();
    d.move(half + QPoint(travel, 0));
    CHECK(s->expectPreview(rgb(255, 0, 0)));
    d.move(half - QPoint(2 * travel, 0));
    CHECK(s->expectPreview(black));
    d.release();
    // Back at 0 the readouts are "0" and "0".
    QVERIFY(waitUntil([&] { return s->grab("Label5").pixels == hex0.pixels; }));
    QVERIFY(waitUntil([&] { return s->grab("Label6").pixels == hex0.pixels; }));

    // A click on the track beside the thumb: one large step of 8.
    d.click(s->at("Slider1", 250, 5));
    CHECK(s->expectPreview(rgb(8, 0, 0)));
    d.click(s->at("Slider1", 250, 5));
    CHECK(s->expectPreview(rgb(16, 0, 0)));

    // Keys on the focused slider: arrows 1, Page Up and Page Down 8.
    s->keys("Right");
    CHECK(s->expectPreview(rgb(17, 0, 0)));
    s->keys("Left");
    CHECK(s->expectPreview(rgb(16, 0, 0)));
    s->keys("Page_Up");
    QVERIFY2(waitUntil([&] { return s->preview() == rgb(24, 0, 0) || s->preview() == rgb(8, 0, 0); }),
        qPrintable("Page Up gives " + hex(s->preview())));
    s->keys("Page_Down");
    CHECK(s->expectPreview(rgb(16, 0, 0)));
    s->keys("Page_Down");
    QVERIFY2(waitUntil([&] { return s->preview() == rgb(24, 0, 0) || s->preview() == rgb(8, 0, 0); }),
        qPrintable("Page Down gives " + hex(s->preview())));
    s->keys("Page_Up");
    CHECK(s->expectPreview(rgb(16, 0, 0)));
    // The ends: 255 and 0 stay, as the next step back shows.
    s->keys("End");
    CHECK(s->expectPreview(rgb(255, 0, 0)));
    s->keys("Right");
    s->keys("Left");
    CHECK(s->expectPreview(rgb(254, 0, 0)));
    s->keys("Home");
    CHECK(s->expectPreview(black));
    s->keys("Left");
    s->keys("Right");
    CHECK(s->expectPreview(rgb(1, 0, 0)));

    // Green and blue, each on its own channel; the others stay.
    s->focusSlider("Slider2", 0);
    s->keys("End");
    CHECK(s->expectPreview(rgb(1, 255, 0)));
    s->focusSlider("Slider3", 0);
    s->keys("End");
    CHECK(s->expectPreview(rgb(1, 255, 255)));
    s->keys("Left", 2);
    CHECK(s->expectPreview(rgb(1, 255, 253)));
    // Readouts: green at 255 and blue at 253 differ, red at 1 differs from 0.
    QVERIFY(waitUntil([&] { return !(s->grab("Label7").pixels == s->grab("Label9").pixels); }));
    s->keys("Right", 2);
    CHECK(s->expectPreview(rgb(1, 255, 255)));
    QVERIFY(waitUntil([&] { return s->grab("Label7").pixels == s->grab("Label9").pixels; }));
    QVERIFY(waitUntil([&] { return s->grab("Label8").pixels == s->grab("Label10").pixels; }));
    QVERIFY(!(s->grab("Label5").pixels == hex0.pixels));
    CHECK(s->expectText(white));
}

void E2e::targets()
{
    CHECK(begin());
    // Background (0, 0, 200).
    s->focusSlider("Slider3", 0);
    s->keys("End");
    s->keys("Left", 55);
    const Rgb background = rgb(0, 0, 200);
    CHECK(s->expectPreview(background));
    const Shot blueReadout = s->grab("Label9");

    // "文字": the sliders and readouts go to the text colour (255, 255, 255);
    // the preview stays.
    s->clickOption("Option2");
    QVERIFY(waitUntil([&] { return s->grab("Label9").pixels == s->grab("Label5").pixels; }));
    QVERIFY(waitUntil([&] { return s->grab("Label7").pixels == s->grab("Label5").pixels; }));
    QCOMPARE(hex(s->preview()), hex(background));
    // Red of the text to 0: the text turns cyan, the background stays.
    s->focusSlider("Slider1", 255);
    s->keys("Home");
    CHECK(s->expectText(rgb(0, 255, 255)));
    QCOMPARE(hex(s->preview()), hex(background));

    // "背景" again: the sliders come back to the background's channels.
    s->clickOption("Option1");
    QVERIFY(waitUntil([&] { return s->grab("Label9").pixels == blueReadout.pixels; }));
    s->focusSlider("Slider1", 0);
    s->keys("Right");
    CHECK(s->expectPreview(background | 0x010000));
    CHECK(s->expectText(rgb(0, 255, 255)));
    // And "文字" once more finds the text colour as it was left.
    s->clickOption("Option2");
    s->focusSlider("Slider2", 255);
    s->keys("Left");
    CHECK(s->expectText(rgb(0, 254, 255)));
    QCOMPARE(hex(s->preview()), hex(background | 0x010000));
}

void E2e::copies()
{
    CHECK(begin());
    Desktop &d = s->desk;
    // Background (255, 128, 5).
    s->focusSlider("Slider1", 0);
    s->keys("End");
    s->focusSlider("Slider2", 0);
    s->keys("Right", 128);
    s->focusSlider("Slider3", 0);
    s->keys("Right", 5);
    CHECK(s->expectPreview(rgb(255, 128, 5)));

    auto copy = [&](std::initializer_list<const char *> answer) -> QString {
        d.click(s->centre("Command1"));
        if (!s->waitBox(copyTitle))
            return QStringLiteral("no box titled %1 after a click on 実行").arg(copyTitle);
        for (const char *key : answer)
            s->keys(key);
        return s->expectBoxGone(copyTitle);
    };

    // "ＲＧＢ" with "背景", answered OK (Enter on the default button).
    QVERIFY(d.setClipboard(QStringLiteral("held before")));
    CHECK(copy({ "Return" }));
    CHECK(s->expectClipboard(QStringLiteral("#FF8005")));

    // "２５６色" with "背景".
    s->clickOption("Option4");
    CHECK(copy({ "Return" }));
    CHECK(s->expectClipboard(QStringLiteral("255 , 128 , 05")));

    // Cancel (Tab to it, Space) leaves the clipboard alone. The click on
    // "ＲＧＢ" after it shows the program has gone on past the answer.
    QVERIFY(d.setClipboard(QStringLiteral("held before")));
    CHECK(s->expectClipboard(QStringLiteral("held before")));
    CHECK(copy({ "Tab", "space" }));
    const Shot option3 = s->grab("Option3");
    s->clickOption("Option3");
    CHECK(s->expectChange("Option3", option3));
    CHECK(s->expectClipboard(QStringLiteral("held before")));

    // The text colour to (0, 0, 255), then both notations.
    s->clickOption("Option2");
    s->focusSlider("Slider1", 255);
    s->keys("Home");
    s->focusSlider("Slider2", 255);
    s->keys("Home");
    CHECK(s->expectText(rgb(0, 0, 255)));
    CHECK(s->expectPreview(rgb(255, 128, 5)));
    CHECK(copy({ "Return" }));
    CHECK(s->expectClipboard(QStringLiteral("#0000FF")));
    s->clickOption("Option4");
    CHECK(copy({ "Return" }));
    CHECK(s->expectClipboard(QStringLiteral("00 , 00 , 255")));
}

void E2e::panel()
{
    CHECK(begin());
    Desktop &d = s->desk;
    const int open = px(heightOpen), closed = px(heightClosed);
    auto openPanel = [&]() -> QString {
        d.click(s->centre("Command3"));
        return s->expectClientHeight(open);
    };

    // "数値入力" unfolds the window to show the whole panel, captions in
    // their channels' colours, and grey below the panel's frame.
    CHECK(openPanel());
    CHECK(eventually([&] { return checkCaption(*s, "Label11", red); }));
    CHECK(eventually([&] { return checkCaption(*s, "Label12", green); }));
    CHECK(eventually([&] { return checkCaption(*s, "Label13", blue); }));
    for (const char *button : { "Command4", "Command5" })
        CHECK(eventually([&] { return checkButton(*s, button); }));
    const QRect frame3 = s->rect("Frame3");
    const QRect margin(s->origin.x(), frame3.bottom() + 1, px(clientWidth), s->origin.y() + open - frame3.bottom() - 1);
    QVERIFY2(waitUntil([&] { return d.grab(margin).count(grey) == margin.width() * margin.height(); }),
        "the strip below the panel is not all grey");

    // Input mode: each guarded event rings the bell once and does nothing else.
    const int bells = d.bells();
    s->focusSlider("Slider1", 0);
    s->keys("Right");
    QVERIFY2(waitUntil([&] { return d.bells() == bells + 1; }), "a key on a slider did not ring");
    d.click(s->at("Slider2", 250, 5)); // a page step on the track
    QVERIFY2(waitUntil([&] { return d.bells() == bells + 2; }), "a click on a slider's track did not ring");
    s->clickOption("Option4");
    QVERIFY2(waitUntil([&] { return d.bells() == bells + 3; }), "２５６色 did not ring");
    s->clickOption("Option3");
    QVERIFY2(waitUntil([&] { return d.bells() == bells + 4; }), "ＲＧＢ did not ring");
    // The disabled controls do not react at all: no bell, no question.
    for (const char *control : { "Option2", "Option1", "Command1", "Command2", "Command3" })
        d.click(control[0] == 'O' ? s->at(control, 8, 8) : s->centre(control));
    // The fill of "２５６色入力" marks its option once the clicks before it are done.
    const Shot option6 = s->grab("Option6");
    s->clickOption("Option6");
    CHECK(s->expectChange("Option6", option6));
    QCOMPARE(d.bells(), bells + 4);
    CHECK(s->expectNoBox());
    CHECK(s->expectPreview(black));
    CHECK(s->expectText(white));

    // Typed values in decimal, then "Done": applied to the background.
    s->typeInto("Combo1", "200");
    s->typeInto("Combo2", "100");
    s->typeInto("Combo3", "50");
    d.click(s->centre("Command4"));
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(200, 100, 50)));
    // The sliders stand where "Done" put them: a click on the track left of
    // the blue thumb (at 50) is a page step down from there. (Whether "Done"
    // itself rang while it set them is the toolkit's affair.)
    d.click(s->thumbAt("Slider3", 0));
    CHECK(s->expectPreview(rgb(200, 100, 42)));

    // Hexadecimal entries picked from the dropped-down lists.
    CHECK(openPanel());
    s->clickOption("Option5");
    const struct {
        const char *combo, *entry;
    } picks[] = { { "Combo1", "C8" }, { "Combo2", "80" }, { "Combo3", "0F" } };
    for (const auto &pick : picks) {
        const QRect combo = s->rect(pick.combo);
        d.click(QPoint(combo.right() - s->pixels(6), combo.center().y())); // the arrow
        const TopLevel list = s->waitPopup();
        QVERIFY2(list.id, qPrintable(QStringLiteral("%1 dropped down no list").arg(QLatin1String(pick.combo))));
        d.type(pick.entry); // the list finds the entry as it is typed
        d.key("Return");
        QVERIFY(s->popupGone(list.id));
    }
    d.click(s->centre("Command4"));
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(200, 128, 15)));

    // "Cansel" applies nothing and keeps the typed text for the next opening,
    // where "Done" reads it ("--" in the others reads 0).
    CHECK(openPanel());
    s->typeInto("Combo1", "7F");
    d.click(s->centre("Command5"));
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(200, 128, 15)));
    CHECK(openPanel());
    d.click(s->centre("Command4"));
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(127, 0, 0)));

    // A decimal entry picked with the mouse: the sixth row, "05".
    CHECK(openPanel());
    s->clickOption("Option6");
    const QRect combo1 = s->rect("Combo1");
    d.click(QPoint(combo1.right() - s->pixels(6), combo1.center().y()));
    const TopLevel list = s->waitPopup();
    QVERIFY2(list.id, "Combo1 dropped down no list");
    // The list may still be scrolled to where the last pick left it: Home
    // brings its top into view and highlights "00", which the row 5 below it
    // then replaces.
    d.key("Home");
    const double row = (list.geometry.height() - 2.0) / 10; // ten rows show
    d.click(QPoint(list.geometry.left() + 15, list.geometry.top() + 1 + int(row * 5.5)));
    QVERIFY(s->popupGone(list.id));
    d.click(s->centre("Command4"));
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(5, 0, 0)));

    // With "文字" the panel sets the text colour, here typed in lower-case
    // hexadecimal; the background stays.
    s->clickOption("Option2");
    CHECK(openPanel());
    s->clickOption("Option5");
    s->typeInto("Combo1", "ff");
    s->typeInto("Combo2", "0");
    s->typeInto("Combo3", "0");
    d.click(s->centre("Command4"));
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectText(red));
    CHECK(s->expectPreview(rgb(5, 0, 0)));

    // The close box with the panel open: the program ends at once, without
    // a bell or a question.
    CHECK(openPanel());
    const int before = d.bells();
    d.sendDelete(s->window);
    QString boxSeen;
    QVERIFY2(waitUntil([&] {
        if (boxSeen.isEmpty())
            boxSeen = s->expectNoBox();
        return !s->running();
    }),
        "the program is still running after WM_DELETE_WINDOW");
    QVERIFY2(boxSeen.isEmpty(), qPrintable(boxSeen));
    QCOMPARE(s->app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(s->app.process.exitCode(), 0);
    QCOMPARE(d.bells(), before);
}

void E2e::tabOrder()
{
    CHECK(begin());
    // The focus starts on the first stop, the "ＲＧＢ"/"２５６色" group; then
    // 実行, the "背景"/"文字" group, 終了, 数値入力, and the three sliders.
    s->keys("Tab", 5);
    s->keys("Right");
    CHECK(s->expectPreview(rgb(1, 0, 0)));
    s->keys("Tab");
    s->keys("Right");
    CHECK(s->expectPreview(rgb(1, 1, 0)));
    s->keys("Tab");
    s->keys("Right");
    CHECK(s->expectPreview(rgb(1, 1, 1)));
    // From the last slider back to the start: an arrow key within the group
    // selects "２５６色".
    const Shot option4 = s->grab("Option4");
    s->keys("Tab");
    s->keys("Right");
    CHECK(s->expectChange("Option4", option4));
    // The group is one stop: five more to the red slider.
    s->keys("Tab", 5);
    s->keys("Right");
    CHECK(s->expectPreview(rgb(2, 1, 1)));
    QCOMPARE(s->desk.bells(), 0);
}

void E2e::exitQuestion()
{
    CHECK(begin());
    Desktop &d = s->desk;
    const Shot readout = s->grab("Label5");

    // "終了", then No (Tab to it, Space): the window stays as it was.
    d.click(s->centre("Command2"));
    QVERIFY2(s->waitBox(exitTitle), "no box titled 終了確認");
    s->keys("Tab");
    s->keys("space");
    CHECK(s->expectBoxGone(exitTitle));
    QVERIFY(s->running());
    CHECK(s->expectPreview(black));
    QVERIFY(s->grab("Label5") == readout);
    CHECK(s->expectClientHeight(px(heightClosed)));
    // ... and takes input as before.
    d.click(s->at("Slider1", 250, 5));
    CHECK(s->expectPreview(rgb(8, 0, 0)));

    // "終了", then Yes (Enter on the default button): the program ends.
    d.click(s->centre("Command2"));
    QVERIFY2(s->waitBox(exitTitle), "no box titled 終了確認");
    s->keys("Return");
    QVERIFY2(waitUntil([&] { return !s->running(); }), "the program is still running after Yes");
    QCOMPARE(s->app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(s->app.process.exitCode(), 0);
    QVERIFY(d.find(mainTitle).id == 0);
}

// Everything by keyboard alone, from the start to a copied colour, through
// the numeric input panel: Tab order, Enter and keypad Enter on buttons, the
// panel's own round of Tab stops. No click after the start.
void E2e::keyboard()
{
    CHECK(begin());
    Desktop &d = s->desk;
    const int open = px(heightOpen), closed = px(heightClosed);

    // From the first stop (the notation group) four Tabs to 数値入力; Enter
    // presses it and the panel's first control, its option group, has the focus.
    s->keys("Tab", 4);
    s->keys("Return");
    CHECK(s->expectClientHeight(open));
    const Shot option5 = s->grab("Option5");
    s->keys("space");
    CHECK(s->expectChange("Option5", option5));
    // Round the panel: the three lists, Done, Cansel, and back to the group,
    // where the arrow down selects "２５６色入力" (on a slider it would ring).
    s->keys("Tab", 6);
    const Shot option6 = s->grab("Option6");
    s->keys("Down");
    CHECK(s->expectChange("Option6", option6));
    QCOMPARE(d.bells(), 0);
    // Decimal values, two typed and one picked from the dropped-down list.
    s->keys("Tab");
    d.type("200");
    s->keys("Tab");
    d.type("128");
    // (The wheel turned over the red list, which has no focus, leaves it be:
    // one notch down would turn its 200 to 201.)
    d.click(s->centre("Combo1"), 5);
    s->keys("Tab");
    s->keys("alt+Down");
    const TopLevel list = s->waitPopup();
    QVERIFY2(list.id, "alt+Down dropped down no list from Combo3");
    d.type("15");
    s->keys("Return");
    QVERIFY(s->popupGone(list.id));
    // Tab to Cansel and back to Done; keypad Enter presses it.
    s->keys("Tab", 2);
    s->keys("shift+Tab");
    s->keys("KP_Enter");
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(200, 128, 15)));

    // The focus is back on 数値入力: Enter opens the panel again, and
    // Shift+Tab from its first stop goes round to Cansel, which closes it.
    s->keys("Return");
    CHECK(s->expectClientHeight(open));
    s->keys("shift+Tab");
    s->keys("Return");
    CHECK(s->expectClientHeight(closed));
    CHECK(s->expectPreview(rgb(200, 128, 15)));

    // Back from 数値入力 past 終了 and the target group to 実行; Enter asks,
    // Enter answers OK, and the colour is on the clipboard.
    s->keys("shift+Tab", 3);
    s->keys("Return");
    QVERIFY2(s->waitBox(copyTitle), "Enter on 実行 opened no box titled 確認");
    s->keys("Return");
    CHECK(s->expectBoxGone(copyTitle));
    CHECK(s->expectClipboard(QStringLiteral("#C8800F")));
    QCOMPARE(d.bells(), 0);
}

// What a window manager may do to the window, and the window's answers:
// the designed place and size kept through the panel and through requests
// to resize, maximise, go full-screen or minimise; message boxes centred on
// the window and modal; the keyboard focus where it belongs. Without a
// window manager the requests go nowhere, and the same must hold.
void E2e::windowManager()
{
    CHECK(begin());
    Desktop &d = s->desk;
    const WindowId w = s->window;
    const QRect designed(QPoint(px(clientLeft), px(clientTop)), QSize(px(clientWidth), px(heightClosed)));
    QCOMPARE(d.focused(), w);
    auto expectClient = [&](const QRect &want, const char *after) -> QString {
        QRect seen;
        if (waitUntil([&] { return (seen = d.clientGeometry(w)) == want && d.find(mainTitle).id == w; }))
            return {};
        return QStringLiteral("after %1 the client area is %2,%3 %4x%5 (%6), expected %7,%8 %9x%10")
            .arg(QLatin1String(after))
            .arg(seen.x())
            .arg(seen.y())
            .arg(seen.width())
            .arg(seen.height())
            .arg(d.find(mainTitle).id == w ? "shown" : "not shown")
            .arg(want.x())
            .arg(want.y())
            .arg(want.width())
            .arg(want.height());
    };
    CHECK(expectClient(designed, "the start"));

    // The panel grows and shrinks the window at the bottom; its top edge stays.
    d.click(s->centre("Command3"));
    CHECK(expectClient(designed.adjusted(0, 0, 0, px(heightOpen) - px(heightClosed)), "opening the panel"));
    d.click(s->centre("Command5"));
    CHECK(expectClient(designed, "closing the panel"));

    // Requests as a pager sends them (source 2). A window manager handles
    // them in order, so once it has answered the next one it has acted on it.
    enum { Add = 1, FromPager = 2 };
    auto settle = [&] { return !d.managed() || d.syncManager(); };
    const long gravityAndSize = 1 << 10 | 1 << 11 | FromPager << 12; // width and height given
    d.askManager(w, "_NET_MOVERESIZE_WINDOW", { gravityAndSize, 0, 0, 700, 500 });
    QVERIFY2(settle(), "the window manager does not answer");
    CHECK(expectClient(designed, "a request to resize it"));
    d.askManager(w, "_NET_WM_STATE",
        { Add, d.atom("_NET_WM_STATE_MAXIMIZED_VERT"), d.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), FromPager });
    QVERIFY2(settle(), "the window manager does not answer");
    CHECK(expectClient(designed, "a request to maximise it"));
    d.askManager(w, "_NET_WM_STATE", { Add, d.atom("_NET_WM_STATE_FULLSCREEN"), 0, FromPager });
    QVERIFY2(settle(), "the window manager does not answer");
    CHECK(expectClient(designed, "a request to make it full-screen"));
    // Minimised (ICCCM's IconicState, what a minimise button does) it comes
    // straight back: with no task-bar entry it could not be found again.
    enum { IconicState = 3 };
    // A manager may hand the focus on from the window it minimised once the
    // window is back (xfwm4 does): focus taken away within a second of the
    // restore, the window asks for it once more. The restore comes after the
    // request, so a focus taken away within half a second of the request is
    // within the window's second; where a busy machine got there later, the
    // window is minimised again, a few times at most.
    bool tookFocusEarly = false;
    for (int attempt = 0; attempt < 5 && !tookFocusEarly; ++attempt) {
        QElapsedTimer sinceRequest;
        sinceRequest.start();
        d.askManager(w, "WM_CHANGE_STATE", { IconicState });
        QVERIFY2(settle(), "the window manager does not answer");
        if (!d.managed())
            break;
        QVERIFY2(waitUntil([&] { return d.focused() == w; }), "the window did not get the focus back on its restore");
        if (sinceRequest.elapsed() > 500)
            continue;
        tookFocusEarly = true;
        d.dropFocus();
        const QString stays = QStringLiteral("the focus taken from the window just after its restore stays on 0x%1");
        QVERIFY2(waitUntil([&] { return d.focused() == w; }), qPrintable(stays.arg(d.focused(), 0, 16)));
    }
    if (d.managed() && !tookFocusEarly)
        qWarning("the focus could not be taken from the window within half a second of its restore in five tries");
    CHECK(expectClient(designed, "minimising it"));
    QVERIFY2(waitUntil([&] { return s->preview() == black && d.pixel(s->origin + QPoint(3, 3)) == grey; }),
        "the window came back unpainted");
    QVERIFY2(d.focus(w), "the window has no keyboard focus after coming back");

    // A message box: centred on the window, modal, with the focus, and the
    // focus back on the window when it goes.
    d.click(s->centre("Command2"));
    const WindowId box = s->waitBox(exitTitle);
    QVERIFY2(box, "no box titled 終了確認");
    QVERIFY2(d.focus(box), "the box has no keyboard focus");
    const QRect boxArea = d.clientGeometry(box);
    const QPoint offset = boxArea.center() - designed.center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
        qPrintable(QStringLiteral("the box's centre is %1,%2 px off the window's").arg(offset.x()).arg(offset.y())));
    QVERIFY2(d.atoms(box, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_MODAL")),
        qPrintable(d.atoms(box, "_NET_WM_STATE").join(' ')));
    QCOMPARE(d.cardinals(box, "WM_TRANSIENT_FOR"), std::vector<long> { long(w) });
    // A click on the window meanwhile does nothing. It goes where it would
    // step a slider, and clear of the box as it lies on the screen, frame
    // and all: the box's size is the toolkit's, so a fixed point could land
    // on the box itself, even on its buttons.
    const QRect boxOuter = d.find(exitTitle).outer;
    const std::optional<QPoint> onTrack = s->trackClearOf(boxOuter);
    const QString covered = QStringLiteral("the box (%1,%2 %3x%4 on the screen) covers every slider's track")
                                .arg(boxOuter.x())
                                .arg(boxOuter.y())
                                .arg(boxOuter.width())
                                .arg(boxOuter.height());
    QVERIFY2(onTrack, qPrintable(covered));
    d.click(*onTrack);
    QTest::qWait(300);
    CHECK(s->expectPreview(black));
    const QString lost = QStringLiteral("the box lost the keyboard focus to a click on the window at %1,%2")
                             .arg(onTrack->x())
                             .arg(onTrack->y());
    QVERIFY2(d.focus(box), qPrintable(lost));
    s->keys("Tab");
    s->keys("space"); // No
    CHECK(s->expectBoxGone(exitTitle));
    QVERIFY2(d.focus(w),
        qPrintable(QStringLiteral("the focus went to 0x%1, not back to the window").arg(d.focused(), 0, 16)));
    // Keys reach the window again: from 終了 to the red slider.
    s->keys("Tab", 2);
    s->keys("Right");
    CHECK(s->expectPreview(rgb(1, 0, 0)));
    QVERIFY(s->running());
}

// The arrow keys choose within an option group, as on Windows and in GTK:
// in the panel, where neither notation is selected at first, Down selects
// "２５６色入力" and fills the lists in decimal, Up "ＲＧＢ入力" in hexadecimal;
// in the window Right selects "文字", which the sliders then set. No click
// after the start.
void E2e::optionArrows()
{
    CHECK(begin());
    Desktop &d = s->desk;
    const int open = px(heightOpen), closed = px(heightClosed);
    // Entry "10" of a list (1 to 3) dropped down, found as it is typed, and
    // "Done" (Tab past the other lists): ten in decimal, sixteen in
    // hexadecimal. An empty list drops down nothing. (Each round uses a list
    // of its own: a list dropped down a second time is painted at once, and
    // keys typed before it has taken the keyboard would be lost.)
    auto pickTenAndApply = [&](int list) -> QString {
        s->keys("Tab", list);
        s->keys("alt+Down");
        const TopLevel popup = s->waitPopup();
        if (!popup.id)
            return QStringLiteral("Combo%1 dropped down no list").arg(list);
        d.type("10");
        s->keys("Return");
        if (!s->popupGone(popup.id))
            return QStringLiteral("Combo%1's list stayed down").arg(list);
        s->keys("Tab", 4 - list);
        s->keys("Return");
        return s->expectClientHeight(closed);
    };

    // Four Tabs from the first stop to 数値入力, Enter, and the focus is on
    // the panel's option group, on "ＲＧＢ入力" with neither selected.
    s->keys("Tab", 4);
    s->keys("Return");
    CHECK(s->expectClientHeight(open));
    const Shot option6 = s->grab("Option6");
    s->keys("Down");
    CHECK(s->expectChange("Option6", option6));
    CHECK(pickTenAndApply(1));
    CHECK(s->expectPreview(rgb(10, 0, 0)));

    // Open again (the focus is back on 数値入力): the group's stop is on
    // "２５６色入力" now, and Up goes back to "ＲＧＢ入力".
    s->keys("Return");
    CHECK(s->expectClientHeight(open));
    const Shot option5 = s->grab("Option5");
    s->keys("Up");
    CHECK(s->expectChange("Option5", option5));
    CHECK(pickTenAndApply(2));
    CHECK(s->expectPreview(rgb(0, 16, 0)));

    // Back past 終了 to the target group on "背景"; Right selects "文字", and
    // the red slider (past 終了 and 数値入力) then sets the text colour.
    s->keys("shift+Tab", 2);
    s->keys("Right");
    s->keys("Tab", 3);
    s->keys("Left");
    CHECK(s->expectText(rgb(254, 255, 255)));
    CHECK(s->expectPreview(rgb(0, 16, 0)));
    QCOMPARE(d.bells(), 0);
}

E2E_MAIN(E2e)
#include "tst_e2e.moc"
