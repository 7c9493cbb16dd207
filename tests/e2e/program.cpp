#include "program.h"

#include "desktop.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace e2e {

QString kalovinPath()
{
    const QString fromEnv = qEnvironmentVariable("KALOVIN_BINARY");
    return fromEnv.isEmpty() ? QStringLiteral(KALOVIN_BINARY) : fromEnv;
}

QString artifactsDir(const QString &scenario)
{
    const QString fromEnv = qEnvironmentVariable("KALOVIN_E2E_ARTIFACTS");
    const QString dir = QDir(fromEnv.isEmpty() ? QStringLiteral(E2E_ARTIFACTS) : fromEnv).filePath(scenario);
    // What an earlier run left there goes at this run's first use: a copy
    // does not overwrite, and an old log would pass for this run's.
    static QSet<QString> used;
    if (!used.contains(dir)) {
        used.insert(dir);
        QDir(dir).removeRecursively();
    }
    QDir().mkpath(dir);
    return dir;
}

namespace {

// What the harness hands on to the program on purpose, from its own
// environment: the settings of the sanitizers a build may carry (the asan
// preset's leak suppressions), and with a launcher what wine-run and Wine
// read. Not WINEQT_*: wine-run makes those from the QT_* variables of the
// scenario, and a developer's own would reach the Windows program.
void passThrough(QProcessEnvironment &env, bool launched)
{
    handOnSanitizers(env);
    const QProcessEnvironment harness = QProcessEnvironment::systemEnvironment();
    for (const QString &name : harness.keys()) {
        const bool wine = name.startsWith(QLatin1String("WINE")) && !name.startsWith(QLatin1String("WINEQT_"));
        const bool wineRun
            = name == QLatin1String("KALOVIN_WINEPREFIX") || name == QLatin1String("KALOVIN_WINE_GRAPHICS");
        if (launched && (wine || wineRun))
            env.insert(name, harness.value(name));
    }
}

} // namespace

void handOnSanitizers(QProcessEnvironment &env)
{
    const QProcessEnvironment harness = QProcessEnvironment::systemEnvironment();
    for (const char *name : kalovin::testenv::handedOn) {
        if (harness.contains(QLatin1String(name)))
            env.insert(QLatin1String(name), harness.value(QLatin1String(name)));
    }
}

QString Program::start(QProcessEnvironment env, const QString &logFile, const QStringList &arguments)
{
    const QStringList launcher = QProcess::splitCommand(qEnvironmentVariable("KALOVIN_LAUNCHER"));
    passThrough(env, !launcher.isEmpty());
    log = logFile;
    process.setProcessEnvironment(env);
    if (!log.isEmpty()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(log);
    }
    const QStringList command = launcher + QStringList { kalovinPath() };
    process.start(command.first(), command.mid(1) + arguments);
    if (!process.waitForStarted(patience))
        return QStringLiteral("cannot start %1: %2").arg(kalovinPath(), process.errorString());
    return {};
}

QString Program::output() const
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Program::stop()
{
    if (running()) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace e2e
