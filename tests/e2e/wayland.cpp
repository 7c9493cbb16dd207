#include "wayland.h"

#include "child.h"
#include "desktop.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace e2e {

QString Weston::start(const QString &runtimeDir)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (program.isEmpty())
        return QStringLiteral("weston is not installed (scripts/deps test)");
    process_.setProcessEnvironment(cleanEnvironment(runtimeDir));
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QDir(runtimeDir).filePath(QStringLiteral("weston.log")));
    process_.start(program,
        { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socket(),
            QStringLiteral("--idle-time=0") });
    if (!process_.waitForStarted(patience))
        return QStringLiteral("weston did not start: ") + process_.errorString();
    const QString path = QDir(runtimeDir).filePath(socket());
    if (!waitUntil([&] { return QFile::exists(path + QStringLiteral(".lock")) && QFile::exists(path); }))
        return QStringLiteral("weston made no socket %1").arg(path);
    return {};
}

Weston::~Weston() { endProcess(process_); }

QStringList requests(const QString &log, const QString &request)
{
    QStringList found;
    const QRegularExpression line(QStringLiteral("-> [a-z_]+@\\d+\\.%1\\((.*)\\)").arg(request));
    for (auto it = line.globalMatch(log); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace e2e
