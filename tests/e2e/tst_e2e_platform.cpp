// The displays kalovin meets: only Wayland (weston's headless compositor, no
// XWayland), where it runs natively; X11 and Wayland both, where it keeps to
// X11; and none at all, where it says so in one line and ends with status 1.
// What the program asks of the compositor is read from libwayland's own
// protocol log (WAYLAND_DEBUG), the messages as they go to the compositor.
#include "child.h"
#include "desktop.h"
#include "program.h"
#include "scenarios.h"
#include "wayland.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class E2ePlatform : public QObject {
    Q_OBJECT

private slots:
    void wayland();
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
    const QString started = weston.start(runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QProcessEnvironment env = cleanEnvironment(runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket());
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    Program app;
    QVERIFY2(app.start(env, runtime.filePath(QStringLiteral("kalovin.log"))).isEmpty(), "kalovin did not start");
    // A program that gives up on the display ends at once: so do the waits.
    watchProgram(&app.process);
    const auto unwatch = qScopeGuard([] { watchProgram(nullptr); });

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
        qPrintable(QStringLiteral("no titled, painted window on Wayland; the end of the output: ") + log.right(1500)));
    QCOMPARE(requests(log, QStringLiteral("set_title")).last(), QStringLiteral("\"%1\"").arg(mainTitle));

    // The client area is the surface's opaque region (the program paints
    // all of it); the window geometry holds it and Qt's decoration around it.
    const QRect content = opaqueRegion(log);
    const QStringList geometries = requests(log, QStringLiteral("set_window_geometry"));
    QVERIFY2(!content.isEmpty() && !geometries.isEmpty(),
        qPrintable(QStringLiteral("no opaque region or no window geometry sent: ") + log.right(1500)));
    const QRect window = rectangle(geometries.last());
    QCOMPARE(content.size(), QSize(452, 309));
    const QString outside
        = QStringLiteral("the window geometry %1 does not hold the client area %2").arg(text(window), text(content));
    QVERIFY2(window.contains(content), qPrintable(outside));
    const QMargins decoration(content.left() - window.left(), content.top() - window.top(),
        window.right() - content.right(), window.bottom() - content.bottom());
    // Fixed: the same least and greatest size, which xdg-shell counts in the
    // window geometry, decoration included; Qt before 6.8 sent the client
    // area's size instead. Either way exactly the design's 452x309, alone
    // or with the decoration's own margins around it.
    const QString min = last(log, QStringLiteral("set_min_size")), max = last(log, QStringLiteral("set_max_size"));
    const QSize designed(452, 309), decorated = designed.grownBy(decoration);
    const QStringList fixed = { sizeText(designed), sizeText(decorated) };
    const QString sizes = QStringLiteral("the least size %1 and the greatest %2, not both %3 or both %4 (452x309 and "
                                         "the decoration's margins %5, %6, %7, %8)")
                              .arg(min, max, fixed[0], fixed[1])
                              .arg(decoration.left())
                              .arg(decoration.top())
                              .arg(decoration.right())
                              .arg(decoration.bottom());
    QVERIFY2(fixed.contains(min) && fixed.contains(max) && min == max, qPrintable(sizes));
    QVERIFY2(!log.contains(QLatin1String("xcb")), qPrintable(log.left(1500)));
    QTest::qWait(500);
    QVERIFY2(app.running(), qPrintable(QStringLiteral("kalovin ended on Wayland: ") + log.right(1500)));
}

// DISPLAY and WAYLAND_DISPLAY both: the window opens on X11, which honours
// its place and its task-bar hint, and the program never talks to Wayland.
void E2ePlatform::bothDisplays()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Weston weston;
    const QString started = weston.start(runtime.path());
    QVERIFY2(started.isEmpty(), qPrintable(started));
    Desktop desk;
    QString error;
    QVERIFY2(desk.start(runtime.path(), &error), qPrintable(error));

    QProcessEnvironment env = desk.environment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket());
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    Program app;
    QVERIFY2(app.start(env, runtime.filePath(QStringLiteral("kalovin.log"))).isEmpty(), "kalovin did not start");
    // A program that gives up on the display ends at once: so do the waits.
    watchProgram(&app.process);
    const auto unwatch = qScopeGuard([] { watchProgram(nullptr); });
    TopLevel window;
    QVERIFY2(waitUntil([&] { return (window = desk.find(mainTitle)).id != 0; }),
        qPrintable(QStringLiteral("no window on X11; output: ") + app.output().right(1500)));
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
