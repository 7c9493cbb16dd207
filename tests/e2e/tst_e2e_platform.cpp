// The displays kalovin meets: only Wayland (weston's headless compositor, no
// XWayland), where it runs natively, in a frame of its own where weston leaves
// the frame to it and in the compositor's where sway draws it; X11 and Wayland both, where it keeps to
// X11; and none at all, where it says so in one line and ends with status 1.
// What the program asks of the compositor is read from libwayland's own
// protocol log (WAYLAND_DEBUG), the messages as they go to the compositor.
#include "child.h"
#include "desktop.h"
#include "layout.h"
#include "program.h"
#include "scenarios.h"
#include "wayland.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace e2e;

namespace {

// The rectangle of the arguments "x, y, width, height"; empty if they are not four.
QRect rectangle(const QString &arguments)
{
    const QList<int> v = integers(arguments);
    return v.size() == 4 ? QRect(v[0], v[1], v[2], v[3]) : QRect();
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A size as the requests give it, "width, height".
QString sizeText(const QSize &s) { return QStringLiteral("%1, %2").arg(s.width()).arg(s.height()); }

// The surface's opaque region as last set, if it is one rectangle: what was
// added to the region before it was handed over.
QRect opaqueRegion(const QString &log)
{
    QHash<int, QList<QRect>> regions;
    QList<QRect> opaque;
    for (const Request &r : requests(log)) {
        if (r.interfaceName == QLatin1String("wl_compositor") && r.name == QLatin1String("create_region"))
            regions[objectIds(r.arguments).value(0, -1)].clear();
        else if (r.interfaceName == QLatin1String("wl_region") && r.name == QLatin1String("add"))
            regions[r.id] << rectangle(r.arguments);
        else if (r.interfaceName == QLatin1String("wl_surface") && r.name == QLatin1String("set_opaque_region"))
            opaque = regions.value(objectIds(r.arguments).value(0, -1));
    }
    return opaque.size() == 1 ? opaque.front() : QRect();
}

// The last of the requests named `request`, or "none".
QString last(const QString &log, const QString &request)
{
    const QStringList all = requests(log, request);
    return all.isEmpty() ? QStringLiteral("none") : all.last();
}

// The program's own frame where weston leaves it to the program: a border
// of 1 px and a title bar of 22 round the client area.
const QMargins ownFrame(1, 23, 1, 1);

// The pointer as kalovin hears of it: on which of its surfaces it is (-1: on
// none) and where in that surface.
struct PointerPlace {
    int surface = -1;
    QPoint local;
};

// Moves the pointer to `at` on the X display weston's output lies on, and
// waits until kalovin has heard of it. It hears of a move only from or to a
// point on one of its windows: the pointer goes to `anchor` first, a point
// on one of them (or a pixel beside it, should `at` be the anchor).
bool pointTo(Desktop &desk, Program &app, QPoint anchor, QPoint at, PointerPlace *place)
{
    const auto pointerEvents = [&] {
        static const QStringList kinds
            = { QStringLiteral("enter"), QStringLiteral("leave"), QStringLiteral("motion"), QStringLiteral("frame") };
        QList<Request> found;
        for (const Request &e : events(app.output())) {
            if (e.interfaceName == QLatin1String("wl_pointer") && kinds.contains(e.name))
                found << e;
        }
        return found;
    };
    for (const QPoint &p : { at == anchor ? anchor + QPoint(1, 1) : anchor, at }) {
        const QList<Request> earlier = pointerEvents();
        const qsizetype before = earlier.size();
        // A move from one surface to another is a leave and an enter, which
        // kalovin may log a moment apart; where the compositor groups its
        // pointer events (wl_pointer.frame), the group is waited for whole.
        const bool grouped = std::any_of(
            earlier.cbegin(), earlier.cend(), [](const Request &e) { return e.name == QLatin1String("frame"); });
        desk.move(p);
        QList<Request> seen;
        // A frame alone may end a button's group, heard late.
        if (!waitUntil([&] {
                seen = pointerEvents();
                const bool moved = std::any_of(seen.cbegin() + before, seen.cend(),
                    [](const Request &e) { return e.name != QLatin1String("frame"); });
                return moved && (!grouped || seen.last().name == QLatin1String("frame"));
            }))
            return false;
        for (qsizetype i = before; i < seen.size(); ++i) {
            const Request &e = seen[i];
            if (e.name == QLatin1String("leave")) {
                place->surface = -1;
                continue;
            }
            if (e.name == QLatin1String("enter"))
                place->surface = objectIds(e.arguments).value(0, -1);
            const QList<double> v = numbers(e.arguments);
            if (v.size() >= 2)
                place->local = QPoint(int(v[v.size() - 2]), int(v.last()));
        }
    }
    return true;
}

// Where the pointer is as the log so far tells kalovin: the compositor may
// have put the window under it before any move of the scenario's.
PointerPlace pointerPlace(const QString &log)
{
    PointerPlace place;
    for (const Request &e : events(log)) {
        if (e.interfaceName != QLatin1String("wl_pointer"))
            continue;
        if (e.name == QLatin1String("leave")) {
            place.surface = -1;
        } else if (e.name == QLatin1String("enter") || e.name == QLatin1String("motion")) {
            if (e.name == QLatin1String("enter"))
                place.surface = objectIds(e.arguments).value(0, -1);
            const QList<double> v = numbers(e.arguments);
            if (v.size() >= 2)
                place.local = QPoint(int(v[v.size() - 2]), int(v.last()));
        }
    }
    return place;
}

// The screen point of a surface's top-left, from the pointer at `at` on it.
QPoint originOf(const PointerPlace &place, QPoint at) { return at - place.local; }

int countOf(const QString &log, const QString &request) { return int(requests(log, request).size()); }

// kalovin as a client of the Wayland compositor on `socket`, its requests
// to it in its output (libwayland's log), and watched: a program that gives
// up on the display ends at once, and so do the waits.
class WaylandRun {
public:
    QString start(QProcessEnvironment env, const QString &socket, const QString &runtimeDir)
    {
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        const QString error = app.start(env, QDir(runtimeDir).filePath(QStringLiteral("kalovin.log")));
        if (error.isEmpty())
            watchProgram(&app.process);
        return error;
    }
    ~WaylandRun() { watchProgram(nullptr); }

    Program app;
};

// The window titled `title` in sway's tree, tiled or floating; empty if none.
QJsonObject swayWindow(const QByteArray &tree, const QString &title)
{
    QList<QJsonObject> todo { QJsonDocument::fromJson(tree).object() };
    while (!todo.isEmpty()) {
        const QJsonObject node = todo.takeFirst();
        if (node.value(QLatin1String("name")).toString() == title && node.contains(QLatin1String("window_rect")))
            return node;
        for (const char *children : { "nodes", "floating_nodes" }) {
            for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
                todo << child.toObject();
        }
    }
    return {};
}

QSize sizeOf(const QJsonValue &rect)
{
    return QSize(rect[QLatin1String("width")].toInt(), rect[QLatin1String("height")].toInt());
}

// The surface that has the keyboard, from the last wl_keyboard enter or
// leave that kalovin was sent; -1 for none. A key sent before the surface
// meant has it reaches another: weston hands a new box the keyboard a
// moment after the box is titled, and a slow program (under emulation) shows
// the gap.
int keyboardSurface(const QString &log)
{
    int surface = -1;
    for (const Request &e : events(log)) {
        if (e.interfaceName != QLatin1String("wl_keyboard"))
            continue;
        if (e.name == QLatin1String("enter"))
            surface = objectIds(e.arguments).value(0, -1);
        else if (e.name == QLatin1String("leave"))
            surface = -1;
    }
    return surface;
}

// The modifiers held down as the compositor last told kalovin (the second
// argument of wl_keyboard.modifiers, a mask); -1 before it has told any.
int modifiersDown(const QString &log)
{
    int down = -1;
    for (const Request &e : events(log)) {
        if (e.interfaceName == QLatin1String("wl_keyboard") && e.name == QLatin1String("modifiers"))
            down = integers(e.arguments).value(1, -1);
    }
    return down;
}

// The last events kalovin was sent, without libwayland's time stamps: short
// enough for a failure message, which Qt Test cuts at about a thousand
// characters (the end of a longer log would not show).
QString lastEvents(const QString &log, int count = 12)
{
    const QList<Request> all = events(log);
    QStringList said;
    for (qsizetype i = qMax<qsizetype>(0, all.size() - count); i < all.size(); ++i) {
        const Request &e = all[i];
        said << QStringLiteral("%1#%2.%3(%4)").arg(e.interfaceName).arg(e.id).arg(e.name, e.arguments);
    }
    return said.join(QLatin1String("; "));
}

// Waits until the compositor and the program have settled: kalovin's log
// (every message either way) stands still for 300 ms, or it has ended.
bool settled(const Program &app)
{
    qsizetype said = -1;
    return waitUntil([&] {
        const qsizetype now = app.output().size();
        const bool quiet = now == said;
        said = now;
        if (!quiet)
            QTest::qWait(300);
        return quiet || !app.running();
    });
}

// An X display of its own, weston's output a window on it, and kalovin on
// weston; empty, or why not.
QString startOnNestedWeston(Desktop &desk, Weston &weston, WaylandRun &client, const QString &runtimeDir)
{
    QString error;
    if (!desk.start(runtimeDir, &error))
        return error;
    if (const QString up = weston.start(runtimeDir, desk.display()); !up.isEmpty())
        return up;
    return client.start(cleanEnvironment(runtimeDir), weston.socket(), runtimeDir);
}

// Whether kalovin's main window is titled and has been committed.
bool windowShown(const Program &app)
{
    const QString log = app.output();
    return surfaceTitled(log, mainTitle) >= 0 && !requests(log, QStringLiteral("commit")).isEmpty();
}

// sway started in runtimeDir and kalovin on it; empty, or why not. On a
// failure of the scenario its log and sway's are kept under its name.
QString startOnSway(Sway &sway, WaylandRun &client, const QString &runtimeDir)
{
    if (const QString up = sway.start(runtimeDir); !up.isEmpty())
        return up;
    return client.start(cleanEnvironment(runtimeDir), sway.socket(), runtimeDir);
}

void keepSwayLogs(const Program &app, const QString &runtimeDir, const QString &scenario)
{
    if (!QTest::currentTestFailed())
        return;
    const QDir artifacts(artifactsDir(scenario));
    QFile::copy(app.log, artifacts.filePath(QStringLiteral("kalovin.log")));
    QFile::copy(QDir(runtimeDir).filePath(QStringLiteral("sway.log")), artifacts.filePath(QStringLiteral("sway.log")));
}

// On a failure of the scenario, its log, weston's and the screen are kept
// under its name.
void keepWestonLogs(const Program &app, const Desktop &desk, const QString &runtimeDir, const QString &scenario)
{
    if (!QTest::currentTestFailed())
        return;
    const QDir artifacts(artifactsDir(scenario));
    QFile::copy(app.log, artifacts.filePath(QStringLiteral("kalovin.log")));
    QFile::copy(
        QDir(runtimeDir).filePath(QStringLiteral("weston.log")), artifacts.filePath(QStringLiteral("weston.log")));
    desk.screenshot(artifacts.filePath(QStringLiteral("screen.png")));
}

} // namespace

class E2ePlatform : public QObject {
    Q_OBJECT

private slots:
    void wayland();
    void waylandTitleBar();
    void waylandCompositorActions_data();
    void waylandCompositorActions();
    void waylandCompositorFrame();
    void swayActions_data();
    void swayActions();
    void nestedCompositor_data();
    void nestedCompositor();
    void bothDisplays();
    void noDisplay_data();
    void noDisplay();
};

// Only WAYLAND_DISPLAY: a native Wayland window with the title and the
// fixed size of the design, painted, and the program keeps running.
void E2ePlatform::wayland()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Weston weston;
    const QString up = weston.start(runtime.path());
    QVERIFY2(up.isEmpty(), qPrintable(up));
    WaylandRun client;
    const QString started = client.start(cleanEnvironment(runtime.path()), weston.socket(), runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const Program &app = client.app;

    // Painted: a buffer attached to a surface and committed after the title.
    const bool shown = waitUntil([&] {
        const QString log = app.output();
        return !requests(log, QStringLiteral("set_title")).isEmpty()
            && !requests(log, QStringLiteral("attach")).isEmpty() && !requests(log, QStringLiteral("commit")).isEmpty();
    });
    const QString log = app.output();
    if (!shown)
        QFile::copy(app.log, QDir(artifactsDir(QStringLiteral("wayland"))).filePath(QStringLiteral("kalovin.log")));
    QVERIFY2(shown,
        qPrintable(QStringLiteral("no titled, painted window on Wayland; the end of the output: ") + log.right(900)));
    QCOMPARE(requests(log, QStringLiteral("set_title")).last(), QStringLiteral("\"%1\"").arg(mainTitle));

    // The desktop finds the menu entry, and its icon, by this name.
    QCOMPARE(last(log, QStringLiteral("set_app_id")), QStringLiteral("\"io.github.kalovin.Kalovin\""));

    // The surface is the client area in the program's own frame, all of it
    // opaque (the program paints it all), and it is the window geometry:
    // weston leaves the frame to the program, and Qt draws none round it.
    const QRect content = opaqueRegion(log);
    const QStringList geometries = requests(log, QStringLiteral("set_window_geometry"));
    QVERIFY2(!content.isEmpty() && !geometries.isEmpty(),
        qPrintable(QStringLiteral("no opaque region or no window geometry sent: ") + log.right(900)));
    const QRect window = rectangle(geometries.last());
    QCOMPARE(content.size(), QSize(452, 309).grownBy(ownFrame));
    const QString unframed
        = QStringLiteral("the window geometry %1 is not the framed client area %2: Qt's frame round it?");
    QVERIFY2(window == content, qPrintable(unframed.arg(text(window), text(content))));
    // Fixed: the same least and greatest size, the framed 452x309.
    QCOMPARE(last(log, QStringLiteral("set_min_size")), sizeText(QSize(452, 309).grownBy(ownFrame)));
    QCOMPARE(last(log, QStringLiteral("set_max_size")), sizeText(QSize(452, 309).grownBy(ownFrame)));
    QVERIFY2(!log.contains(QLatin1String("xcb")), qPrintable(log.left(1500)));
    QTest::qWait(500);
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended on Wayland: ") + log.right(900)));
}

// Real clicks on the title bars of the program's own frame, on weston's
// output in an X window (weston leaves the frame to the program): nowhere on
// them can a click, a double click or a right click minimise, maximise or
// hide a window, or open the compositor's window menu; the title bar moves
// the window, the 確認 box stays answerable, and the close box ends kalovin.
void E2ePlatform::waylandTitleBar()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Desktop desk;
    Weston weston;
    WaylandRun client;
    const QString started = startOnNestedWeston(desk, weston, client, runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Program &app = client.app;
    const auto keepLog
        = qScopeGuard([&] { keepWestonLogs(app, desk, runtime.path(), QStringLiteral("waylandTitleBar")); });
    QVERIFY2(waitUntil([&] { return windowShown(app); }),
        qPrintable(QStringLiteral("no window on weston: ") + app.output().right(900)));
    const int mainSurface = surfaceTitled(app.output(), mainTitle);
    const QSize framed = QSize(452, 309).grownBy(ownFrame);
    // Where weston put the window: the pointer in the middle of the output
    // is on it (weston keeps a window this size within its output).
    const QPoint middle(Weston::outputWidth / 2, Weston::outputHeight / 2);
    PointerPlace place;
    // The middle stays on one of kalovin's windows: the main one, or the box over it.
    // A probe holds once two in a row agree: a late event of a move before
    // (the end of a drag) cannot pass for this one.
    const auto probe = [&](QPoint at) {
        for (int i = 0; i < 5; ++i) {
            const PointerPlace before = place;
            if (!pointTo(desk, app, middle, at, &place))
                return false;
            if (i > 0 && place.surface == before.surface && place.local == before.local)
                return true;
        }
        return false;
    };
    QVERIFY2(probe(middle) && place.surface == mainSurface,
        "the pointer in the middle of weston's output is not on kalovin's window");
    QPoint origin = originOf(place, middle);
    // Every 20 px along a title bar, from its left end to short of the close box.
    const auto titleBarPoints = [](QPoint windowOrigin, int width) {
        QList<QPoint> points;
        for (int x = ownFrame.left() + 4; x < width - ownFrame.right() - 3 - 16 - 2; x += 20)
            points << windowOrigin + QPoint(x, ownFrame.top() / 2);
        return points;
    };
    const QStringList forbidden = { QStringLiteral("set_minimized"), QStringLiteral("set_maximized"),
        QStringLiteral("set_fullscreen"), QStringLiteral("show_window_menu") };
    const auto asked = [&] {
        QStringList found;
        for (const QString &r : forbidden) {
            if (countOf(app.output(), r) > 0)
                found << r;
        }
        return found.join(QStringLiteral(", "));
    };
    const auto clickAll = [&](const QList<QPoint> &points) {
        for (const QPoint &p : points) {
            desk.click(p);
            desk.click(p + QPoint(0, 1));
            desk.click(p + QPoint(0, 1)); // with the one before, a double click
            desk.click(p, 3);
        }
    };

    clickAll(titleBarPoints(origin, framed.width()));
    // Still there, where it was: the pointer on the middle again finds the
    // window at the same place.
    QVERIFY(probe(middle) || !app.running());
    QVERIFY2(asked().isEmpty(), qPrintable(QStringLiteral("the title bar's clicks asked for ") + asked()));
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended: ") + app.output().right(500)));
    QCOMPARE(place.surface, mainSurface);
    QCOMPARE(originOf(place, middle), origin);
    // A click is no drag: a move asked for on the press reaches weston 14
    // after the button is up, and the window then follows the pointer until
    // the next click.
    QVERIFY2(countOf(app.output(), QStringLiteral("move")) == 0, "a click on the title bar asked weston for a move");

    // Dragged by its title bar, the window is moved by weston.
    const QPoint grip = origin + QPoint(framed.width() / 3, ownFrame.top() / 2);
    const int moves = countOf(app.output(), QStringLiteral("move"));
    const auto leaves = [&] {
        int n = 0;
        for (const Request &e : events(app.output()))
            n += e.interfaceName == QLatin1String("wl_pointer") && e.name == QLatin1String("leave");
        return n;
    };
    desk.move(grip);
    desk.press();
    const int leftBefore = leaves();
    for (int step = 1; step <= 10; ++step)
        desk.move(grip + QPoint(3 * step, 2 * step));
    QVERIFY2(waitUntil([&] { return countOf(app.output(), QStringLiteral("move")) > moves; }),
        "the title bar dragged asked weston for no move");
    // The button stays down until weston holds the pointer for the move
    // (it takes the pointer from the window): released before weston reads
    // the request, the move would start with the button up and last until
    // the next click.
    QVERIFY2(waitUntil([&] { return leaves() > leftBefore; }), "weston never took the pointer for the move");
    desk.release();
    QVERIFY(probe(middle));
    // Where weston took it is weston's affair; it is still kalovin's window.
    QCOMPARE(place.surface, mainSurface);
    origin = originOf(place, middle);

    // The 確認 box: its title bar does nothing more either, and the box
    // still answers. Found by the pointer, which kalovin hears enter it.
    const QString question = QString::fromUtf8("確認");
    const QPoint run = origin + QPoint(ownFrame.left(), ownFrame.top()) + clientRect("Command1").center();
    desk.click(run);
    QVERIFY2(waitUntil([&] { return surfaceTitled(app.output(), question) >= 0; }), "no box 確認 after 実行");
    const int boxSurface = surfaceTitled(app.output(), question);
    QPoint boxOrigin;
    bool found = false;
    for (int y = 40; y < Weston::outputHeight && !found; y += 30) {
        for (int x = 10; x < Weston::outputWidth && !found; x += 40) {
            QVERIFY(probe(QPoint(x, y)));
            if (place.surface == boxSurface) {
                boxOrigin = originOf(place, QPoint(x, y));
                found = true;
            }
        }
    }
    QVERIFY2(found, "the pointer found the box 確認 nowhere on weston's output");
    // The box's width, from the window geometry it sent last.
    const QStringList geometries = requests(app.output(), QStringLiteral("set_window_geometry"));
    const int boxWidth = rectangle(geometries.last()).width();
    QVERIFY2(boxWidth > 100, qPrintable(geometries.last()));
    clickAll(titleBarPoints(boxOrigin, boxWidth));
    QVERIFY(probe(boxOrigin + QPoint(boxWidth / 2, ownFrame.top() / 2)) || !app.running());
    QVERIFY2(asked().isEmpty(), qPrintable(QStringLiteral("the box's title bar asked for ") + asked()));
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended: ") + app.output().right(500)));
    QCOMPARE(place.surface, boxSurface);
    // Answered with Cancel (Escape), the box goes, and the window takes
    // clicks again.
    const int gone = countOf(app.output(), QStringLiteral("destroy"));
    desk.key("Escape");
    QVERIFY2(waitUntil([&] { return countOf(app.output(), QStringLiteral("destroy")) > gone; }),
        "the box 確認 did not go on Escape");
    QVERIFY2(waitUntil([&] { return keyboardSurface(app.output()) == mainSurface; }),
        "the window did not get the keyboard back once the box had gone");
    const int titled = countOf(app.output(), QStringLiteral("set_title"));
    desk.click(run);
    QVERIFY2(waitUntil([&] { return countOf(app.output(), QStringLiteral("set_title")) > titled; }),
        "実行 clicked once the box had gone opened no box");
    const int secondBox = surfaceTitled(app.output(), question);
    QVERIFY2(waitUntil([&] { return keyboardSurface(app.output()) == secondBox; }),
        "the second box 確認 did not get the keyboard");
    const int goneAgain = countOf(app.output(), QStringLiteral("destroy"));
    desk.key("Escape");
    QVERIFY2(waitUntil([&] { return countOf(app.output(), QStringLiteral("destroy")) > goneAgain; }),
        "the second box 確認 did not go on Escape");

    // The close box ends kalovin, as the window's close box always has.
    desk.click(origin + QPoint(framed.width() - ownFrame.right() - 3 - 8, ownFrame.top() / 2));
    QVERIFY2(app.process.waitForFinished(patience), "kalovin still runs after a click on its close box");
    QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process.exitCode(), 0);
}

// What weston does to a window on its own shortcuts, each sent as a person
// does, with the window focused: none ends the program or leaves anything of
// weston's (a full-screen backdrop) on the screen, and the window stays the
// design's, where it was. A fixed window cannot be maximised: answered with
// its own size, weston ends the connection with a protocol error.
void E2ePlatform::waylandCompositorActions_data()
{
    QTest::addColumn<QString>("keys"); // xdotool's, empty for the resize drag
    QTest::newRow("maximise, Super+Shift+M") << QStringLiteral("super+shift+m");
    QTest::newRow("full screen, Super+Shift+F") << QStringLiteral("super+shift+f");
    QTest::newRow("resize, Super and a right-button drag") << QString();
}

void E2ePlatform::waylandCompositorActions()
{
    QFETCH(QString, keys);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Desktop desk;
    Weston weston;
    WaylandRun client;
    const QString started = startOnNestedWeston(desk, weston, client, runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Program &app = client.app;
    const QString row = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(','), 0, 0);
    const QString scenario
        = QStringLiteral("waylandCompositorActions-") + QString(row).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QDir artifacts(artifactsDir(scenario));
    const auto keepLog = qScopeGuard([&] { keepWestonLogs(app, desk, runtime.path(), scenario); });
    QVERIFY2(waitUntil([&] { return windowShown(app); }),
        qPrintable(QStringLiteral("no window on weston: ") + app.output().right(900)));
    const int mainSurface = surfaceTitled(app.output(), mainTitle);
    const QSize framed = QSize(452, 309).grownBy(ownFrame);
    const QPoint middle(Weston::outputWidth / 2, Weston::outputHeight / 2);
    PointerPlace place;
    QVERIFY2(pointTo(desk, app, middle + QPoint(1, 1), middle, &place) && place.surface == mainSurface,
        "the pointer in the middle of weston's output is not on kalovin's window");
    const QPoint origin = originOf(place, middle);
    // A click on the preview, which takes no action, gives it the keyboard.
    const QPoint preview = origin + QPoint(ownFrame.left(), ownFrame.top()) + clientRect("Picture1").center();
    desk.click(preview);
    QVERIFY2(waitUntil([&] { return keyboardSurface(app.output()) == mainSurface; }),
        "kalovin's window did not get the keyboard on a click");
    // The screen before, the pointer where it will be after, once weston's
    // fade-in is over: two looks 200 ms apart agree.
    const QRect output(0, 0, Weston::outputWidth, Weston::outputHeight);
    Shot before = desk.grab(output);
    QVERIFY2(waitUntil([&] {
        QTest::qWait(200);
        const Shot now = desk.grab(output);
        const bool still = now == before;
        before = now;
        return still;
    }),
        "weston's output never stood still");
    const auto configures = [&] {
        int n = 0;
        for (const Request &e : events(app.output()))
            n += e.interfaceName == QLatin1String("xdg_toplevel") && e.name == QLatin1String("configure");
        return n;
    };
    const int configured = configures();
    if (!keys.isEmpty()) {
        desk.key(keys.toLatin1().constData());
    } else {
        // From inside the window's bottom-right corner, 80 px further out,
        // Super held. Each step waits until weston has taken the one before,
        // as kalovin hears of it: weston sends a configure only once it has
        // handled all the input it read in one go, and a busy weston that
        // reads the press and the release together has ended the resize by
        // then, and sends none.
        const QPoint corner = origin + QPoint(framed.width() - 20, framed.height() - 20);
        QVERIFY2(pointTo(desk, app, preview + QPoint(1, 1), corner, &place) && place.surface == mainSurface
                && originOf(place, corner) == origin,
            qPrintable(
                QStringLiteral("kalovin did not hear the pointer reach its corner: ") + lastEvents(app.output())));
        desk.keyDown("super");
        QVERIFY2(waitUntil([&] { return modifiersDown(app.output()) > 0 || !app.running(); }),
            qPrintable(QStringLiteral("weston never told kalovin that Super is down: ") + lastEvents(app.output())));
        desk.press(3);
        QVERIFY2(waitUntil([&] { return configures() > configured || !app.running(); }),
            qPrintable(
                QStringLiteral("weston started no resize on Super and the right button: ") + lastEvents(app.output())));
        for (int step = 1; step <= 8; ++step)
            desk.move(corner + QPoint(10 * step, 10 * step));
        desk.release(3);
        desk.keyUp("super");
        // Super let go reaches weston after the release, so weston has read
        // the release once it says so.
        QVERIFY2(waitUntil([&] { return modifiersDown(app.output()) == 0 || !app.running(); }),
            qPrintable(QStringLiteral("weston never told kalovin that Super is up: ") + lastEvents(app.output())));
        desk.move(preview);
    }
    // weston asks for the new state; the program answers it, and weston
    // answers that, until neither has more to say.
    QVERIFY2(waitUntil([&] { return configures() > configured || !app.running(); }),
        qPrintable(QStringLiteral("weston sent no configure: ") + lastEvents(app.output())));
    QVERIFY(settled(app));
    // The screen as it is now, before the pointer moves again (a move over
    // the window has it paint, which would hide a state left unapplied).
    const Shot screen = desk.grab(output);
    const QString log = app.output();
    // weston maximises even a window whose least and greatest sizes are one,
    // and ends the connection if the window then commits another size than
    // the maximised one.
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended: ") + log.right(900)));
    QVERIFY2(!log.contains(QLatin1String("error")), qPrintable(log.right(900)));
    QCOMPARE(rectangle(last(log, QStringLiteral("set_window_geometry"))).size(), framed);
    // Where weston put it: the pointer on the preview's spot finds it again.
    QVERIFY(pointTo(desk, app, preview + QPoint(1, 1), preview, &place));
    QCOMPARE(place.surface, mainSurface);
    const QRect window(originOf(place, preview), framed);
    // Nothing of weston's is left over the screen (a full-screen backdrop):
    // beside the window, where it was and where it is, the screen is as it
    // was before, weston's clock aside.
    const QRect was(origin, framed);
    const QRect clock(Weston::outputWidth / 2, 0, Weston::outputWidth / 2, 32);
    int changed = 0;
    for (int y = 0; y < Weston::outputHeight; ++y) {
        for (int x = 0; x < Weston::outputWidth; ++x) {
            const QPoint p(x, y);
            changed += !was.contains(p) && !window.contains(p) && !clock.contains(p) && screen.at(p) != before.at(p);
        }
    }
    if (changed > 0)
        desk.screenshot(artifacts.filePath(QStringLiteral("before-pointer-moved.png")));
    QVERIFY2(changed == 0,
        qPrintable(
            QStringLiteral("%1 pixels beside the window (at %2, before at %3) changed: weston's full-screen backdrop?")
                .arg(changed)
                .arg(text(window), text(was))));
}

// Where the compositor insists on drawing the frame (sway, through
// xdg-decoration, even when asked for the program's own), the program draws
// none of its own: its window is the design's client area, under the
// compositor's title bar.
void E2ePlatform::waylandCompositorFrame()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Sway sway;
    WaylandRun client;
    const QString started = startOnSway(sway, client, runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const Program &app = client.app;
    const auto keepLogs
        = qScopeGuard([&] { keepSwayLogs(app, runtime.path(), QStringLiteral("waylandCompositorFrame")); });

    // The compositor took the frame: it answered the program's decoration
    // with its own (mode 2, server side).
    const bool serverSide = waitUntil([&] {
        for (const Request &e : events(app.output())) {
            if (e.interfaceName == QLatin1String("zxdg_toplevel_decoration_v1") && e.name == QLatin1String("configure")
                && integers(e.arguments) == QList<int> { 2 })
                return true;
        }
        return false;
    });
    QVERIFY2(serverSide,
        qPrintable(
            QStringLiteral("sway never said it draws the frame (decoration mode 2): ") + app.output().right(900)));
    // sway's view once it has placed the window: the design's client area,
    // under the title bar sway draws (a frame of the program's own would
    // make the client area larger, and sway's title bar could then go).
    const QSize design(452, 309);
    QJsonObject window;
    const bool framed = waitUntil([&] {
        window = swayWindow(sway.tree(), mainTitle);
        return sizeOf(window.value(QLatin1String("window_rect"))) == design
            && window.value(QLatin1String("border")).toString() == QLatin1String("normal")
            && sizeOf(window.value(QLatin1String("deco_rect"))).height() > 0;
    });
    const QString unframed
        = QStringLiteral("not the design's %1 under sway's title bar (border \"normal\", a deco_rect): %2");
    const QString view = QString::fromUtf8(QJsonDocument(window).toJson(QJsonDocument::Compact));
    QVERIFY2(framed, qPrintable(unframed.arg(sizeText(design), view)));
    // What the program asked for: the design's fixed size, all of it the window.
    const QString log = app.output();
    QCOMPARE(last(log, QStringLiteral("set_min_size")), sizeText(design));
    QCOMPARE(last(log, QStringLiteral("set_max_size")), sizeText(design));
    QCOMPARE(rectangle(last(log, QStringLiteral("set_window_geometry"))), QRect(QPoint(0, 0), design));
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended under sway: ") + log.right(900)));
}

// What sway does to the window on its own commands: the program keeps
// running, with no protocol error, and its window is the design's again.
void E2ePlatform::swayActions_data()
{
    QTest::addColumn<QStringList>("commands"); // swaymsg's, on the focused window
    QTest::newRow("full screen") << QStringList { QStringLiteral("fullscreen enable") };
    QTest::newRow("full screen and back")
        << QStringList { QStringLiteral("fullscreen enable"), QStringLiteral("fullscreen disable") };
    QTest::newRow("resize") << QStringList { QStringLiteral("resize set 600 400") };
    QTest::newRow("tiled, then resized") << QStringList { QStringLiteral("floating disable"),
        QStringLiteral("resize set 300 200") };
}

void E2ePlatform::swayActions()
{
    QFETCH(QStringList, commands);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Sway sway;
    WaylandRun client;
    const QString started = startOnSway(sway, client, runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const Program &app = client.app;
    const auto keepLogs = qScopeGuard([&] { keepSwayLogs(app, runtime.path(), QStringLiteral("swayActions")); });
    const QSize design(452, 309);
    const auto windowSize
        = [&] { return sizeOf(swayWindow(sway.tree(), mainTitle).value(QLatin1String("window_rect"))); };
    QVERIFY2(waitUntil([&] { return windowSize() == design; }),
        qPrintable(QStringLiteral("no window of the design's size under sway: ") + app.output().right(900)));
    for (const QString &command : commands) {
        const QByteArray answer = sway.command(command);
        QVERIFY2(answer.contains("\"success\": true"),
            qPrintable(QStringLiteral("sway's answer to %1: %2").arg(command, QString::fromUtf8(answer))));
    }
    // sway and the program have settled: the log stands still for 300 ms.
    QVERIFY(settled(app));
    const QString log = app.output();
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended under sway: ") + log.right(900)));
    QVERIFY2(!log.contains(QLatin1String("error")), qPrintable(log.right(900)));
    // What was configured and answered, for the message.
    QStringList exchange;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("configure")) || line.contains(QLatin1String("set_window_geometry"))
            || line.contains(QLatin1String("fullscreen")))
            exchange << line.trimmed();
    }
    const QSize geometry = rectangle(last(log, QStringLiteral("set_window_geometry"))).size();
    const QString tail = exchange.mid(exchange.size() - 14).join(u'\n');
    const QString wrong = QStringLiteral("the window geometry is %1, not %2: %3");
    QVERIFY2(geometry == design, qPrintable(wrong.arg(sizeText(geometry), sizeText(design), tail)));
    const QJsonObject window = swayWindow(sway.tree(), mainTitle);
    QVERIFY2(!window.value(QLatin1String("fullscreen_mode")).toInt(),
        qPrintable(QString::fromUtf8(QJsonDocument(window).toJson(QJsonDocument::Compact))));
}

// kwin and mutter, nested on an X display with real clicks: whether the
// compositor offers xdg-decoration (kwin) or not (mutter), the window has
// the program's own frame, title and close box and nothing else (kwin's
// own frame would add a minimise button, and without a kwin decoration
// theme it has none at all); 終了 asks the exit question in a box that
// opens over the window; No keeps the program; the close box ends it. Each
// runs where its compositor is installed (scripts/test-compositors makes a
// Debian root with both).
void E2ePlatform::nestedCompositor_data()
{
    QTest::addColumn<QString>("compositor");
    QTest::newRow("kwin") << QStringLiteral("kwin");
    QTest::newRow("mutter") << QStringLiteral("mutter");
}

void E2ePlatform::nestedCompositor()
{
    QFETCH(QString, compositor);
    if (NestedCompositor::program(compositor).isEmpty())
        QSKIP(qPrintable(compositor + QStringLiteral(" is not installed (scripts/test-compositors runs it)")));
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Desktop desk;
    QString error;
    QVERIFY2(desk.start(runtime.path(), &error), qPrintable(error));
    NestedCompositor nested;
    const QString up = nested.start(compositor, runtime.path(), desk.display());
    QVERIFY2(up.isEmpty(), qPrintable(up));
    WaylandRun client;
    const QString started = client.start(cleanEnvironment(runtime.path()), nested.socket(), runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Program &app = client.app;
    const auto keepLog = qScopeGuard([&] {
        if (QTest::currentTestFailed()) {
            const QDir artifacts(artifactsDir(QStringLiteral("nestedCompositor-") + compositor));
            QFile::copy(app.log, artifacts.filePath(QStringLiteral("kalovin.log")));
            QFile::copy(QDir(runtime.path()).filePath(compositor + QStringLiteral(".log")),
                artifacts.filePath(compositor + QStringLiteral(".log")));
            desk.screenshot(artifacts.filePath(QStringLiteral("screen.png")));
        }
    });
    // Shown: configured, given its geometry and painted.
    QVERIFY2(waitUntil([&] {
        const QString said = app.output();
        return windowShown(app) && !requests(said, QStringLiteral("set_window_geometry")).isEmpty()
            && !requests(said, QStringLiteral("attach")).isEmpty();
    }),
        qPrintable(QStringLiteral("no window on %1: ").arg(compositor) + app.output().right(1500)));

    // The program's own frame: no frame asked of the compositor, and the
    // window is the client area in the program's border and title bar.
    QString log = app.output();
    const QSize framed = QSize(452, 309).grownBy(ownFrame);
    QVERIFY2(requests(log, QStringLiteral("get_toplevel_decoration")).isEmpty(),
        qPrintable(compositor + QStringLiteral(" was asked to draw the frame: ")
            + requests(log, QStringLiteral("get_toplevel_decoration")).join(QLatin1String("; "))));
    QCOMPARE(rectangle(last(log, QStringLiteral("set_window_geometry"))).size(), framed);

    // The screen once it stands still: the compositor has drawn what it was
    // sent, and a window it shows with an animation (mutter zooms it in)
    // has come to its place; until then the pointer meets it scaled.
    const QRect output(0, 0, NestedCompositor::outputWidth, NestedCompositor::outputHeight);
    const auto still = [&](Shot *shot) {
        Shot last;
        return waitUntil([&] {
            *shot = desk.grab(output);
            const bool same = *shot == last;
            last = *shot;
            if (!same)
                QTest::qWait(300);
            return same;
        });
    };
    // Where the compositor put the window: the pointer in the middle of its
    // output is on it. mutter tells a window where the pointer is only as it
    // enters (no motion within it here), so the pointer enters from a corner
    // of the output that no window is put on.
    const QPoint middle(NestedCompositor::outputWidth / 2, NestedCompositor::outputHeight / 2);
    const int mainSurface = surfaceTitled(log, mainTitle);
    const auto pointerEvents = [&](const QString &name) {
        int n = 0;
        for (const Request &e : events(app.output()))
            n += e.interfaceName == QLatin1String("wl_pointer") && e.name == name;
        return n;
    };
    const auto enterAt = [&](QPoint at) {
        if (pointerPlace(app.output()).surface != -1) {
            const int leaves = pointerEvents(QStringLiteral("leave"));
            desk.move(QPoint(2, 2));
            if (!waitUntil([&] { return pointerEvents(QStringLiteral("leave")) > leaves; }))
                return PointerPlace();
        }
        const int enters = pointerEvents(QStringLiteral("enter"));
        desk.move(at);
        if (!waitUntil([&] { return pointerEvents(QStringLiteral("enter")) > enters; }))
            return PointerPlace();
        return pointerPlace(app.output());
    };
    Shot shown;
    QVERIFY2(still(&shown), qPrintable(compositor + QStringLiteral("'s output never stood still")));
    const PointerPlace place = enterAt(middle);
    const QString offWindow
        = QStringLiteral("the pointer in the middle of %1's output is not on kalovin's window (wl_surface@%2) but on ");
    QVERIFY2(place.surface == mainSurface,
        qPrintable(offWindow.arg(compositor).arg(mainSurface) + QString::number(place.surface) + QStringLiteral(": ")
            + lastEvents(app.output())));
    const QRect window(originOf(place, middle), framed);

    // 終了 asks the exit question in a box whose parent is the window, and
    // the compositor is told so.
    const QString question = QString::fromUtf8("終了確認");
    const QPoint quit = window.topLeft() + QPoint(ownFrame.left(), ownFrame.top()) + clientRect("Command2").center();
    // A click where the pointer has entered the window: mutter tells a
    // window where the pointer is only as it enters.
    const auto clickAt = [&](QPoint at) {
        const PointerPlace entered = enterAt(at);
        if (entered.surface != mainSurface || originOf(entered, at) != window.topLeft())
            return false;
        desk.press();
        desk.release();
        return true;
    };
    QVERIFY2(enterAt(quit).surface == mainSurface, "the pointer on 終了 is not on the window");
    Shot before;
    QVERIFY2(still(&before), qPrintable(compositor + QStringLiteral("'s output never stood still")));
    const int titled = countOf(log, QStringLiteral("set_title"));
    QVERIFY(clickAt(quit));
    QVERIFY2(waitUntil([&] {
        return countOf(app.output(), QStringLiteral("set_title")) > titled
            && surfaceTitled(app.output(), question) >= 0;
    }),
        qPrintable(
            QStringLiteral("終了 at %1,%2 asked nothing: ").arg(quit.x()).arg(quit.y()) + lastEvents(app.output())));
    const int boxSurface = surfaceTitled(app.output(), question);
    QVERIFY2(waitUntil([&] { return keyboardSurface(app.output()) == boxSurface; }), "the box never got the keyboard");
    log = app.output();
    int mainToplevel = -1;
    for (const Request &r : requests(log)) {
        if (r.name == QLatin1String("set_title") && r.arguments == QStringLiteral("\"%1\"").arg(mainTitle))
            mainToplevel = r.id;
    }
    const QStringList parents = requests(log, QStringLiteral("set_parent"));
    const QString notParent
        = QStringLiteral("the box's parent is not the window (xdg_toplevel@%1): ").arg(mainToplevel);
    QVERIFY2(!parents.isEmpty() && objectIds(parents.last()).contains(mainToplevel),
        qPrintable(notParent + parents.join(QLatin1String("; "))));
    // Over the window: the box, smaller than the window, changes nothing of
    // the screen beside it.
    Shot after;
    QVERIFY2(still(&after), qPrintable(compositor + QStringLiteral("'s output never stood still with the box")));
    int beside = 0;
    for (int y = 0; y < output.height(); ++y) {
        for (int x = 0; x < output.width(); ++x)
            beside += !window.contains(QPoint(x, y)) && after.at(x, y) != before.at(x, y);
    }
    if (beside > 0)
        desk.screenshot(
            QDir(artifactsDir(QStringLiteral("nestedCompositor-") + compositor)).filePath(QStringLiteral("box.png")));
    // mutter puts a box over its window only if it is a dialog, which on
    // Wayland only gtk-shell (GTK's own) or xdg-dialog say; Qt 6.4 speaks
    // neither, and mutter 43 has no xdg-dialog.
    if (compositor == QLatin1String("mutter") && !log.contains(QLatin1String("\"xdg_wm_dialog_v1\"")))
        QEXPECT_FAIL("mutter", "mutter treats a box that is not a dialog as a window of its own", Continue);
    const QString notOver
        = QStringLiteral("%1 pixels beside the window at %2 changed as the box opened: not over the window");
    QVERIFY2(beside == 0, qPrintable(notOver.arg(beside).arg(text(window))));

    // No (Escape): the box goes and the program stays.
    const int gone = countOf(app.output(), QStringLiteral("destroy"));
    desk.key("Escape");
    QVERIFY2(waitUntil([&] { return countOf(app.output(), QStringLiteral("destroy")) > gone; }),
        "the box did not go on Escape");
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended on No: ") + lastEvents(app.output())));
    QVERIFY2(waitUntil([&] { return keyboardSurface(app.output()) == mainSurface; }),
        "the window did not get the keyboard back once the box had gone");
    // The close box, in the title bar's right end, ends the program.
    const QPoint closeBox = window.topLeft() + QPoint(framed.width() - ownFrame.right() - 3 - 8, ownFrame.top() / 2);
    QVERIFY2(clickAt(closeBox),
        qPrintable(
            QStringLiteral("the pointer did not enter the window at its close box: ") + lastEvents(app.output())));
    QVERIFY2(app.process.waitForFinished(patience),
        qPrintable(QStringLiteral("kalovin still runs after a click on its close box at %1,%2: ")
                       .arg(closeBox.x())
                       .arg(closeBox.y())
            + lastEvents(app.output())));
    QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process.exitCode(), 0);
    QVERIFY2(!app.output().contains(QLatin1String("rotocol error")), qPrintable(app.output().right(1500)));
}

// DISPLAY and WAYLAND_DISPLAY both: the window opens on X11, which honours
// its place and its task-bar hint, and the program never talks to Wayland.
void E2ePlatform::bothDisplays()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Weston weston;
    const QString up = weston.start(runtime.path());
    QVERIFY2(up.isEmpty(), qPrintable(up));
    Desktop desk;
    QString error;
    QVERIFY2(desk.start(runtime.path(), &error), qPrintable(error));
    WaylandRun client;
    const QString started = client.start(desk.environment(), weston.socket(), runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const Program &app = client.app;
    TopLevel window;
    QVERIFY2(waitUntil([&] { return (window = desk.find(mainTitle)).id != 0; }),
        qPrintable(QStringLiteral("no window on X11; output: ") + app.output().right(900)));
    QCOMPARE(desk.clientGeometry(window.id), QRect(76, 101, 452, 309));
    QVERIFY2(requests(app.output(), QStringLiteral("[a-z_]+")).isEmpty(), qPrintable(app.output().left(1500)));
}

// No display at all: one line on standard error naming both variables,
// status 1, no abort and no advice to reinstall.
void E2ePlatform::noDisplay_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, empty: unset
    QTest::newRow("no platform chosen") << QString();
    QTest::newRow("xcb chosen") << QStringLiteral("xcb");
    QTest::newRow("wayland or xcb chosen") << QStringLiteral("wayland;xcb");
}

void E2ePlatform::noDisplay()
{
    QFETCH(QString, platform);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = cleanEnvironment(runtime.path());
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    Program program;
    const QString started = program.start(env, QString());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QProcess &app = program.process;
    QVERIFY2(app.waitForFinished(patience), "kalovin is still running without a display");
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    const QString err = QString::fromUtf8(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    QVERIFY2(out.isEmpty(), qPrintable(out));
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY2(err.endsWith(QLatin1Char('\n')), qPrintable(err));
    QVERIFY2(err.contains(QRegularExpression(QStringLiteral("(^|[^_])\\bDISPLAY\\b")))
            && err.contains(QLatin1String("WAYLAND_DISPLAY")),
        qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("einstall")), qPrintable(err));
}

E2E_MAIN(E2ePlatform)
#include "tst_e2e_platform.moc"
