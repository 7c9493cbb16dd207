#pragma once
// The one way the C++ tests start a private X server: Xvfb on a display it
// picks free and writes to its standard output once it takes clients
// (-displayfd), so no test guesses a free number and races another for it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kalovin::testing {

// Starts `server` (with the environment the caller set on it) as Xvfb with
// `arguments`, its standard error in the file `log`. Gives the display,
// ":N", once the server has named it, or after `patience` ms an empty
// string, with why in *error.
inline QString startXvfb(
    QProcess &server, const QString &log, const QStringList &arguments, int patience, QString *error)
{
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments(QStringList { QStringLiteral("-displayfd"), QStringLiteral("1") } + arguments);
    server.setStandardErrorFile(log);
    server.start();
    if (!server.waitForStarted(patience)) {
        *error = QStringLiteral("Xvfb did not start: ") + server.errorString();
        return {};
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains('\n') && !clock.hasExpired(patience) && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        out += server.readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (!out.contains('\n') || number.isEmpty()) {
        *error = QStringLiteral("Xvfb gave no display number (see %1)").arg(log);
        return {};
    }
    return QStringLiteral(":") + QString::fromLatin1(number);
}

} // namespace kalovin::testing
