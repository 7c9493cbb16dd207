#include "child.h"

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

} // namespace e2e
