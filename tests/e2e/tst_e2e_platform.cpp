// The displays kalovin meets: only Wayland (weston's headless compositor, no
// XWayland), where it runs natively; X11 and Wayland both, where it keeps to
// X11; and none at all, where it says so in one line and ends with status 1.
// What the program asks of the compositor is read from libwayland's own
// protocol log (WAYLAND_DEBUG), the messages as they go to the compositor.
#include "desktop.h"
#include "program.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

// A weston of its own, headless, on a socket in a private runtime directory.
struct Weston {
    QProcess process;
    QString socket = QStringLiteral("kalovin-e2e");

    QString start(const QString &runtimeDir)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (program.isEmpty())
            return QStringLiteral("weston is not installed (scripts/deps test)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QDir(runtimeDir).filePath(QStringLiteral("weston.log")));
        process.start(program,
            { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socket,
                QStringLiteral("--idle-time=0") });
        if (!process.waitForStarted(patience))
            return QStringLiteral("weston did not start: ") + process.errorString();
        const QString path = QDir(runtimeDir).filePath(socket);
        if (!waitUntil([&] { return QFile::exists(path + QStringLiteral(".lock")) && QFile::exists(path); }))
            return QStringLiteral("weston made no socket %1").arg(path);
        return {};
    }

    ~Weston()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
};

// Requests to the compositor in libwayland's log: "-> interface@id.request(args)".
QStringList requests(const QString &log, const QString &request)
{
    QStringList found;
    const QRegularExpression line(QStringLiteral("-> [a-z_]+@\\d+\\.%1\\((.*)\\)").arg(request));
    for (auto it = line.globalMatch(log); it.hasNext();)
        found << it.next().captured(1);
    return found;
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

    QProcessEnvironment env = kalovinEnvironment(QProcessEnvironment::systemEnvironment(), runtime.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket);
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    Program app;
    QVERIFY2(app.start(env, runtime.filePath(QStringLiteral("kalovin.log"))).isEmpty(), "kalovin did not start");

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
    QCOMPARE(requests(log, QStringLiteral("set_title")).last(), QStringLiteral("\"%1\"").arg(kalovinTitle));
    QCOMPARE(requests(log, QStringLiteral("set_min_size")).last(), QStringLiteral("452, 309"));
    QCOMPARE(requests(log, QStringLiteral("set_max_size")).last(), QStringLiteral("452, 309"));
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

    QProcessEnvironment env = kalovinEnvironment(desk.environment(), runtime.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket);
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    Program app;
    QVERIFY2(app.start(env, runtime.filePath(QStringLiteral("kalovin.log"))).isEmpty(), "kalovin did not start");
    TopLevel window;
    QVERIFY2(waitUntil([&] { return (window = desk.find(kalovinTitle)).id != 0; }),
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
    QProcessEnvironment env = kalovinEnvironment(QProcessEnvironment::systemEnvironment(), runtime.path());
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET" })
        env.remove(QLatin1String(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(kalovinPath(), {});
    QVERIFY2(app.waitForStarted(patience), qPrintable(app.errorString()));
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

QTEST_GUILESS_MAIN(E2ePlatform)
#include "tst_e2e_platform.moc"
