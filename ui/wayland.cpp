// A Wayland client of its own, a few messages of the wire protocol on the
// compositor's socket, for what the program asks before and beside Qt.
#include "wayland.h"

#include <QDeadlineTimer>
#include <QList>

#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kalovin::ui {
namespace {

// One global of the compositor: its name (a number) in the registry and its
// interface.
struct Global {
    std::uint32_t name = 0;
    QByteArray interface;
};

// A connection of the program's own to the compositor, spoken in the
// protocol's own messages: a message is the object, the size and opcode,
// then the arguments, in 32-bit words of the machine's order; a string is
// its length (its zero included) and its bytes, padded to a word.
class Connection {
public:
    explicit Connection(const QByteArray &path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool open() const { return fd_ >= 0; }

    // Queues a request; send() writes what is queued.
    void request(std::uint32_t object, std::uint32_t opcode, const QList<std::uint32_t> &words)
    {
        const std::uint32_t head[] = { object, std::uint32_t((8 + 4 * words.size()) << 16) | opcode };
        out_.append(reinterpret_cast<const char *>(head), sizeof head);
        out_.append(reinterpret_cast<const char *>(words.constData()), 4 * words.size());
    }
    static QList<std::uint32_t> string(const QByteArray &text)
    {
        QList<std::uint32_t> words((text.size() + 4) / 4 + 1, 0);
        words[0] = std::uint32_t(text.size() + 1);
        std::memcpy(words.data() + 1, text.constData(), std::size_t(text.size()));
        return words;
    }
    bool send()
    {
        const bool sent = ::send(fd_, out_.constData(), std::size_t(out_.size()), MSG_NOSIGNAL) == ssize_t(out_.size());
        out_.clear();
        return sent;
    }

    // The next event: its object, opcode and arguments; false if the
    // compositor closed the connection, sent nonsense, or said nothing
    // before the deadline.
    bool event(std::uint32_t *object, int *opcode, QByteArray *arguments, const QDeadlineTimer &deadline)
    {
        for (;;) {
            if (in_.size() >= 8) {
                std::uint32_t head[2];
                std::memcpy(head, in_.constData(), sizeof head);
                const qsizetype size = head[1] >> 16;
                if (size < 8)
                    return false;
                if (in_.size() >= size) {
                    *object = head[0];
                    *opcode = int(head[1] & 0xffff);
                    *arguments = in_.mid(8, size - 8);
                    in_.remove(0, size);
                    return true;
                }
            }
            pollfd wait { fd_, POLLIN, 0 };
            if (::poll(&wait, 1, int(deadline.remainingTime())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            in_.append(buffer, n);
        }
    }

private:
    int fd_ = -1;
    QByteArray out_, in_;
};

std::uint32_t word(const QByteArray &arguments, qsizetype index)
{
    std::uint32_t w = 0;
    if (arguments.size() >= 4 * (index + 1))
        std::memcpy(&w, arguments.constData() + 4 * index, sizeof w);
    return w;
}

// wl_display is object 1; the program's own objects follow, in the order
// they are made.
enum : std::uint32_t {
    display = 1,
    registry,
    globalsDone,
    compositor,
    shell,
    decorations,
    surface,
    shellSurface,
    toplevel,
    decoration,
};

// The globals the compositor offers, from its registry; empty if it does
// not answer before the deadline.
QList<Global> globals(Connection &wayland, const QDeadlineTimer &deadline)
{
    // wl_display.get_registry, then wl_display.sync, whose "done" comes
    // after the last global.
    wayland.request(display, 1, { registry });
    wayland.request(display, 0, { globalsDone });
    if (!wayland.send())
        return {};
    QList<Global> offered;
    std::uint32_t object;
    int opcode;
    QByteArray arguments;
    while (wayland.event(&object, &opcode, &arguments, deadline)) {
        if (object == globalsDone && opcode == 0)
            return offered;
        // wl_registry.global(name, interface, version)
        if (object == registry && opcode == 0) {
            const std::uint32_t length = word(arguments, 1);
            if (length > 0 && 8 + qsizetype(length) <= arguments.size())
                offered << Global { word(arguments, 0), arguments.mid(8, qsizetype(length) - 1) };
        }
    }
    return {};
}

// The decoration mode the compositor gives a window that asks to draw its
// own frame (xdg-decoration's set_mode(client_side)): 1 if it lets the
// window draw it, 2 if it draws it all the same; 0 if it offers no
// xdg-decoration or does not answer. The window asked about is a toplevel
// that is never given a buffer, so the compositor never shows it; the
// compositor forgets it with the connection.
std::uint32_t modeForOwnFrame(const QByteArray &path)
{
    Connection wayland(path);
    if (!wayland.open())
        return 0;
    // A compositor answers at once, a busy one within moments; a hung one
    // must not hold up the start for long.
    const QDeadlineTimer deadline(5000);
    const QList<Global> offered = globals(wayland, deadline);
    const auto bind = [&](const char *interface, std::uint32_t id) {
        for (const Global &g : offered) {
            if (g.interface == interface) {
                // wl_registry.bind(name, interface, version, new id), at version 1
                wayland.request(registry, 0,
                    QList<std::uint32_t> { g.name } + Connection::string(g.interface) + QList<std::uint32_t> { 1, id });
                return true;
            }
        }
        return false;
    };
    if (!bind("wl_compositor", compositor) || !bind("xdg_wm_base", shell)
        || !bind("zxdg_decoration_manager_v1", decorations))
        return 0;
    wayland.request(compositor, 0, { surface }); // create_surface
    wayland.request(shell, 2, { shellSurface, surface }); // get_xdg_surface
    wayland.request(shellSurface, 1, { toplevel }); // get_toplevel
    wayland.request(decorations, 1, { decoration, toplevel }); // get_toplevel_decoration
    wayland.request(decoration, 1, { 1 }); // set_mode(client_side)
    wayland.request(surface, 6, {}); // commit
    if (!wayland.send())
        return 0;
    // The decoration's configure comes before the surface's, which ends
    // the compositor's first answer.
    std::uint32_t mode = 0, object;
    int opcode;
    QByteArray arguments;
    while (wayland.event(&object, &opcode, &arguments, deadline)) {
        if (object == decoration && opcode == 0)
            mode = word(arguments, 0);
        else if (object == shellSurface && opcode == 0)
            return mode;
        else if (object == shell && opcode == 0) { // ping: pong
            wayland.request(shell, 3, { word(arguments, 0) });
            wayland.send();
        } else if (object == display && opcode == 0) // a protocol error
            return 0;
    }
    return 0;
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
    static const bool draws
        = modeForOwnFrame(waylandSocket(
              qgetenv("WAYLAND_DISPLAY").isEmpty() ? QByteArray("wayland-0") : qgetenv("WAYLAND_DISPLAY")))
        == 2;
    return draws;
}

} // namespace kalovin::ui
