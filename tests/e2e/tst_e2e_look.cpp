// How the window looks on real desktops, read back from the screen: the
// picture of the README pixel for pixel, whatever the Qt release, the same
// pixels under a dark desktop theme as under none, every readout value inside
// its border at the usual scale factors, and a command line that changes
// nothing while Qt's environment variables still act.
#include "checks.h"
#include "scenarios.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace e2e;

class E2eLook : public QObject {
    Q_OBJECT
    // Labels beyond e2e (scenarios.h).
    Q_CLASSINFO("readouts", "wine")
    Q_CLASSINFO("arguments", "wine")

private slots:
    void screenshot();
    void themes_data();
    void themes();
    void readouts_data();
    void readouts();
    void arguments();

private:
    struct Look {
        Shot closed, open, list;
        int boxLevel = 0; // the exit question's background, 0 black to 255 white
    };
    QString look(Session &run, Look *out);
    QString fits(Session &run, const char *readout, const QString &when);
    static int level(Rgb c) { return int((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3; }
    static void save(const Shot &shot, const QString &file);
};

// The window as it opens is docs/screenshot.png (`make screenshot`: the same
// Xvfb, no theme), pixel for pixel, on every Qt release the program is built
// with: what Fusion draws differently from one release to the next, the style
// draws itself.
void E2eLook::screenshot()
{
    const QString file = QFINDTESTDATA("../../docs/screenshot.png");
    QVERIFY2(!file.isEmpty(), "docs/screenshot.png is not in the source tree");
    const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!picture.isNull(), qPrintable(file + QStringLiteral(" is no picture")));

    Session run;
    const QString started = run.start(1);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    // `make screenshot` leaves the pointer where Xvfb starts it, in the
    // middle of its 1024x768 screen: over 終了, which shows it in its
    // lighter shade. The same point here, on a larger screen, reached from
    // elsewhere so that the window hears of it.
    run.desk.move(QPoint(0, 0));
    run.desk.move(QPoint(1024, 768) / 2);
    Shot want;
    want.rect = QRect(run.origin, picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            want.pixels.push_back(picture.pixel(x, y) & 0xFFFFFF);
    // Until the shade under the pointer has been painted, or time is up.
    Shot have;
    waitUntil([&] { return (have = run.settledClient()) == want; });
    const QString why = difference(want, have, QStringLiteral("the window against docs/screenshot.png"));
    if (why.isEmpty())
        return;
    const QString dir = artifactsDir(QStringLiteral("screenshot"));
    save(have, QDir(dir).filePath(QStringLiteral("window.png")));
    if (want.rect == have.rect) {
        // The differing pixels in red on the picture, faded.
        QImage marked = picture;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint p = want.rect.topLeft() + QPoint(x, y);
                const int faded = 192 + level(want.at(p)) / 4;
                marked.setPixel(x, y, want.at(p) == have.at(p) ? qRgb(faded, faded, faded) : qRgb(255, 0, 0));
            }
        marked.save(QDir(dir).filePath(QStringLiteral("differences.png")));
    }
    QFAIL(qPrintable(why + QStringLiteral(" (the window and the differences in ") + dir + ')'));
}

void E2eLook::themes_data()
{
    QTest::addColumn<QString>("platformTheme");
    QTest::addColumn<QString>("gtkTheme");
    QTest::newRow("qt6ct darker") << QStringLiteral("qt6ct") << QString();
    QTest::newRow("gtk3 Adwaita dark") << QStringLiteral("gtk3") << QStringLiteral("Adwaita:dark");
}

// Under a dark theme the window is pixel for pixel the window under no theme;
// only the message box takes the desktop's colours.
void E2eLook::themes()
{
    QFETCH(QString, platformTheme);
    QFETCH(QString, gtkTheme);

    Session plain;
    QVERIFY2(plain.start(1).isEmpty(), "no window without a theme");
    Look want;
    const QString plainWhy = look(plain, &want);
    QVERIFY2(plainWhy.isEmpty(), qPrintable(plainWhy));
    QVERIFY2(want.boxLevel > 200, qPrintable(QStringLiteral("the box is %1 without a theme").arg(want.boxLevel)));

    Session themed;
    Variables env { { QStringLiteral("QT_QPA_PLATFORMTHEME"), platformTheme } };
    if (platformTheme == QLatin1String("qt6ct")) {
        // qt6ct's own configuration, with its "darker" scheme.
        QDir(themed.work.path()).mkpath(QStringLiteral("config/qt6ct"));
        QFile conf(themed.work.filePath(QStringLiteral("config/qt6ct/qt6ct.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n"
                   "style=Fusion\n");
        conf.close();
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/qt6ct/colors/darker.conf")),
            "qt6ct is not installed (scripts/deps test)");
        env.append({ QStringLiteral("XDG_CONFIG_HOME"), themed.work.filePath(QStringLiteral("config")) });
    } else {
        env.append({ QStringLiteral("GTK_THEME"), gtkTheme });
    }
    const QString started = themed.start(1, env);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Look have;
    const QString why = look(themed, &have);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY2(have.boxLevel < 128,
        qPrintable(QStringLiteral("the theme did not take: the exit question is %1 of 255 light").arg(have.boxLevel)));

    const QString dir
        = artifactsDir(QStringLiteral("themes-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const struct {
        const char *name;
        const Shot &want, &have;
    } views[] = { { "closed", want.closed, have.closed }, { "open", want.open, have.open },
        { "list", want.list, have.list } };
    QStringList differences;
    for (const auto &v : views) {
        const QString d = difference(v.want, v.have, QLatin1String(v.name));
        if (!d.isEmpty()) {
            differences << d;
            save(v.want, QDir(dir).filePath(QStringLiteral("%1-plain.png").arg(QLatin1String(v.name))));
            save(v.have, QDir(dir).filePath(QStringLiteral("%1-themed.png").arg(QLatin1String(v.name))));
        }
    }
    QVERIFY2(differences.isEmpty(),
        qPrintable(differences.join(QStringLiteral("; ")) + QStringLiteral(" (shots in ") + dir + ')'));
}

void E2eLook::readouts_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

// Every value 0 to 255 in both notations, as the red slider steps through
// them; the green and blue readouts at both ends.
void E2eLook::readouts()
{
    QFETCH(double, scale);
    Session run;
    const QString started = run.start(scale);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Desktop &d = run.desk;
    for (const char *readout : { "Label5", "Label6", "Label7", "Label8", "Label9", "Label10" }) {
        const QString why = fits(run, readout, QStringLiteral("0"));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    auto rect = [&](const char *readout) {
        const QRect r = clientRect(readout);
        return QRect(run.point(r.topLeft()), run.point(r.bottomRight()));
    };
    d.click(run.at("Slider1", 6, 5));
    Shot hex = d.grab(rect("Label5")), dec = d.grab(rect("Label6"));
    for (int value = 1; value <= 255; ++value) {
        d.key("Right");
        const bool changed = waitUntil([&] {
            const Shot h = d.grab(rect("Label5")), n = d.grab(rect("Label6"));
            if (h == hex || n == dec)
                return false;
            hex = h;
            dec = n;
            return true;
        });
        QVERIFY2(changed, qPrintable(QStringLiteral("the readouts did not change on the way to %1").arg(value)));
        QTest::qWait(30); // the second readout's paint may follow the first's
        for (const char *readout : { "Label5", "Label6" }) {
            const QString why = fits(run, readout, QString::number(value));
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }
    for (const char *slider : { "Slider2", "Slider3" }) {
        d.click(run.at(slider, 6, 5));
        d.key("End");
    }
    const Shot red = d.grab(rect("Label6"));
    QVERIFY2(waitUntil([&] {
        return d.grab(rect("Label10")).pixels == red.pixels && d.grab(rect("Label8")).pixels == red.pixels;
    }),
        "green and blue at 255 do not read as red does");
    for (const char *readout : { "Label7", "Label8", "Label9", "Label10" }) {
        const QString why = fits(run, readout, QStringLiteral("255"));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
}

// Qt's own options on the command line change nothing: the window is where
// and as it is without them. QT_SCALE_FACTOR, one of Qt's environment
// variables, still doubles it.
void E2eLook::arguments()
{
    Session plain;
    QVERIFY2(plain.start(2).isEmpty(), "no window without arguments");
    const Shot want = plain.settledClient();
    QCOMPARE(want.rect, QRect(QPoint(px(clientLeft), px(clientTop)) * 2, QSize(452, 309) * 2));

    Session given;
    const QString started = given.start(2, {},
        { "-reverse", "-qwindowgeometry", "300x200+400+300", "-geometry", "300x200+400+300", "-style", "windows",
            "-platform", "offscreen", "-title", "other", "--help" });
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const Shot have = given.settledClient();
    const QString why = difference(want, have, QStringLiteral("the window with arguments"));
    if (!why.isEmpty()) {
        const QString dir = artifactsDir(QStringLiteral("arguments"));
        save(want, QDir(dir).filePath(QStringLiteral("plain.png")));
        save(have, QDir(dir).filePath(QStringLiteral("arguments.png")));
    }
    QCOMPARE(have.rect, want.rect);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(given.app.running());
    QVERIFY2(!given.app.output().contains(QLatin1String("Usage")), qPrintable(given.app.output()));
}

// What the window shows of every colour it paints: a slider's filled track
// and the readouts at 255, the focus mark on a button, the open panel with
// its lists filled and the main controls disabled, a dropped-down list. And the desktop's own colour on the exit
// question, which shows whether the theme took at all.
QString E2eLook::look(Session &run, Look *out)
{
    Desktop &d = run.desk;
    d.click(run.at("Slider1", 6, 5));
    d.key("End");
    d.key("shift+Tab"); // from the first slider back to 数値入力
    out->closed = run.settledClient();

    d.click(run.centre("Command3"));
    if (!waitUntil(
            [&] { return d.clientGeometry(run.window).height() == int(std::lround(px(heightOpen) * run.scale)); }))
        return QStringLiteral("数値入力 did not open the panel");
    d.click(run.at("Option5", 8, 8));
    out->open = run.settledClient();

    const QRect combo(run.point(clientRect("Combo1").topLeft()), run.point(clientRect("Combo1").bottomRight()));
    d.click(QPoint(combo.right() - 6, combo.center().y()));
    TopLevel popup;
    if (!waitUntil([&] {
            for (const TopLevel &t : d.viewable()) {
                if (t.overrideRedirect && t.id != run.window && t.geometry.height() > 40)
                    popup = t;
            }
            return popup.id != 0;
        }))
        return QStringLiteral("Combo1 dropped down no list");
    // Mapped is not painted: a slow program (under emulation, say) leaves the
    // list one flat colour for longer than a settled shot waits.
    const auto painted = [](const Shot &s) {
        return std::adjacent_find(s.pixels.begin(), s.pixels.end(), std::not_equal_to<Rgb>()) != s.pixels.end();
    };
    if (!waitUntil([&] { return painted(out->list = run.settled(popup.geometry)); }))
        return QStringLiteral("the list of Combo1 was never painted");
    d.key("Escape");
    if (!waitUntil([&] {
            const QList<TopLevel> shown = d.viewable();
            return std::none_of(shown.begin(), shown.end(), [&](const TopLevel &t) { return t.id == popup.id; });
        }))
        return QStringLiteral("the list did not close");
    d.click(run.centre("Command5"));
    if (!waitUntil(
            [&] { return d.clientGeometry(run.window).height() == int(std::lround(px(heightClosed) * run.scale)); }))
        return QStringLiteral("Cansel did not close the panel");

    d.click(run.centre("Command2"));
    TopLevel box;
    if (!waitUntil([&] { return (box = d.find(exitTitle)).id != 0; }))
        return QStringLiteral("no box titled %1").arg(exitTitle);
    // Its background: the colour of most of its pixels once painted.
    waitUntil([&] {
        const Shot s = run.settled(box.geometry);
        const Rgb most = s.mostCommon();
        out->boxLevel = level(most);
        return s.count(most) * 2 > int(s.pixels.size());
    });
    d.focus(box.id);
    d.key("Tab");
    d.key("space");
    if (!waitUntil([&] { return d.find(exitTitle).id == 0; }))
        return QStringLiteral("the exit question did not close on No");
    return {};
}

// A readout's text, found on the screen, lies inside its border with at
// least one free pixel on every side. The border is found there too: dark
// above and left, as wide below and right, where the window's grey begins.
QString E2eLook::fits(Session &run, const char *readout, const QString &when)
{
    const QRect design = clientRect(readout);
    const QRect around
        = QRect(run.point(design.topLeft()), run.point(design.bottomRight() + QPoint(1, 1))).adjusted(-3, -3, 3, 3);
    const Shot s = run.desk.grab(around);
    auto fail = [&](const QString &what) {
        save(s,
            QDir(artifactsDir(QStringLiteral("readouts")))
                .filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(readout), when)));
        return QStringLiteral("%1 at %2 (scale %3): %4").arg(QLatin1String(readout), when).arg(run.scale).arg(what);
    };
    const int w = around.width(), h = around.height();
    auto column = [&](int x, const std::function<bool(Rgb)> &is) {
        int n = 0;
        for (int y = h / 3; y < 2 * h / 3; ++y)
            n += is(s.at(around.x() + x, around.y() + y));
        return n * 5 >= (2 * h / 3 - h / 3) * 4;
    };
    auto row = [&](int y, const std::function<bool(Rgb)> &is) {
        int n = 0;
        for (int x = w / 3; x < 2 * w / 3; ++x)
            n += is(s.at(around.x() + x, around.y() + y));
        return n * 5 >= (2 * w / 3 - w / 3) * 4;
    };
    auto dark = [](Rgb c) { return c == borderDark; };
    auto notGrey = [](Rgb c) { return c != grey; };
    int left = 0;
    while (left < w && !column(left, dark))
        ++left;
    int leftEnd = left;
    while (leftEnd + 1 < w && column(leftEnd + 1, dark))
        ++leftEnd;
    int top = 0;
    while (top < h && !row(top, dark))
        ++top;
    int topEnd = top;
    while (topEnd + 1 < h && row(topEnd + 1, dark))
        ++topEnd;
    int right = w - 1;
    while (right > leftEnd && !column(right, notGrey))
        --right;
    int bottom = h - 1;
    while (bottom > topEnd && !row(bottom, notGrey))
        --bottom;
    if (left >= w || top >= h)
        return fail(QStringLiteral("no dark border above and left"));
    const QRect inner(
        QPoint(leftEnd + 1, topEnd + 1), QPoint(right - (leftEnd - left + 1), bottom - (topEnd - top + 1)));
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (s.at(around.x() + x, around.y() + y) != white)
                ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty())
        return fail(QStringLiteral("no text inside the border"));
    const QString where = QStringLiteral("text %1..%2 x %3..%4 inside %5..%6 x %7..%8")
                              .arg(ink.left())
                              .arg(ink.right())
                              .arg(ink.top())
                              .arg(ink.bottom())
                              .arg(inner.left())
                              .arg(inner.right())
                              .arg(inner.top())
                              .arg(inner.bottom());
    if (ink.left() <= inner.left() || ink.right() >= inner.right() || ink.top() <= inner.top()
        || ink.bottom() >= inner.bottom())
        return fail(QStringLiteral("no free pixel between text and border: ") + where);
    return {};
}

void E2eLook::save(const Shot &shot, const QString &file)
{
    QImage image(shot.rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < shot.rect.height(); ++y)
        for (int x = 0; x < shot.rect.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | shot.at(shot.rect.x() + x, shot.rect.y() + y));
    image.save(file);
}

E2E_MAIN(E2eLook)
#include "tst_e2e_look.moc"
