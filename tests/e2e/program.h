#pragma once
// The built kalovin as a child process of a scenario: its environment pinned
// as a user's would be (locale, no accessibility bus), its output kept in a
// log file, and its window awaited on a Desktop.

#include "desktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace e2e {

inline const QString kalovinTitle = QString::fromUtf8("ＫＡＬＯＶＩＮVer,4.0");

inline QString kalovinPath()
{
    const QString fromEnv = qEnvironmentVariable("KALOVIN_BINARY");
    return fromEnv.isEmpty() ? QStringLiteral(KALOVIN_BINARY) : fromEnv;
}

inline QString artifactsDir(const QString &scenario)
{
    const QString fromEnv = qEnvironmentVariable("KALOVIN_E2E_ARTIFACTS");
    const QString dir = QDir(fromEnv.isEmpty() ? QStringLiteral(E2E_ARTIFACTS) : fromEnv).filePath(scenario);
    QDir().mkpath(dir);
    return dir;
}

// The environment of a run: what the caller gives, with the variables that a
// developer's own session could bring in taken out.
inline QProcessEnvironment kalovinEnvironment(QProcessEnvironment env, const QString &runtimeDir)
{
    for (const char *name : { "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
             "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "QT_FONT_DPI", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "GTK_THEME",
             "XDG_CONFIG_HOME", "XDG_SESSION_TYPE" })
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QString());
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

struct Program {
    QProcess process;
    QString log;

    ~Program() { stop(); }

    QString start(const QProcessEnvironment &env, const QString &logFile, const QStringList &arguments = {})
    {
        log = logFile;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(log);
        // KALOVIN_LAUNCHER runs the program through another one (wine for the
        // Windows build).
        const QStringList command = QProcess::splitCommand(qEnvironmentVariable("KALOVIN_LAUNCHER")) << kalovinPath();
        process.start(command.first(), command.mid(1) + arguments);
        if (!process.waitForStarted(patience))
            return QStringLiteral("cannot start %1: %2").arg(kalovinPath(), process.errorString());
        return {};
    }

    bool running() const { return process.state() == QProcess::Running; }

    QString output() const
    {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void stop()
    {
        if (running()) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace e2e
