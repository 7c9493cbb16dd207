#pragma once
// The services of a desktop session, started for the start-up benchmark on
// its own X display: a private D-Bus session bus, the AT-SPI bus and fcitx5.
// A program started inside them finds what it finds on a desktop: Qt connects
// its accessibility bridge (the AT-SPI bus launcher puts the bus's address on
// the root window, as it does in an X session) and loads fcitx5's input
// context. Everything lives in a private directory and goes with the object.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

// The first line a program writes to fd (a pipe), without its newline;
// empty if none came within ten seconds or the pipe closed first. Closes fd.
inline std::string readFirstLine(int fd)
{
    std::string text;
    pollfd p { fd, POLLIN, 0 };
    while (text.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

// Starts argv[0] (looked up in PATH) with the environment env; its standard
// output goes to outFd (-1: /dev/null), its standard error to /dev/null.
inline pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int outFd = -1)
{
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(outFd >= 0 ? outFd : devnull, 1);
        dup2(devnull, 2);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Ends a process that spawn() started: SIGTERM, and SIGKILL after 3 s.
inline void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// What a program prints on its standard output, and whether it ended with
// status 0; at most `seconds` long.
inline bool capture(
    const std::vector<std::string> &argv, const std::vector<std::string> &env, std::string &out, double seconds = 5)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = spawn(argv, env, fds[1]);
    close(fds[1]);
    out.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pollfd p { fds[0], POLLIN, 0 };
    while (std::chrono::steady_clock::now() < deadline && poll(&p, 1, 100) >= 0) {
        if (!(p.revents & (POLLIN | POLLHUP)))
            continue;
        char buf[512];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    kill(pid, SIGKILL); // a no-op where it has ended
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Session {
public:
    // baseEnv: the children's environment on the display the session serves.
    // Throws std::runtime_error, with what was started stopped again, where
    // a service does not come up.
    explicit Session(const std::vector<std::string> &baseEnv)
    {
        try {
            start(baseEnv);
        } catch (...) {
            end();
            throw;
        }
    }
    ~Session() { end(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The environment of a program started inside the session.
    const std::vector<std::string> &env() const { return env_; }

private:
    [[noreturn]] static void fail(const std::string &what) { throw std::runtime_error(what); }

    void start(const std::vector<std::string> &baseEnv)
    {
        char dir[] = "/tmp/kalovin-bench-session-XXXXXX";
        if (!mkdtemp(dir))
            fail("cannot make a directory for the session");
        dir_ = dir;
        const std::string runtime = dir_ + "/runtime";
        mkdir(runtime.c_str(), 0700);
        env_ = baseEnv;
        env_.push_back("XDG_RUNTIME_DIR=" + runtime);

        startBus();
        env_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);

        // The AT-SPI bus, up before any program asks for it, as where a
        // screen reader may be started.
        atspi_ = spawn({ "/usr/libexec/at-spi-bus-launcher", "--launch-immediately" }, env_);
        waitForName("org.a11y.Bus", "the AT-SPI bus launcher (at-spi2-core)");
        std::string reply;
        if (!capture({ "dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
                         "org.a11y.Bus.GetAddress" },
                env_, reply)
            || reply.find("unix:") == std::string::npos)
            fail("org.a11y.Bus does not give the AT-SPI bus's address");

        // fcitx5 with a profile of its own, so that a user's is neither read
        // nor written.
        std::vector<std::string> imEnv = env_;
        imEnv.push_back("XDG_CONFIG_HOME=" + dir_ + "/config");
        imEnv.push_back("XDG_DATA_HOME=" + dir_ + "/data");
        imEnv.push_back("XDG_CACHE_HOME=" + dir_ + "/cache");
        fcitx_ = spawn({ "fcitx5" }, imEnv);
        waitForName("org.fcitx.Fcitx5", "fcitx5 (packages fcitx5, fcitx5-frontend-qt6)");

        // What a desktop with fcitx5 sets for its programs.
        for (const char *var : { "QT_IM_MODULE=fcitx", "XMODIFIERS=@im=fcitx", "GTK_IM_MODULE=fcitx" })
            env_.push_back(var);
    }

    void end()
    {
        stop(fcitx_);
        stop(atspi_);
        stop(bus_);
        fcitx_ = atspi_ = bus_ = -1;
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
            dir_.clear();
        }
    }

    void startBus()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("pipe");
        bus_ = spawn({ "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1" }, env_, fds[1]);
        close(fds[1]);
        address_ = readFirstLine(fds[0]);
        if (address_.empty())
            fail("dbus-daemon did not start (is the dbus-daemon package installed?)");
    }

    // Asks the bus, without starting anything, until `name` has an owner.
    void waitForName(const std::string &name, const std::string &what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string reply;
            if (capture({ "dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name },
                    env_, reply)
                && reply.find("true") != std::string::npos)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fail(what + " did not take " + name + " on the session bus");
    }

    std::string dir_, address_;
    std::vector<std::string> env_;
    pid_t bus_ = -1, atspi_ = -1, fcitx_ = -1;
};

} // namespace bench
