#include "wm.h"

#include "child.h"
#include "desktop.h"

#include <QDir>

namespace e2e {

QString WindowManager::chosen() { return qEnvironmentVariable("KALOVIN_E2E_WM"); }

WindowManager::~WindowManager()
{
    // The window manager first: xfconfd, which the bus started for it, ends
    // with the bus.
    endProcess(wm_);
    endProcess(bus_);
}

bool WindowManager::start(const QString &name, Desktop &desk, const QString &workDir, QString *error)
{
    name_ = name;
    if (name.isEmpty())
        return true;
    const QDir work(workDir);
    // The display's clean environment (HOME in the scenario's directory),
    // with the settings and caches of its own there too.
    QProcessEnvironment env = desk.environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), work.filePath(QStringLiteral("cache")));

    QStringList arguments;
    if (name == QLatin1String("openbox")) {
        arguments = { "--sm-disable" };
    } else if (name == QLatin1String("xfwm4")) {
        arguments = { "--compositor=off", "--sm-client-disable" };
        const QString address = startSessionBus(bus_, env, work.filePath(QStringLiteral("dbus.log")));
        if (address.isEmpty()) {
            *error = QStringLiteral("dbus-daemon gave no session bus address (see dbus.log)");
            return false;
        }
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    } else {
        *error = QStringLiteral("KALOVIN_E2E_WM=%1: no such window manager here (openbox or xfwm4)").arg(name);
        return false;
    }

    wm_.setProgram(name);
    wm_.setArguments(arguments);
    wm_.setProcessEnvironment(env);
    wm_.setProcessChannelMode(QProcess::MergedChannels);
    wm_.setStandardOutputFile(work.filePath(QStringLiteral("wm.log")));
    wm_.start();
    if (!wm_.waitForStarted(patience)) {
        *error = QStringLiteral("%1 did not start: %2").arg(name, wm_.errorString());
        return false;
    }
    // A window manager owns the screen's WM_S0 selection once it manages it.
    if (!waitUntil([&] { return desk.windowManagerRunning() || !running(); }) || !running()) {
        *error = QStringLiteral("%1 did not take the screen (see wm.log)").arg(name);
        return false;
    }
    // WM_S0 is taken early in its start-up, before it is ready to manage
    // windows: a window mapped in between can stay unmapped for good (openbox
    // on a busy machine). A request answered from its event loop means the
    // start-up is over.
    if (!desk.syncManager()) {
        *error = QStringLiteral("%1 took the screen but does not answer (see wm.log)").arg(name);
        return false;
    }
    desk.setManaged(true);
    return true;
}

} // namespace e2e
