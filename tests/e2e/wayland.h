#pragma once
// Wayland for a scenario: a weston of its own, headless, on a socket in a
// private runtime directory, and the requests kalovin sent it as libwayland's
// protocol log (WAYLAND_DEBUG=client) shows them.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace e2e {

class Weston {
public:
    Weston() = default;
    ~Weston();
    Weston(const Weston &) = delete;
    Weston &operator=(const Weston &) = delete;

    // Starts weston with runtimeDir as its XDG_RUNTIME_DIR and HOME and
    // waits for its socket; empty, or why it did not come.
    QString start(const QString &runtimeDir);
    QString socket() const { return QStringLiteral("kalovin-e2e"); }

private:
    QProcess process_;
};

// The arguments of each such request to the compositor in the log, in
// order: the lines "-> interface@id.request(args)".
QStringList requests(const QString &log, const QString &request);

} // namespace e2e
