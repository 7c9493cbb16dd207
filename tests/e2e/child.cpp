#include "child.h"

#include "desktop.h"
#include "test_env.h"

namespace e2e {

QProcessEnvironment cleanEnvironment(const QString &workDir)
{
    QProcessEnvironment env;
    const QString path = qEnvironmentVariable("PATH");
    env.insert(QStringLiteral("PATH"), path.isEmpty() ? QStringLiteral("/usr/bin:/bin") : path);
    env.insert(QStringLiteral("HOME"), workDir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), workDir);
    for (const auto &setting : kalovin::testenv::set)
        env.insert(QString::fromLatin1(setting.name), QString::fromLatin1(setting.value));
    env.insert(QStringLiteral("LANGUAGE"), QString());
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return env;
}

void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QString startSessionBus(QProcess &bus, const QProcessEnvironment &env, const QString &log)
{
    bus.setProgram(QStringLiteral("dbus-daemon"));
    bus.setArguments({ "--session", "--nofork", "--nosyslog", "--print-address=1" });
    bus.setProcessEnvironment(env);
    bus.setStandardErrorFile(log);
    bus.start();
    QByteArray address;
    if (bus.waitForStarted(patience)) {
        waitUntil([&] {
            address += bus.readAllStandardOutput();
            return address.contains('\n') || bus.state() != QProcess::Running;
        });
    }
    return address.contains('\n') ? QString::fromUtf8(address.trimmed()) : QString();
}

} // namespace e2e
