// A Wayland client of its own, a few messages of the wire protocol on the
// compositor's socket, for what the program asks before and beside Qt.
#include "wayland.h"

#include <QList>
#include <QScopeGuard>

#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kalovin::ui {
namespace {

// The names of the globals a Wayland compositor offers on the socket at
// `path`: its registry, asked in the protocol's own messages (a request is
// the object, the size and opcode, then the arguments, in 32-bit words of the
// machine's order). Empty if it cannot be asked or does not answer in time.
QList<QByteArray> waylandGlobals(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return {};

    // wl_display (object 1): get_registry (opcode 1) as object 2, then sync
    // (opcode 0) as object 3, whose "done" comes after the last global.
    constexpr std::uint32_t registry = 2, callback = 3;
    const std::uint32_t ask[] = { 1, (12u << 16) | 1, registry, 1, (12u << 16) | 0, callback };
    if (::send(fd, ask, sizeof ask, MSG_NOSIGNAL) != ssize_t(sizeof ask))
        return {};

    QList<QByteArray> globals;
    QByteArray in;
    for (;;) {
        // A message: sender, size and opcode, arguments.
        while (in.size() >= 8) {
            std::uint32_t head[2];
            std::memcpy(head, in.constData(), sizeof head);
            const qsizetype size = head[1] >> 16;
            if (size < 8)
                return {};
            if (in.size() < size)
                break;
            const int opcode = int(head[1] & 0xffff);
            if (head[0] == callback && opcode == 0)
                return globals;
            // wl_registry.global(name, interface, version): the interface a
            // length (its zero included) and the bytes.
            if (head[0] == registry && opcode == 0 && size >= 16) {
                std::uint32_t length;
                std::memcpy(&length, in.constData() + 12, sizeof length);
                if (length > 0 && 16 + qsizetype(length) <= size)
                    globals << QByteArray(in.constData() + 16, qsizetype(length) - 1);
            }
            in.remove(0, size);
        }
        pollfd wait { fd, POLLIN, 0 };
        if (::poll(&wait, 1, 5000) <= 0)
            return {};
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        in.append(buffer, n);
    }
}

} // namespace

QByteArray waylandSocket(const QByteArray &name)
{
    if (name.startsWith('/'))
        return name;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QByteArray() : runtime + '/' + name;
}

bool compositorDrawsFrames()
{
    // Asked once: the windows of one run all meet the same compositor.
    static const bool draws = waylandGlobals(
        waylandSocket(qgetenv("WAYLAND_DISPLAY").isEmpty() ? QByteArray("wayland-0") : qgetenv("WAYLAND_DISPLAY")))
                                  .contains("zxdg_decoration_manager_v1");
    return draws;
}

} // namespace kalovin::ui
