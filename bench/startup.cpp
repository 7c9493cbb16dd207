// Start-up to first frame, peak memory and idle cost of kalovin, measured
// against a blank Qt window (the floor the toolkit sets) and the colour
// pickers users already have, on a private Xvfb without a window manager.
//
// One run: fork and exec the program; the root window reports the creation
// and the map of its top-level (SubstructureNotify); a Damage object on that
// window reports the first drawing into it. Start-up is exec to that first
// DamageNotify. Peak RSS is VmHWM one second after the map. The targets run
// interleaved, round after round, so a drift of the machine hits them alike.
//
// kalovin and its two floors run a second time on a second Xvfb that has the
// services of a desktop session (session.h): there Qt also connects its
// accessibility bridge and loads the input method's plugin. Those rounds are
// interleaved with the bare ones.
//
// kalovin, its two floors and yad run a third time with Debian's base fonts
// alone (FONTCONFIG_FILE naming a configuration of their three folders,
// fonts.h), against the fonts installed, which with scripts/deps all are a
// desktop's (Noto): what the faces installed cost each of them. Those rounds
// are interleaved with the others too.
//
// kalovin, its text floor and yad run a fourth time on the bare display with
// the session variables of each desktop Debian installs (GNOME, Xfce, MATE,
// Cinnamon, KDE Plasma, LXQt: XDG_CURRENT_DESKTOP and what else each sets
// that Qt reads), against kalovin's bare start-up: Qt picks its platform
// theme by them. Those rounds are interleaved with the others, in the first
// --desktop-runs rounds.
//
//   kalovin-startup --kalovin PATH --floor PATH [--labels PATH] [--runs N]
//                   [--desktop-runs N] [--idle-runs N] [--idle-seconds S]
//                   [--no-peers] [--no-session] [--no-fonts] [--no-desktops]
//                   [--log FILE]

#include "fonts.h"
#include "session.h"
#include "table.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// kalovin's median as a multiple of another row's.
std::string versus(double kalovin, double other)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "kalovin is %.2fx this", other > 0 ? kalovin / other : 0.0);
    return buf;
}

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "kalovin-startup: %s\n", what.c_str());
    std::exit(1);
}

std::string findInPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

class Bench;

struct Target {
    Target(std::string n, std::vector<std::string> a, Bench *b, std::vector<std::string> e = {})
        : name(std::move(n))
        , argv(std::move(a))
        , bench(b)
        , env(std::move(e))
    {
    }
    std::string name;
    std::vector<std::string> argv;
    Bench *bench; // the display, and the environment, it starts in
    std::vector<std::string> env; // NAME=VALUE that take the place of the bench's own
    std::vector<double> startMs, rssMiB, idleCpuMs, idleWakeups;
    int failures = 0;
};

// A private X server; -noreset keeps it as it is between our clients.
class Xvfb {
public:
    Xvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("pipe");
        pid_ = fork();
        if (pid_ < 0)
            fail("fork");
        if (pid_ == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        const std::string number = bench::readFirstLine(fds[0]);
        if (number.empty())
            fail("Xvfb did not start (is the xvfb package installed?)");
        display_ = ":" + number;
    }
    ~Xvfb()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// What the children never get from the caller's environment.
constexpr const char *droppedVariables[] = { "DISPLAY=", "WAYLAND_DISPLAY=", "LANG=", "LANGUAGE=", "LC_",
    "QT_QPA_PLATFORM=", "QT_SCALE_FACTOR=", "QT_STYLE_OVERRIDE=", "XAUTHORITY=", "SESSION_MANAGER=",
    "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=", "AT_SPI_BUS_ADDRESS=", "NO_AT_BRIDGE=", "QT_ACCESSIBILITY=",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=", "QT_IM_MODULE=", "XMODIFIERS=", "GTK_IM_MODULE=", "FONTCONFIG_FILE=",
    "FONTCONFIG_PATH=", "FC_LANG=", "XDG_CURRENT_DESKTOP=", "XDG_SESSION_DESKTOP=", "XDG_SESSION_TYPE=",
    "DESKTOP_SESSION=", "GDMSESSION=", "KDE_FULL_SESSION=", "KDE_SESSION_VERSION=", "GNOME_DESKTOP_SESSION_ID=",
    "GTK_THEME=", "QT_QPA_PLATFORMTHEME=", "QT_PLUGIN_PATH=" };

// The children's environment: ours, on the private display, in the UTF-8 C
// locale, with no other display or platform chosen, the system's fontconfig
// configuration, no desktop or theme named, and none of a desktop session's
// services (a session bus, an accessibility bus, an input method) that the
// caller's desktop may have.
std::vector<std::string> bareEnv(const std::string &display)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string var = *e;
        bool keep = true;
        for (const char *drop : droppedVariables)
            keep = keep && var.rfind(drop, 0) != 0;
        if (keep)
            env.push_back(var);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("LANG=C.UTF-8");
    return env;
}

class Bench {
public:
    Bench(const std::string &display, std::string log, std::vector<std::string> env)
        : display_(display)
        , log_(std::move(log))
        , env_(std::move(env))
    {
        conn_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(conn_))
            fail("cannot connect to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!ext || !ext->present)
            fail("the X server has no DAMAGE extension");
        damageEvent_ = ext->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~Bench() { xcb_disconnect(conn_); }

    // One start of the target; the idle cost too when idleSeconds > 0.
    bool run(Target &t, bool record, double idleSeconds)
    {
        std::vector<char *> argv;
        for (std::string &a : t.argv)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = bench::withVariables(env_, t.env);
        std::vector<char *> envp;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const Clock::time_point t0 = Clock::now();
        const pid_t pid = fork();
        if (pid < 0)
            fail("fork");
        if (pid == 0) {
            const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, 0);
            dup2(out, 1);
            dup2(out, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }

        // Damage objects go on every top-level as it is created, so that none
        // of its drawing can slip past; only the mapped one counts.
        std::vector<xcb_window_t> created;
        xcb_window_t mapped = XCB_WINDOW_NONE;
        std::optional<Clock::time_point> mapTime, frameTime;
        const Clock::time_point deadline = t0 + std::chrono::seconds(20);
        while (!frameTime) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(waitEvent(deadline), &std::free);
            if (!ev)
                break;
            const Clock::time_point now = Clock::now();
            const int type = ev->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(ev.get());
                if (e->parent == root_ && !e->override_redirect) {
                    xcb_damage_create(conn_, xcb_generate_id(conn_), e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(conn_);
                    created.push_back(e->window);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(ev.get());
                if (!mapTime && !e->override_redirect
                    && std::find(created.begin(), created.end(), e->window) != created.end()) {
                    mapped = e->window;
                    mapTime = now;
                }
            } else if (type == damageEvent_) {
                const auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(ev.get());
                if (mapTime && e->drawable == mapped)
                    frameTime = now;
            }
        }

        bool ok = frameTime.has_value();
        if (ok) {
            std::this_thread::sleep_until(*mapTime + std::chrono::seconds(1));
            const double rss = peakRssMiB(pid);
            ok = rss > 0;
            if (ok && record) {
                t.startMs.push_back(msSince(t0, *frameTime));
                t.rssMiB.push_back(rss);
            }
            if (ok && idleSeconds > 0) {
                const auto cpu0 = cpuNs(pid);
                const long wake0 = wakeups(pid);
                std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
                const auto cpu1 = cpuNs(pid);
                const long wake1 = wakeups(pid);
                if (cpu0 >= 0 && cpu1 >= 0 && wake0 >= 0 && wake1 >= 0) {
                    t.idleCpuMs.push_back((cpu1 - cpu0) / 1e6);
                    t.idleWakeups.push_back(static_cast<double>(wake1 - wake0));
                } else {
                    ok = false;
                }
            }
        }
        if (!ok)
            ++t.failures;

        bench::stop(pid);
        // Let the server tear the window down before the next start.
        const Clock::time_point gone = Clock::now() + std::chrono::seconds(3);
        while (mapped != XCB_WINDOW_NONE) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(waitEvent(gone), &std::free);
            if (!ev)
                break;
            if ((ev->response_type & 0x7f) == XCB_DESTROY_NOTIFY
                && reinterpret_cast<xcb_destroy_notify_event_t *>(ev.get())->window == mapped)
                break;
        }
        drain();
        return ok;
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

    void drain()
    {
        sync();
        while (xcb_generic_event_t *ev = xcb_poll_for_event(conn_))
            std::free(ev);
    }

    xcb_generic_event_t *waitEvent(Clock::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t *ev = xcb_poll_for_event(conn_))
                return ev;
            if (xcb_connection_has_error(conn_))
                fail("lost the X connection");
            const double left = msSince(Clock::now(), deadline);
            if (left <= 0)
                return nullptr;
            pollfd p { xcb_get_file_descriptor(conn_), POLLIN, 0 };
            poll(&p, 1, static_cast<int>(left) + 1);
        }
    }

    static double peakRssMiB(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0)
                return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
        return -1;
    }

    // CPU time of all the process's threads, in nanoseconds.
    static double cpuNs(pid_t pid)
    {
        clockid_t clock;
        timespec ts;
        if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0)
            return -1;
        return ts.tv_sec * 1e9 + ts.tv_nsec;
    }

    // Context switches of all the process's threads: each wake-up of an idle
    // thread (a timer, a poll) is one.
    static long wakeups(pid_t pid)
    {
        const std::string dir = "/proc/" + std::to_string(pid) + "/task";
        DIR *d = opendir(dir.c_str());
        if (!d)
            return -1;
        long total = 0;
        while (dirent *entry = readdir(d)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream status(dir + "/" + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    total += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
            }
        }
        closedir(d);
        return total;
    }

    std::string display_, log_;
    xcb_connection_t *conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int damageEvent_ = 0;
    std::vector<std::string> env_;
};

// The start-up and peak memory rows of one environment: the ratios are to its
// blank window, and the text floor's row says how kalovin compares with it.
// kalovin's targets come with whether this run met them; an empty one is none.
void printRows(const char *title, const std::vector<const Target *> &set, const std::string &startTarget, bool startMet,
    const std::string &rssTarget, bool rssMet)
{
    const Target &floor = *set[0];
    const Target &app = *set[1];
    for (const bool memory : { false, true }) {
        bench::section(memory ? "   Peak RSS (VmHWM one second after the map)" : title);
        const auto values = [memory](const Target &t) { return memory ? t.rssMiB : t.startMs; };
        const char *unit = memory ? "MiB" : "ms";
        const double floorMedian = bench::stats(values(floor)).median;
        const double appMedian = bench::stats(values(app)).median;
        for (const Target *t : set) {
            const bench::Stats s = bench::stats(values(*t));
            const std::string &target = memory ? rssTarget : startTarget;
            if (t == &app && !target.empty())
                bench::row(t->name, s, unit, floorMedian, target, bench::verdict(memory ? rssMet : startMet));
            else if (t->name.find("text floor") != std::string::npos)
                bench::row(t->name, s, unit, floorMedian, versus(appMedian, s.median));
            else
                bench::row(t->name, s, unit, floorMedian);
        }
    }
}

// A program with the base fonts and with the fonts installed.
struct FontPair {
    std::string name;
    const Target *base, *installed;
};

// Each program's two rows; the ratio is to its own median with the base
// fonts, and the memory rows say what the faces added. kalovin's targets:
// no slower by more than a tenth and no more than 1 MiB larger with the fonts
// installed, and ahead of yad there on both.
void printFontRows(const char *title, const std::vector<FontPair> &pairs, int baseFaces, int installedFaces)
{
    const FontPair *app = nullptr, *yad = nullptr;
    for (const FontPair &p : pairs) {
        if (p.name == "kalovin")
            app = &p;
        if (p.name.rfind("yad", 0) == 0)
            yad = &p;
    }
    const std::string few = ", " + std::to_string(baseFaces) + " faces";
    const std::string many = ", " + std::to_string(installedFaces) + " faces";
    for (const bool memory : { false, true }) {
        bench::section(memory ? "   Peak RSS (VmHWM one second after the map)" : title);
        const auto median = [memory](const Target *t) { return bench::stats(memory ? t->rssMiB : t->startMs).median; };
        const char *unit = memory ? "MiB" : "ms";
        for (const FontPair &p : pairs) {
            const bench::Stats base = bench::stats(memory ? p.base->rssMiB : p.base->startMs);
            const bench::Stats installed = bench::stats(memory ? p.installed->rssMiB : p.installed->startMs);
            bench::row(p.name + few, base, unit, base.median);
            std::string growth;
            if (memory) {
                char buf[32];
                // Rounded first, so that a tenth's less shows as -0.1 and none as +0.0.
                std::snprintf(
                    buf, sizeof buf, "%+.1f MiB", std::round((installed.median - base.median) * 10) / 10 + 0.0);
                growth = buf;
            }
            if (&p != app) {
                bench::row(p.name + many, installed, unit, base.median, growth);
                continue;
            }
            std::string target = memory ? "<= +1 MiB" : "<= 1.1x";
            bool met = memory ? installed.median <= base.median + 1 : installed.median <= 1.1 * base.median;
            if (yad) {
                const double yadMedian = median(yad->installed);
                target += ", < yad's " + bench::number(yadMedian) + " " + unit;
                met = met && installed.median < yadMedian;
            }
            if (!growth.empty())
                target = growth + "; " + target;
            bench::row(p.name + many, installed, unit, base.median, target, bench::verdict(met));
        }
    }
}

// The session variables of the desktops Debian installs, as each one's
// session sets them on X11 (none of them sets GTK_THEME).
struct Desktop {
    const char *name;
    std::vector<std::string> variables;
};

std::vector<Desktop> desktops()
{
    const auto session = [](const char *current, const char *name, std::vector<std::string> more = {}) {
        std::vector<std::string> v { std::string("XDG_CURRENT_DESKTOP=") + current,
            std::string("DESKTOP_SESSION=") + name, std::string("XDG_SESSION_DESKTOP=") + name,
            "XDG_SESSION_TYPE=x11" };
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    return { { "GNOME", session("GNOME", "gnome", { "GDMSESSION=gnome" }) }, { "Xfce", session("XFCE", "xfce") },
        { "MATE", session("MATE", "mate") }, { "Cinnamon", session("X-Cinnamon", "cinnamon") },
        { "KDE Plasma", session("KDE", "plasma", { "KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5" }) },
        { "LXQt", session("LXQt", "lxqt", { "QT_QPA_PLATFORMTHEME=lxqt" }) } };
}

// One desktop's programs: kalovin, its text floor and yad with its variables.
struct DesktopRows {
    const Desktop *desktop;
    const Target *app, *labels, *yad;
};

std::string joined(const std::vector<std::string> &variables)
{
    std::string out;
    for (const std::string &v : variables)
        out += (out.empty() ? "" : " ") + v;
    return out;
}

// Each desktop's rows, the ratio to the same program on the bare display.
// kalovin's targets: within a tenth of its bare start-up, and ahead of the
// text floor and yad on the same desktop; within 1 MiB of its bare memory.
void printDesktopRows(
    const std::vector<DesktopRows> &rows, const Target &bareApp, const Target *bareLabels, const Target *bareYad)
{
    for (const bool memory : { false, true }) {
        bench::section(memory ? "   Peak RSS (VmHWM one second after the map)"
                              : "1d. Start-up with each desktop's session variables (bare display, no session's "
                                "services);\n    'vs floor' here: to the same program with none of them (section 1)");
        const auto values = [memory](const Target *t) { return memory ? t->rssMiB : t->startMs; };
        const auto median = [&](const Target *t) { return t ? bench::stats(values(t)).median : 0.0; };
        const char *unit = memory ? "MiB" : "ms";
        const double bare = median(&bareApp);
        for (const DesktopRows &d : rows) {
            if (!memory)
                std::printf("  %s: %s\n", d.desktop->name, joined(d.desktop->variables).c_str());
            const bench::Stats app = bench::stats(values(d.app));
            std::string target;
            bool met;
            char buf[64];
            if (memory) {
                std::snprintf(buf, sizeof buf, "%+.1f MiB; <= +1 MiB", std::round((app.median - bare) * 10) / 10 + 0.0);
                met = app.median <= bare + 1;
            } else {
                std::snprintf(buf, sizeof buf, "<= 1.1x");
                met = app.median <= 1.1 * bare;
            }
            target = buf;
            // Ahead of both in start-up; its memory is held to its own.
            for (const auto &[peer, name] : { std::pair(d.labels, "text floor's"), std::pair(d.yad, "yad's") }) {
                if (!peer || memory)
                    continue;
                target += std::string(", < ") + name + " " + bench::number(median(peer)) + " " + unit;
                met = met && app.median < median(peer);
            }
            bench::row(std::string(d.desktop->name) + ": kalovin", app, unit, bare, target, bench::verdict(met));
            if (d.labels)
                bench::row(std::string(d.desktop->name) + ": text floor", bench::stats(values(d.labels)), unit,
                    median(bareLabels));
            if (d.yad)
                bench::row(
                    std::string(d.desktop->name) + ": yad --color", bench::stats(values(d.yad)), unit, median(bareYad));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string kalovin, floorBinary, labels, log = "/dev/null";
    int runs = 20, idleRuns = 3, desktopRuns = -1;
    double idleSeconds = 5;
    bool peers = true, inSession = true, withFonts = true, onDesktops = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--kalovin")
            kalovin = value();
        else if (a == "--floor")
            floorBinary = value();
        else if (a == "--labels")
            labels = value();
        else if (a == "--runs")
            runs = std::atoi(value().c_str());
        else if (a == "--desktop-runs")
            desktopRuns = std::atoi(value().c_str());
        else if (a == "--no-desktops")
            onDesktops = false;
        else if (a == "--idle-runs")
            idleRuns = std::atoi(value().c_str());
        else if (a == "--idle-seconds")
            idleSeconds = std::atof(value().c_str());
        else if (a == "--no-peers")
            peers = false;
        else if (a == "--no-session")
            inSession = false;
        else if (a == "--no-fonts")
            withFonts = false;
        else if (a == "--log")
            log = value();
        else
            fail("unknown argument " + a);
    }
    if (kalovin.empty() || floorBinary.empty())
        fail("usage: kalovin-startup --kalovin PATH --floor PATH [--labels PATH] [--runs N] [--idle-runs N] "
             "[--desktop-runs N] [--idle-seconds S] [--no-peers] [--no-session] [--no-fonts] [--no-desktops] "
             "[--log FILE]");
    inSession = inSession && runs > 0;
    withFonts = withFonts && runs > 0;
    if (desktopRuns < 0 || desktopRuns > runs)
        desktopRuns = runs;
    onDesktops = onDesktops && desktopRuns > 0;

    Xvfb xvfb;
    Bench bare(xvfb.display(), log, bareEnv(xvfb.display()));
    // The session's own display: the AT-SPI bus launcher marks the root
    // window of the display it serves, and the bare rounds must not see that.
    std::optional<Xvfb> sessionXvfb;
    std::optional<bench::Session> session;
    std::optional<Bench> desktop;
    if (inSession) {
        sessionXvfb.emplace();
        try {
            session.emplace(bareEnv(sessionXvfb->display()));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "kalovin-startup: %s\n", e.what());
            return 1; // the X servers go with their objects
        }
        desktop.emplace(sessionXvfb->display(), log, session->env());
    }
    std::optional<bench::BaseFonts> baseFonts;
    int baseFaces = 0, installedFaces = 0;
    if (withFonts) {
        const std::vector<std::string> env = bareEnv(xvfb.display());
        try {
            baseFonts.emplace(env);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "kalovin-startup: %s\n", e.what());
            return 1;
        }
        baseFaces = bench::faceCount(bench::withVariables(env, { baseFonts->variable() }));
        installedFaces = bench::faceCount(env);
    }

    // A deque: the rows below keep pointers to its elements.
    std::deque<Target> targets;
    std::vector<const Target *> bareRows, sessionRows;
    const auto add = [&](std::vector<const Target *> &rows, const std::string &name, std::vector<std::string> argv,
                         Bench *where) { rows.push_back(&targets.emplace_back(name, std::move(argv), where)); };
    const std::string floorName = "blank Qt 6 QWidget window (floor)";
    const std::string labelsName = "its text in 2 plain QLabels (text floor)";
    add(bareRows, floorName, { floorBinary }, &bare);
    add(bareRows, "kalovin", { kalovin }, &bare);
    if (runs > 0 && !labels.empty())
        add(bareRows, labelsName, { labels }, &bare);
    const Target *yad = nullptr;
    if (runs > 0 && peers) {
        if (const std::string path = findInPath("yad"); !path.empty()) {
            add(bareRows, "yad --color", { path, "--color" }, &bare);
            yad = bareRows.back();
        }
        if (const std::string path = findInPath("zenity"); !path.empty())
            add(bareRows, "zenity --color-selection", { path, "--color-selection" }, &bare);
    }
    // The same programs with the base fonts, each beside itself with the
    // fonts installed (in bareRows).
    std::vector<FontPair> fontRows;
    if (withFonts) {
        const struct {
            const Target *installed;
            const char *name;
        } programs[] = { { bareRows[0], "blank Qt window (floor)" }, { bareRows[1], "kalovin" },
            { !labels.empty() ? bareRows[2] : nullptr, "text floor (2 QLabels)" }, { yad, "yad --color" } };
        for (const auto &p : programs) {
            if (p.installed)
                fontRows.push_back({ p.name,
                    &targets.emplace_back(p.installed->name + " (base fonts)", p.installed->argv, &bare,
                        std::vector<std::string> { baseFonts->variable() }),
                    p.installed });
        }
    }
    // The same programs with each desktop's variables, on the bare display.
    const std::vector<Desktop> desktopList = desktops();
    std::vector<DesktopRows> desktopRows;
    std::vector<const Target *> desktopTargets;
    if (onDesktops) {
        for (const Desktop &d : desktopList) {
            const auto on = [&](const Target *bareOne) -> const Target * {
                if (!bareOne)
                    return nullptr;
                const Target *t
                    = &targets.emplace_back(bareOne->name + " (" + d.name + ")", bareOne->argv, &bare, d.variables);
                desktopTargets.push_back(t);
                return t;
            };
            desktopRows.push_back({ &d, on(bareRows[1]), on(!labels.empty() ? bareRows[2] : nullptr), on(yad) });
        }
    }
    if (inSession) {
        add(sessionRows, floorName, { floorBinary }, &*desktop);
        add(sessionRows, "kalovin", { kalovin }, &*desktop);
        if (!labels.empty())
            add(sessionRows, labelsName, { labels }, &*desktop);
    }

    // One round unrecorded: the page cache, fontconfig's cache and the
    // session's services warm up.
    for (Target &t : targets)
        t.bench->run(t, false, 0);
    const auto onlyOnDesktop = [&](const Target &t) {
        return std::find(desktopTargets.begin(), desktopTargets.end(), &t) != desktopTargets.end();
    };
    for (int round = 0; round < runs; ++round) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            Target &t = targets[(i + static_cast<std::size_t>(round)) % targets.size()];
            if (round < desktopRuns || !onlyOnDesktop(t))
                t.bench->run(t, true, 0);
        }
    }
    // The idle cost: kalovin and the floor on the bare display.
    for (int round = 0; round < idleRuns; ++round) {
        for (std::size_t i = 0; i < 2; ++i)
            bare.run(targets[(i + static_cast<std::size_t>(round)) % 2], false, idleSeconds);
    }

    const Target &floor = targets[0];
    const Target &app = targets[1];
    if (runs > 0) {
        // The variables, wrapped as the rest of the table.
        std::string dropped, line = "every program runs with the caller's environment less";
        for (const char *v : droppedVariables) {
            const std::string name = std::string(v).substr(0, std::string(v).find('='));
            if (line.size() + name.size() + 2 > 100) {
                dropped += line + "\n";
                line = "   ";
            }
            line += " " + name + (std::string(v).back() == '=' ? "" : "*");
        }
        std::printf("%s%s;\nand DISPLAY (a private Xvfb), LANG=C.UTF-8; each section says what it adds\n",
            dropped.c_str(), line.c_str());
        bench::header();
        const double floorStart = bench::stats(floor.startMs).median;
        const double appStart = bench::stats(app.startMs).median;
        bool met = appStart <= 1.5 * floorStart;
        std::string target = "<= 1.5x floor";
        if (yad) {
            const double yadMedian = bench::stats(yad->startMs).median;
            met = met && appStart < 0.5 * yadMedian;
            target += ", < 0.5x yad (" + bench::number(0.5 * yadMedian) + " ms)";
        }
        printRows("1. Start-up: exec to first frame (Xvfb, no window manager; nothing added)", bareRows, target, met,
            "<= 1.3x floor", bench::stats(app.rssMiB).median <= 1.3 * bench::stats(floor.rssMiB).median);
    }
    if (!sessionRows.empty()) {
        // What the session's environment has that the bare one has not.
        const std::vector<std::string> plain = bareEnv(sessionXvfb->display());
        std::vector<std::string> added;
        for (const std::string &v : session->env()) {
            if (std::find(plain.begin(), plain.end(), v) == plain.end())
                added.push_back(v);
        }
        const std::string title
            = "1b. Start-up inside a desktop session's services (D-Bus session bus, AT-SPI bus, fcitx5)\n    adds: "
            + joined(added);
        if (sessionRows.size() > 2) {
            const double appStart = bench::stats(sessionRows[1]->startMs).median;
            const double textStart = bench::stats(sessionRows[2]->startMs).median;
            printRows(title.c_str(), sessionRows, "<= 1.1x text floor", appStart <= 1.1 * textStart, "", false);
        } else {
            printRows(title.c_str(), sessionRows, "", false, "", false);
        }
    }
    if (!fontRows.empty()) {
        char title[600];
        std::snprintf(title, sizeof title,
            "1c. Start-up with the fonts installed (%d faces) and with Debian's base fonts alone (%d, "
            "FONTCONFIG_FILE);\n"
            "    'vs floor' here: to the same program with the base fonts; the base fonts' rows add: %s",
            installedFaces, baseFaces, baseFonts->variable().c_str());
        printFontRows(title, fontRows, baseFaces, installedFaces);
    }
    if (!desktopRows.empty())
        printDesktopRows(desktopRows, app, !labels.empty() ? bareRows[2] : nullptr, yad);
    if (idleRuns > 0) {
        char title[96];
        std::snprintf(title, sizeof title, "4. Idle cost: the shown window left alone for %g s", idleSeconds);
        bench::section(title);
        const bench::Stats floorCpu = bench::stats(floor.idleCpuMs);
        const bench::Stats appCpu = bench::stats(app.idleCpuMs);
        const bench::Stats appWake = bench::stats(app.idleWakeups);
        bench::row(floor.name + ", CPU", floorCpu, "ms", 0);
        bench::row("kalovin, CPU", appCpu, "ms", 0, "0", bench::verdict(appCpu.max == 0));
        bench::row(floor.name + ", wake-ups", bench::stats(floor.idleWakeups), "", 0);
        bench::row("kalovin, wake-ups (timers, polling)", appWake, "", 0, "0", bench::verdict(appWake.max == 0));
    }
    for (const Target &t : targets) {
        if (t.failures)
            std::fprintf(stderr, "kalovin-startup: %s%s: %d run(s) showed no frame\n", t.name.c_str(),
                t.bench == &bare ? "" : " (inside the session)", t.failures);
    }
    if (runs > 0) {
        for (const Target &t : targets) {
            if ((&t == &floor || &t == &app || t.bench != &bare || !t.env.empty()) && t.startMs.empty())
                return 1;
        }
    }
    if (idleRuns > 0 && (app.idleCpuMs.empty() || floor.idleCpuMs.empty()))
        return 1;
    return 0;
}
