#include "wayland.h"

#include "child.h"
#include "desktop.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace e2e {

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
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QDir(runtimeDir).filePath(QStringLiteral("weston.log")));
    process_.start(program, arguments);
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
