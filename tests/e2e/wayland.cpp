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
