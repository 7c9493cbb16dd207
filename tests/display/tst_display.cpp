// A display that is set but cannot be used: a stale DISPLAY, a name that is
// no display, a refused or missing cookie, a screen the server lacks, a dead
// Wayland socket. Each must give one line on stderr naming the display and
// why, and status 1: no abort, no core file, none of Qt's plugin advice.
// Core dumps are enabled in the program, and it runs in a folder of its own
// where a core file would land.
#include "../xvfb.h"
#include "display.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether an X server listens on display n: its socket in /tmp/.X11-unix,
// or the abstract one of the same name, which a server in another root
// (another /tmp) on this machine has too.
bool served(int n)
{
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(n);
    if (QFile::exists(QString::fromLatin1(path)))
        return true;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(path.size()));
    const bool listening = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return listening;
}

// A display number nobody serves: no socket, no lock file.
int freeDisplay(int from)
{
    for (int n = from; n < from + 200; ++n) {
        if (!served(n) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    }
    return -1;
}

// The platform names starting with "wayland" that the plugins in Qt's
// platforms folder say they serve: each is one Qt accepts in QT_QPA_PLATFORM.
QStringList waylandPlatforms()
{
    QStringList names;
    const QDir qt(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    for (const QString &file : qt.entryList(QDir::Files)) {
        const QJsonArray keys = QPluginLoader(qt.filePath(file))
                                    .metaData()
                                    .value(QLatin1String("MetaData"))
                                    .toObject()
                                    .value(QLatin1String("Keys"))
                                    .toArray();
        for (const QJsonValue &key : keys) {
            if (key.toString().startsWith(QLatin1String("wayland")))
                names << key.toString();
        }
    }
    names.removeDuplicates();
    return names;
}

} // namespace

class TstDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void unusable_data();
    void unusable();
    void pluginFound_data();
    void pluginFound();

private:
    static QString newCookie();
    static bool addCookie(const QString &file, const QString &display, const QString &cookie);

    QTemporaryDir work;
    QProcess server;
    QString served; // an X display that wants a cookie
    // A TCP display on the loopback whose "server" closes every connection
    // as soon as it is made: something listens, but no X server answers.
    int closingSocket = -1;
    QString closing;
    std::thread closer;
    QString serverCookies, wrongCookies;
};

QString TstDisplay::newCookie()
{
    QProcess mcookie;
    mcookie.start(QStringLiteral("mcookie"), {});
    if (!mcookie.waitForFinished(10000))
        return {};
    return QString::fromLatin1(mcookie.readAllStandardOutput()).trimmed();
}

bool TstDisplay::addCookie(const QString &file, const QString &display, const QString &cookie)
{
    return !cookie.isEmpty()
        && QProcess::execute(QStringLiteral("xauth"), { "-q", "-f", file, "add", display, ".", cookie }) == 0;
}

void TstDisplay::initTestCase()
{
    QVERIFY(work.isValid());
    // An X server that admits only holders of its cookie. The server takes
    // the cookies of its -auth file whatever display an entry names, so the
    // file is written before the server picks its display, and the cookie
    // is added for that display, where clients look it up, after.
    serverCookies = work.filePath(QStringLiteral("server.auth"));
    wrongCookies = work.filePath(QStringLiteral("wrong.auth"));
    const QString cookie = newCookie();
    QVERIFY2(addCookie(serverCookies, QStringLiteral(":0"), cookie), "xauth or mcookie failed");
    QString error;
    served = kalovin::testing::startXvfb(server, work.filePath(QStringLiteral("xvfb.log")),
        { "-auth", serverCookies, "-nolisten", "tcp" }, 20000, &error);
    QVERIFY2(!served.isEmpty(), qPrintable(error));
    QVERIFY2(addCookie(serverCookies, served, cookie) && addCookie(wrongCookies, served, newCookie()),
        "xauth or mcookie failed");
    QDir(work.path()).mkpath(QStringLiteral("runtime"));

    closingSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(closingSocket >= 0);
    for (int n = 50; n < 250 && closing.isEmpty(); ++n) {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(6000 + n));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(closingSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            closing = QStringLiteral("127.0.0.1:%1").arg(n);
    }
    QVERIFY2(!closing.isEmpty(), "no free TCP port from 6050 to 6249 on the loopback");
    QVERIFY(::listen(closingSocket, 16) == 0);
    closer = std::thread([fd = closingSocket] {
        for (int c; (c = ::accept(fd, nullptr, nullptr)) >= 0;)
            ::close(c);
    });
    QVERIFY2(!waylandPlatforms().isEmpty(), "Qt has no Wayland platform plugin here (install qt6-wayland)");
}

void TstDisplay::cleanupTestCase()
{
    if (closingSocket >= 0) {
        // Wakes the accept() it waits in.
        ::shutdown(closingSocket, SHUT_RDWR);
        if (closer.joinable())
            closer.join();
        ::close(closingSocket);
    }
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
}

void TstDisplay::unusable_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value, @SERVED@ and @WORK@ filled in
    QTest::addColumn<QStringList>("said"); // parts of the one line

    const int stale = freeDisplay(298);
    const QString staleName = QStringLiteral(":%1").arg(stale);
    QTest::newRow("stale DISPLAY") << QStringList { "DISPLAY=" + staleName }
                                   << QStringList { "\"" + staleName + "\"", "nothing is listening there" };
    // Told apart by what listens on the display's TCP port, 6000 + its number.
    QTest::newRow("TCP display whose server closes at once")
        << QStringList { "DISPLAY=@CLOSING@" }
        << QStringList { "\"@CLOSING@\"", "the connection to the X server failed" };
    QTest::newRow("not a display name") << QStringList { "DISPLAY=nonsense" }
                                        << QStringList { "\"nonsense\"", "not a display name" };
    QTest::newRow("wrong cookie") << QStringList { "DISPLAY=@SERVED@", "XAUTHORITY=@WORK@/wrong.auth" }
                                  << QStringList { "\"@SERVED@\"", "refused the connection",
                                         "Invalid MIT-MAGIC-COOKIE-1 key", "@WORK@/wrong.auth" };
    QTest::newRow("XAUTHORITY missing") << QStringList { "DISPLAY=@SERVED@", "XAUTHORITY=@WORK@/none.auth" }
                                        << QStringList { "\"@SERVED@\"", "refused the connection",
                                               "@WORK@/none.auth, which does not exist" };
    QTest::newRow("XAUTHORITY a directory")
        << QStringList { "DISPLAY=@SERVED@", "XAUTHORITY=@WORK@/runtime" }
        << QStringList { "\"@SERVED@\"", "refused the connection", "@WORK@/runtime, which is a directory" };
    QTest::newRow("no such screen") << QStringList { "DISPLAY=@SERVED@.3", "XAUTHORITY=@WORK@/server.auth" }
                                    << QStringList { "\"@SERVED@.3\"", "no screen 3" };
    // The server has one screen, 0.
    QTest::newRow("screen one past the last") << QStringList { "DISPLAY=@SERVED@.1", "XAUTHORITY=@WORK@/server.auth" }
                                              << QStringList { "\"@SERVED@.1\"", "no screen 1" };
    QTest::newRow("dead Wayland socket") << QStringList {
        "WAYLAND_DISPLAY=wayland-dead", "XDG_RUNTIME_DIR=@WORK@/runtime"
    } << QStringList { "Wayland display \"wayland-dead\"", "nothing is listening at @WORK@/runtime/wayland-dead" };
    QTest::newRow("both dead") << QStringList {
        "DISPLAY=" + staleName, "WAYLAND_DISPLAY=wayland-dead", "XDG_RUNTIME_DIR=@WORK@/runtime"
    } << QStringList { "\"" + staleName + "\"", "nothing is listening there", "nor Wayland display \"wayland-dead\"" };
    // Every Wayland platform that Qt's plugins here offer, by name.
    for (const QString &platform : waylandPlatforms())
        QTest::newRow(qPrintable("QT_QPA_PLATFORM=" + platform + ", dead socket")) << QStringList {
            "QT_QPA_PLATFORM=" + platform, "WAYLAND_DISPLAY=wayland-dead", "XDG_RUNTIME_DIR=@WORK@/runtime"
        } << QStringList { "Wayland display \"wayland-dead\"", "nothing is listening at @WORK@/runtime/wayland-dead" };
    QTest::newRow("xcb chosen, only Wayland set")
        << QStringList { "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-dead", "XDG_RUNTIME_DIR=@WORK@/runtime" }
        << QStringList { "DISPLAY is not set" };
}

void TstDisplay::unusable()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, said);
    auto fill = [&](QString text) {
        return text.replace(QLatin1String("@SERVED@"), served)
            .replace(QLatin1String("@CLOSING@"), closing)
            .replace(QLatin1String("@WORK@"), work.path());
    };

    QTemporaryDir cwd;
    QVERIFY(cwd.isValid());
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), cwd.path());
    for (const auto &setting : kalovin::testenv::set)
        env.insert(QString::fromLatin1(setting.name), QString::fromLatin1(setting.value));
    for (const QString &v : variables)
        env.insert(v.section(u'=', 0, 0), fill(v.section(u'=', 1)));

    QProcess kalovin;
    kalovin.setProcessEnvironment(env);
    kalovin.setWorkingDirectory(cwd.path());
    kalovin.setChildProcessModifier([] {
        const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        setrlimit(RLIMIT_CORE, &unlimited);
    });
    kalovin.start(QStringLiteral(KALOVIN_BINARY), {});
    QVERIFY2(kalovin.waitForStarted(10000), qPrintable(kalovin.errorString()));
    if (!kalovin.waitForFinished(20000)) {
        kalovin.kill();
        kalovin.waitForFinished(5000);
        QFAIL("kalovin still ran after 20 s: it took the display as usable");
    }
    const QString out = QString::fromUtf8(kalovin.readAllStandardOutput());
    const QString err = QString::fromUtf8(kalovin.readAllStandardError());
    const QString context = QStringLiteral("stderr: [%1]").arg(err);

    QVERIFY2(kalovin.exitStatus() == QProcess::NormalExit, qPrintable("it crashed; " + context));
    QVERIFY2(kalovin.exitCode() == 1, qPrintable(QStringLiteral("status %1; ").arg(kalovin.exitCode()) + context));
    QVERIFY2(out.isEmpty(), qPrintable("stdout: " + out));
    QVERIFY2(err.endsWith(u'\n') && err.count(u'\n') == 1, qPrintable("not one line; " + context));
    QVERIFY2(err.startsWith(QLatin1String("kalovin: ")), qPrintable(context));
    for (const QString &part : said)
        QVERIFY2(err.contains(fill(part)), qPrintable(QStringLiteral("no \"%1\"; ").arg(fill(part)) + context));
    QVERIFY2(QDir(cwd.path()).entryList(QDir::Files).isEmpty(),
        qPrintable("files left in its folder: " + QDir(cwd.path()).entryList(QDir::Files).join(u' ')));
}

// Qt's platform plugins are known by the platforms they serve, whatever their
// files are called: Qt 6.4's Wayland plugin is libqwayland-generic.so, later
// releases' libqwayland.so. Folders of copies under other names stand in.
void TstDisplay::pluginFound_data()
{
    QTest::addColumn<QString>("folder"); // what goes into it: all, xcb as wayland, junk, none
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");

    QTest::newRow("wayland among Qt's own") << "qt"
                                            << "wayland" << true;
    QTest::newRow("wayland, every file renamed") << "renamed"
                                                 << "wayland" << true;
    QTest::newRow("xcb, every file renamed") << "renamed"
                                             << "xcb" << true;
    QTest::newRow("case as Qt takes it") << "renamed"
                                         << "Wayland" << true;
    QTest::newRow("xcb under the old Wayland name") << "impostor"
                                                    << "wayland" << false;
    QTest::newRow("the impostor serves xcb") << "impostor"
                                             << "xcb" << true;
    QTest::newRow("not a plugin, named like one") << "junk"
                                                  << "wayland" << false;
    QTest::newRow("no plugins at all") << "empty"
                                       << "wayland" << false;
}

void TstDisplay::pluginFound()
{
    QFETCH(QString, folder);
    QFETCH(QString, key);
    QFETCH(bool, found);

    const QDir qt(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    const QString xcb = qt.filePath(QStringLiteral("libqxcb.so"));
    QVERIFY2(QFile::exists(xcb), qPrintable("no " + xcb + " to copy"));
    if (folder == QLatin1String("qt")) {
        QCOMPARE(kalovin::ui::platformPluginFound({ qt.path() }, key), found);
        return;
    }
    QTemporaryDir made;
    QVERIFY(made.isValid());
    const QDir dir(made.path());
    if (folder == QLatin1String("renamed")) {
        int n = 0;
        for (const QString &name : qt.entryList(QDir::Files))
            QVERIFY(QFile::copy(qt.filePath(name), dir.filePath(QStringLiteral("libplugin%1.so").arg(++n))));
        QVERIFY2(n > 1, "Qt has no platform plugins to copy");
    } else if (folder == QLatin1String("impostor")) {
        QVERIFY(QFile::copy(xcb, dir.filePath(QStringLiteral("libqwayland-generic.so"))));
        QVERIFY(QFile::copy(xcb, dir.filePath(QStringLiteral("libqwayland.so"))));
    } else if (folder == QLatin1String("junk")) {
        QFile file(dir.filePath(QStringLiteral("libqwayland.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an ELF file\n");
    }
    QCOMPARE(kalovin::ui::platformPluginFound({ made.path() }, key), found);
}

QTEST_GUILESS_MAIN(TstDisplay)
#include "tst_display.moc"
