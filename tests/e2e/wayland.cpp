#include "wayland.h"

#include "child.h"
#include "desktop.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace e2e {
namespace {

// Starts a compositor, its output in `name`.log in runtimeDir; empty, or why
// it did not start.
QString startLogged(QProcess &process, const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env, const QString &runtimeDir, const QString &name)
{
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QDir(runtimeDir).filePath(name + QStringLiteral(".log")));
    process.start(program, arguments);
    if (!process.waitForStarted(patience))
        return name + QStringLiteral(" did not start: ") + process.errorString();
    return {};
}

} // namespace

QString Weston::start(const QString &runtimeDir, const QString &x11Display)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (program.isEmpty())
        return QStringLiteral("weston is not installed (scripts/deps test)");
    QProcessEnvironment env = cleanEnvironment(runtimeDir);
    QStringList arguments { QStringLiteral("--socket=") + socket(), QStringLiteral("--idle-time=0") };
    if (x11Display.isEmpty()) {
        arguments << QStringLiteral("--backend=headless-backend.so");
    } else {
        env.insert(QStringLiteral("DISPLAY"), x11Display);
        arguments << QStringLiteral("--backend=x11-backend.so") << QStringLiteral("--width=%1").arg(outputWidth)
                  << QStringLiteral("--height=%1").arg(outputHeight);
    }
    if (const QString error = startLogged(process_, program, arguments, env, runtimeDir, QStringLiteral("weston"));
        !error.isEmpty())
        return error;
    const QString path = QDir(runtimeDir).filePath(socket());
    if (!waitUntil([&] { return QFile::exists(path + QStringLiteral(".lock")) && QFile::exists(path); }))
        return QStringLiteral("weston made no socket %1").arg(path);
    return {};
}

Weston::~Weston() { endProcess(process_); }

QString Sway::start(const QString &runtimeDir)
{
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    if (sway.isEmpty())
        return QStringLiteral("sway is not installed (scripts/deps test)");
    dir_ = QDir(runtimeDir).filePath(QStringLiteral("sway"));
    if (!QDir().mkpath(dir_) || !QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QStringLiteral("cannot make %1").arg(dir_);
    // Its own configuration, none of the system's: no bar, no wallpaper, no X server.
    QFile config(QDir(dir_).filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly) || config.write("xwayland disable\n") < 0)
        return QStringLiteral("cannot write %1").arg(config.fileName());
    config.close();
    QProcessEnvironment env = cleanEnvironment(dir_);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    QString program = sway;
    QStringList arguments { QStringLiteral("-c"), config.fileName() };
    if (geteuid() == 0) {
        // sway refuses to run as root (it cannot tell root from a set-uid
        // start it failed to drop): as nobody, in a folder of nobody's, which
        // the scenario's own folder lets it reach.
        const QString nobody = QStringLiteral("65534");
        if (chown(QFile::encodeName(dir_).constData(), 65534, 65534) != 0
            || chown(QFile::encodeName(config.fileName()).constData(), 65534, 65534) != 0
            || !QFile::setPermissions(
                runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
            return QStringLiteral("cannot hand %1 to nobody").arg(dir_);
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (program.isEmpty())
            return QStringLiteral("no setpriv (util-linux) to start sway as nobody");
        arguments = QStringList { QStringLiteral("--reuid=") + nobody, QStringLiteral("--regid=") + nobody,
            QStringLiteral("--clear-groups"), QStringLiteral("--"), sway }
            + arguments;
    }
    if (const QString error = startLogged(process_, program, arguments, env, runtimeDir, QStringLiteral("sway"));
        !error.isEmpty())
        return error;
    // It names its sockets itself: wayland-N (beside its lock) and sway-ipc.*.sock.
    const QDir folder(dir_);
    const bool ready = waitUntil([&] {
        for (const QString &name : folder.entryList({ QStringLiteral("wayland-*") }, QDir::System)) {
            if (folder.exists(name + QStringLiteral(".lock")))
                socket_ = folder.filePath(name);
        }
        const QStringList ipc = folder.entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System);
        if (!ipc.isEmpty())
            ipc_ = folder.filePath(ipc.front());
        return !socket_.isEmpty() && !ipc_.isEmpty();
    });
    if (!ready) {
        QFile log(QDir(runtimeDir).filePath(QStringLiteral("sway.log")));
        QString said = QStringLiteral("(no sway.log)");
        if (log.open(QIODevice::ReadOnly))
            said = QString::fromUtf8(log.readAll().right(900));
        return QStringLiteral("sway made no sockets in %1: %2").arg(dir_, said);
    }
    return {};
}

QByteArray Sway::tree() const { return message({ QStringLiteral("-t"), QStringLiteral("get_tree") }); }

QByteArray Sway::command(const QString &command) const { return message({ command }); }

QByteArray Sway::message(const QStringList &arguments) const
{
    QProcess message;
    message.setProcessEnvironment(cleanEnvironment(dir_));
    message.start(
        QStringLiteral("swaymsg"), QStringList { QStringLiteral("-s"), ipc_, QStringLiteral("-r") } + arguments);
    if (!message.waitForFinished(patience) || message.exitStatus() != QProcess::NormalExit || message.exitCode() != 0) {
        endProcess(message);
        return {};
    }
    return message.readAllStandardOutput();
}

Sway::~Sway() { endProcess(process_); }

QString NestedCompositor::program(const QString &name)
{
    return QStandardPaths::findExecutable(name == QLatin1String("kwin") ? QStringLiteral("kwin_wayland") : name);
}

QString NestedCompositor::start(const QString &name, const QString &runtimeDir, const QString &x11Display)
{
    const QString executable = program(name);
    if (executable.isEmpty())
        return QStringLiteral("%1 is not installed").arg(name);
    QProcessEnvironment env = cleanEnvironment(runtimeDir);
    env.insert(QStringLiteral("DISPLAY"), x11Display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(runtimeDir).filePath(QStringLiteral("config")));
    QStringList arguments;
    if (name == QLatin1String("kwin")) {
        // No screen locker, no global shortcuts, no Xwayland: the window alone.
        arguments = { QStringLiteral("--x11-display"), x11Display, QStringLiteral("--socket"), socket(),
            QStringLiteral("--width"), QString::number(outputWidth), QStringLiteral("--height"),
            QString::number(outputHeight), QStringLiteral("--no-lockscreen"), QStringLiteral("--no-global-shortcuts") };
    } else {
        arguments = { QStringLiteral("--nested"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
            QStringLiteral("--wayland-display"), socket() };
        const QString address = startSessionBus(bus_, env, QDir(runtimeDir).filePath(QStringLiteral("dbus.log")));
        if (address.isEmpty())
            return QStringLiteral("dbus-daemon gave no session bus address for mutter (see dbus.log)");
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    }
    if (const QString error = startLogged(process_, executable, arguments, env, runtimeDir, name); !error.isEmpty())
        return error;
    const QString path = QDir(runtimeDir).filePath(socket());
    if (!waitUntil([&] { return QFile::exists(path) || process_.state() != QProcess::Running; })
        || process_.state() != QProcess::Running) {
        QFile log(QDir(runtimeDir).filePath(name + QStringLiteral(".log")));
        QString said = QStringLiteral("(no log)");
        if (log.open(QIODevice::ReadOnly))
            said = QString::fromUtf8(log.readAll().right(1500));
        return QStringLiteral("%1 made no socket %2: %3").arg(name, path, said);
    }
    return {};
}

NestedCompositor::~NestedCompositor()
{
    endProcess(process_);
    endProcess(bus_);
}

QList<Request> requests(const QString &log)
{
    QList<Request> found;
    static const QRegularExpression line(QStringLiteral("-> ([a-z][a-z0-9_]*)[@#](\\d+)\\.([a-z0-9_]+)\\((.*)\\)$"),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.append({ m.captured(1), m.captured(2).toInt(), m.captured(3), m.captured(4) });
    }
    return found;
}

QList<Request> events(const QString &log)
{
    QList<Request> found;
    static const QRegularExpression line(
        QStringLiteral("^\\[[^\\]]*\\] +(?:\\{[^}]*\\} +)?([a-z][a-z0-9_]*)[@#](\\d+)\\.([a-z0-9_]+)\\((.*)\\)$"),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.append({ m.captured(1), m.captured(2).toInt(), m.captured(3), m.captured(4) });
    }
    return found;
}

QList<double> numbers(const QString &arguments)
{
    QList<double> values;
    static const QRegularExpression number(QStringLiteral("(?<![\\w#@.])-?\\d+(\\.\\d+)?(?![\\w.])"));
    for (auto it = number.globalMatch(arguments); it.hasNext();)
        values << it.next().captured().toDouble();
    return values;
}

int surfaceTitled(const QString &log, const QString &title)
{
    QHash<int, int> surfaceOfXdg, xdgOfToplevel;
    int found = -1;
    const QString quoted = QLatin1Char('"') + title + QLatin1Char('"');
    for (const Request &r : requests(log)) {
        const QList<int> ids = objectIds(r.arguments);
        if (r.name == QLatin1String("get_xdg_surface") && ids.size() == 2)
            surfaceOfXdg[ids[0]] = ids[1];
        else if (r.interfaceName == QLatin1String("xdg_surface") && r.name == QLatin1String("get_toplevel")
            && ids.size() == 1)
            xdgOfToplevel[ids[0]] = r.id;
        else if (r.interfaceName == QLatin1String("xdg_toplevel") && r.name == QLatin1String("set_title")
            && r.arguments == quoted)
            found = surfaceOfXdg.value(xdgOfToplevel.value(r.id, -1), -1);
    }
    return found;
}

QStringList requests(const QString &log, const QString &request)
{
    const QRegularExpression name(QRegularExpression::anchoredPattern(request));
    QStringList found;
    for (const Request &r : requests(log)) {
        if (name.match(r.name).hasMatch())
            found << r.arguments;
    }
    return found;
}

QList<int> integers(const QString &arguments)
{
    QList<int> values;
    static const QRegularExpression number(QStringLiteral("(?<![\\w#@.])-?\\d+(?![\\w.])"));
    for (auto it = number.globalMatch(arguments); it.hasNext();)
        values << it.next().captured().toInt();
    return values;
}

QList<int> objectIds(const QString &arguments)
{
    QList<int> ids;
    static const QRegularExpression object(QStringLiteral("[a-z][a-z0-9_]*[@#](\\d+)"));
    for (auto it = object.globalMatch(arguments); it.hasNext();)
        ids << it.next().captured(1).toInt();
    return ids;
}

} // namespace e2e
