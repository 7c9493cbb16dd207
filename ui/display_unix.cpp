// X11 or Wayland: the display is checked before Qt starts, since Qt's
// platform plugins abort the program (and dump core) when they cannot
// connect. A display that cannot be used is one line and status 1, naming
// the display and why.
#include "display.h"

#include "wayland.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kalovin::ui {
namespace {

// Whether something accepts connections on a Unix socket; `abstractName`
// is Linux's abstract namespace, which X servers listen on too.
bool unixListening(const QByteArray &path, bool abstractName)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(path.size()));
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return ok;
}

bool tcpListening(const char *host, int port)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host, QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo *a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// Where the X libraries look for the cookie of a display.
QString authorityFile()
{
    const QString named = qEnvironmentVariable("XAUTHORITY");
    return named.isEmpty() ? QDir::home().filePath(QStringLiteral(".Xauthority")) : named;
}

// Runs `connect` with the standard error going into a pipe, and gives what
// was written there: libxcb writes the X server's reason for refusing a
// connection straight to it, which would make the one line several.
template <typename F> QByteArray capturingStderr(F connect)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        connect();
        return {};
    }
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    connect();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(pipeEnds[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipeEnds[0]);
    return text.simplified();
}

// Why the X display `name` cannot be used, or empty.
QString x11Problem(const QByteArray &name)
{
    const QString shown = QStringLiteral("X display \"%1\"").arg(QString::fromLocal8Bit(name));
    char *host = nullptr;
    int display = 0, screen = 0;
    if (!xcb_parse_display(name.constData(), &host, &display, &screen))
        return shown + QStringLiteral(": not a display name (DISPLAY is :0, host:0 or the like)");
    const QByteArray hostName(host);
    std::free(host);

    int error = 0, screens = 0;
    const QByteArray refusal = capturingStderr([&] {
        xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
        error = xcb_connection_has_error(c);
        if (!error)
            screens = xcb_setup_roots_length(xcb_get_setup(c));
        xcb_disconnect(c);
    });
    if (!error && screen < screens)
        return {};
    if (!error)
        return shown + QStringLiteral(": the X server has no screen %1").arg(screen);
    if (!refusal.isEmpty()) {
        const QString cookies = authorityFile();
        const QFileInfo file(cookies);
        const QString what = !file.exists() ? QStringLiteral(", which does not exist")
            : file.isDir()                  ? QStringLiteral(", which is a directory")
                                            : QString();
        return shown
            + QStringLiteral(": the X server refused the connection (\"%1\"; cookies from %2%3)")
                  .arg(QString::fromLocal8Bit(refusal), cookies, what);
    }
    // Nothing said why: tell a display that nobody serves from a failed
    // connection.
    bool listening = false;
    if (hostName.isEmpty() || hostName == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(display);
        listening = unixListening(socket, true) || unixListening(socket, false);
    } else if (!hostName.startsWith('/')) {
        listening = tcpListening(hostName.constData(), 6000 + display);
    }
    if (!listening)
        return shown + QStringLiteral(": nothing is listening there (no X server runs on it)");
    return shown + QStringLiteral(": the connection to the X server failed");
}

// Why the Wayland display `name` cannot be used through the platform `key`
// ("wayland", "wayland-egl"), or empty.
QString waylandProblem(const QByteArray &name, const QString &key)
{
    const QString shown = QStringLiteral("Wayland display \"%1\"").arg(QString::fromLocal8Bit(name));
    const QByteArray path = waylandSocket(name);
    if (path.isEmpty())
        return shown + QStringLiteral(": XDG_RUNTIME_DIR, where its socket would be, is not set");
    if (!unixListening(path, false))
        return shown + QStringLiteral(": nothing is listening at %1").arg(QString::fromLocal8Bit(path));
    if (!platformPluginFound(platformPluginFolders(), key))
        return shown + QStringLiteral(": Qt's Wayland plugin is missing (install qt6-wayland)");
    return {};
}

} // namespace

QStringList platformPluginFolders()
{
    // Where Qt looks for its platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH,
    // then "platforms" in each of its library paths.
    QStringList folders;
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty())
        folders << own;
    for (const QString &path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    return folders;
}

bool platformPluginFound(const QStringList &folders, const QString &key)
{
    // Each plugin is asked for the platform names it serves, as Qt itself
    // chooses one: the file names have changed between releases (Qt 6.4's
    // libqwayland-generic.so is libqwayland.so in later ones).
    for (const QString &folder : folders) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            const QJsonObject meta = QPluginLoader(file.filePath()).metaData();
            const QJsonArray keys
                = meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            for (const QJsonValue &k : keys) {
                if (k.toString().compare(key, Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

QString chooseDisplay()
{
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");

    // The platforms Qt will try, in its order. One the user chose that needs
    // no display (offscreen, vnc) is Qt's affair.
    QStringList candidates;
    if (!chosen.isEmpty()) {
        for (const QString &entry : chosen.split(u';', Qt::SkipEmptyParts)) {
            const QString name = entry.section(u':', 0, 0);
            if (name == QLatin1String("xcb"))
                candidates << QStringLiteral("xcb");
            else if (name.startsWith(QLatin1String("wayland")))
                candidates << name;
            else
                return {};
        }
    } else {
        // X11 first where both are there: it lets the window be placed and
        // kept off the task bar, which Wayland does not.
        if (!x11.isEmpty())
            candidates << QStringLiteral("xcb");
        if (!wayland.isEmpty())
            candidates << QStringLiteral("wayland");
    }
    if (x11.isEmpty() && wayland.isEmpty())
        return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");

    QStringList problems;
    for (const QString &platform : candidates) {
        const bool isX11 = platform == QLatin1String("xcb");
        const QByteArray &name = isX11 ? x11 : wayland;
        if (name.isEmpty()) {
            problems << (isX11 ? QStringLiteral("DISPLAY is not set") : QStringLiteral("WAYLAND_DISPLAY is not set"));
            continue;
        }
        const QString problem = isX11 ? x11Problem(name) : waylandProblem(name, platform);
        if (problem.isEmpty()) {
            // Both set: Qt is told which one works, or it would try Wayland
            // first and stay there.
            if (chosen.isEmpty() && !x11.isEmpty() && !wayland.isEmpty())
                qputenv("QT_QPA_PLATFORM", platform.toLatin1());
            return {};
        }
        problems << problem;
    }
    return QStringLiteral("cannot use the display: ") + problems.join(QStringLiteral("; nor "));
}

} // namespace kalovin::ui
