"""A private desktop for the Python tests (tests/atspi, tests/ime).

Xvfb on a free display and a D-Bus session bus, started as children of the
test with their logs kept, in an environment built from the tests' one
allow-list (cmake/test-env.list), and ended with the test however it ends,
what they start on their own included. The window's title comes from the
build (KALOVIN_TITLE, given by the test's registration), as the program has
it.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PATIENCE = 20.0  # seconds for anything to appear; a busy machine can stall a paint
TITLE = os.environ.get("KALOVIN_TITLE") or sys.exit("KALOVIN_TITLE is not set: start the test through ctest")
ALLOW_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "test-env.list")


class Broken(Exception):
    """The private desktop or the program is not there: nothing more can be checked."""


class Failed(Exception):
    """A check found the program wrong."""


def allow_list(path=ALLOW_LIST):
    """The allow-list's settings (name -> value) and the names the run hands on."""
    settings, handed_on = {}, []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, is_set, value = line.partition("=")
            if is_set:
                settings[name] = value
            else:
                handed_on.append(name)
    return settings, handed_on


SETTINGS, HANDED_ON = allow_list()
# Read before a test replaces its own environment with the desktop's.
INHERITED = {name: os.environ[name] for name in HANDED_ON if name in os.environ}


def children_of(parent):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    # The command name in parentheses may hold spaces.
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            if ppid == parent:
                pids.append(int(entry))
    return pids


def reap():
    try:
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        pass


class Desktop:
    """The processes of a run, in the order started, with their logs, all in
    the work directory `prefix`..., and the environment every one of them
    gets (`env`: PATH, a home and a runtime directory of the run's own, the
    allow-list's settings; a subclass adds what it needs on top)."""

    def __init__(self, prefix):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.procs = []  # (name, Popen), in the order started
        self.logs = {}  # name -> path
        self.user = {}  # Popen's user and groups, when the run is another user's
        # Processes that daemonize (the accessibility bus, mozc_server)
        # become children of this one when their parents go, so the
        # clean-up finds them.
        PR_SET_CHILD_SUBREAPER = 36
        ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        for d in (home, runtime):
            os.mkdir(d, 0o700)
        self.env = {
            "PATH": "/usr/bin:/bin",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            **SETTINGS,
        }

    def program_env(self, **extra):
        """The environment for the program under test: the desktop's, what the
        run hands on (a sanitized build's options) and `extra`."""
        return dict(self.env, **INHERITED, **extra)

    def spawn(self, name, argv, env=None, **kwargs):
        path = os.path.join(self.work, name + ".log")
        self.logs[name] = path
        with open(path, "wb") as out:
            try:
                p = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                     cwd=self.work, **self.user, **kwargs)
            except OSError as e:
                raise Broken(f"cannot start {argv[0]}: {e}")
        self.procs.append((name, p))
        return p

    def first_line(self, name, proc, fd):
        """The first line a child writes to the pipe `fd`."""
        deadline = time.monotonic() + PATIENCE
        data = b""
        while b"\n" not in data:
            if proc.poll() is not None:
                raise Broken(f"{name} ended (status {proc.returncode}) before it was ready: {self.tail(name)}")
            left = deadline - time.monotonic()
            if left <= 0:
                raise Broken(f"{name} was not ready within {PATIENCE:.0f} s: {self.tail(name)}")
            if select.select([fd], [], [], min(left, 0.2))[0]:
                data += os.read(fd, 4096)
        os.close(fd)
        return data.split(b"\n")[0].decode().strip()

    def tail(self, name, lines=10):
        try:
            with open(self.logs[name], "rb") as f:
                text = f.read().decode(errors="replace").strip().splitlines()
        except (KeyError, OSError):
            text = []
        return " | ".join(text[-lines:]) or "(no output)"

    def alive(self):
        for name, p in self.procs:
            if p.poll() is not None:
                raise Broken(f"{name} ended (status {p.returncode}): {self.tail(name)}")

    def start_display(self):
        """Xvfb on a display it picks free and writes to a pipe: DISPLAY."""
        r, w = os.pipe()
        xvfb = self.spawn("xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-dpi", "96",
                                   "-nolisten", "tcp", "-noreset"], pass_fds=(w,))
        os.close(w)
        self.env["DISPLAY"] = ":" + self.first_line("xvfb", xvfb, r)

    def start_bus(self):
        """A session bus with its socket in the run's own directory, not in
        /tmp: DBUS_SESSION_BUS_ADDRESS."""
        r, w = os.pipe()
        bus = self.spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                  f"--address=unix:dir={self.env['XDG_RUNTIME_DIR']}", f"--print-address={w}"],
                         pass_fds=(w,))
        os.close(w)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.first_line("dbus", bus, r)

    def stop(self, artifacts=None):
        """Ends every process of the run; with `artifacts`, keeps their logs there."""
        # The last started first, so none loses its display or bus.
        for _, p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        # What the run's processes left behind, now this process's children.
        for attempt in range(50):
            reap()
            left = children_of(os.getpid())
            if not left:
                break
            for pid in left:
                try:
                    os.kill(pid, signal.SIGTERM if attempt < 25 else signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)
        if artifacts:
            for name, path in self.logs.items():
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(artifacts, name + ".log"))
        shutil.rmtree(self.work, ignore_errors=True)
