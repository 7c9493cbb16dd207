#!/usr/bin/python3
"""kalovin's number lists with a real input method: fcitx5 with Mozc.

Starts a private desktop (Xvfb on a free display, a D-Bus session bus,
fcitx5 with Mozc as the active input method) and the built program on it
through Qt's fcitx5 module, and types with real keys through XTEST. In the
open panel, in decimal, "15" typed into the red list is an open Mozc
composition, "１５" underlined, when Done is clicked: the preview must turn
red 15. A composition ("２０") open when Cansel is clicked is dropped: the
preview stays, and Done after the panel opens again finds nothing of it.

Mozc refuses to run as root: run as root, every process of the run is
started as nobody. Each check prints one line, PASS or FAIL; on a failure
the logs and the screen are kept in ARTIFACTS_DIR. Exits 77 (skipped) only
when the run cannot be started as an unprivileged user.

    tst_ime.py KALOVIN ARTIFACTS_DIR
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import time

# The private desktop the accessibility test shares (tests/desktop.py): its
# processes, their logs, and how they end, this one's children (mozc_server)
# included.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import desktop  # noqa: E402
from desktop import PATIENCE, TITLE, Broken, Failed  # noqa: E402

SKIP = 77
NOBODY = 65534
# What the run needs, with the package that has it (in the machine's
# multiarch directory).
NEEDED = [
    ("/usr/bin/fcitx5", "fcitx5"),
    ("/usr/lib/*/fcitx5/fcitx5-mozc.so", "fcitx5-mozc"),
    ("/usr/lib/mozc/mozc_server", "mozc-server"),
    ("/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so", "fcitx5-frontend-qt6"),
]


def px(twips):
    return twips // 15


# Places in the window's client area, from the design table (twips): the
# panel Frame3 at (120, 4680); a control's centre unless said otherwise.
FRAME3 = (120, 4680)
COMMAND3 = (px(4800 + 975 // 2), px(4080 + 375 // 2))
OPTION6 = (px(FRAME3[0] + 240) + 6, px(FRAME3[1] + 720 + 255 // 2))  # on its round button
DONE = (px(FRAME3[0] + 4440 + 735 // 2), px(FRAME3[1] + 600 + 375 // 2))
CANSEL = (px(FRAME3[0] + 5280 + 735 // 2), px(FRAME3[1] + 600 + 375 // 2))
# Combo1's text field: the list's box less its frame and the arrow button.
COMBO1 = (px(FRAME3[0] + 1800), px(FRAME3[1] + 600), px(735), px(300))
FIELD = (COMBO1[0] + 3, COMBO1[1] + 3, COMBO1[2] - 20, COMBO1[3] - 6)
FIELD_CLICK = (FIELD[0] + FIELD[2] // 2, FIELD[1] + FIELD[3] // 2)
# Inside the preview Picture1 (120, 120, 6615 x 2535), away from its caption.
PREVIEW = (px(120) + 20, px(120) + 20)
PANEL_CLOSED_HEIGHT = px(4680)  # the window ends above the panel while it is folded away


class Desktop(desktop.Desktop):
    """Xvfb, a session bus, fcitx5 (and the Mozc server it starts) and
    kalovin, all descendants of this process and ended with it."""

    def __init__(self, kalovin):
        super().__init__("kalovin-ime-")
        if os.geteuid() == 0:
            self.user = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
        # The program is copied where the unprivileged user can run it
        # whatever the modes of the build tree above it.
        self.kalovin = os.path.join(self.work, "kalovin")
        shutil.copy(kalovin, self.kalovin)
        config = self.env["XDG_CONFIG_HOME"]
        write(os.path.join(config, "fcitx5", "profile"), PROFILE)
        write(os.path.join(config, "fcitx5", "config"), FCITX_CONFIG)
        self.no_user = None  # why the run cannot be the unprivileged user's
        if self.user:
            os.chmod(self.work, 0o755)
            try:
                for root, dirs, files in os.walk(self.work):
                    for name in dirs + files + ["."]:
                        os.chown(os.path.join(root, name), NOBODY, NOBODY)
            except OSError as e:
                self.no_user = f"cannot give the run's files to uid {NOBODY}: {e}"
        self.window = None
        self.origin = None

    def unprivileged(self):
        """Why this process cannot start one as the run's user; None if it can."""
        if not self.user or self.no_user:
            return self.no_user
        try:
            status = subprocess.run(["/bin/true"], env=self.env, timeout=PATIENCE, **self.user).returncode
        except (OSError, subprocess.SubprocessError) as e:
            return f"cannot start a process as uid {NOBODY}: {e}"
        return f"/bin/true as uid {NOBODY} ended with status {status}" if status else None

    def run(self, *argv, check=True):
        """A short client of the display or the bus; its output."""
        try:
            r = subprocess.run(argv, env=self.env, capture_output=True, timeout=PATIENCE, cwd=self.work, **self.user)
        except subprocess.TimeoutExpired:
            raise Broken(f"{argv[0]} did not end within {PATIENCE:.0f} s")
        if check and r.returncode != 0:
            raise Broken(f"{' '.join(argv)} failed (status {r.returncode}): {r.stderr.decode(errors='replace')}")
        return r.stdout

    def wait(self, what, probe, error=Failed):
        """Polls `probe` until it gives something true; fails after PATIENCE,
        or at once when a process of the run has ended."""
        deadline = time.monotonic() + PATIENCE
        while True:
            value = probe()
            if value:
                return value
            self.alive()
            if time.monotonic() > deadline:
                raise error(f"{what}: not within {PATIENCE:.0f} s")
            time.sleep(0.1)

    def start(self):
        self.start_display()
        self.start_bus()

        # Only what typing through the D-Bus frontend needs: no panel
        # windows over the program, no XIM, no other frontends' files.
        self.spawn("fcitx5", ["fcitx5", "--disable=all", "--enable=dbus,dbusfrontend,xcb,keyboard,mozc",
                              "--verbose=default=4"])
        self.wait("fcitx5 on the session bus (org.fcitx.Fcitx5)",
                  lambda: b"true" in self.run("dbus-send", "--session", "--print-reply=literal",
                                              "--dest=org.freedesktop.DBus", "/",
                                              "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5"),
                  error=Broken)
        print(f"# display {self.env['DISPLAY']}, fcitx5 on {self.env['DBUS_SESSION_BUS_ADDRESS']}", flush=True)

        env = self.program_env(QT_QPA_PLATFORM="xcb", QT_IM_MODULE="fcitx", XMODIFIERS="@im=fcitx")
        self.spawn("kalovin", [self.kalovin], env)
        self.window = self.wait("kalovin's window on the display",
                                lambda: self.run("xdotool", "search", "--onlyvisible", "--name", "^" + TITLE + "$",
                                                 check=False).split(),
                                error=Broken)[0].decode()
        self.origin = self.geometry()[:2]

    def geometry(self):
        """x, y, width, height of the window's client area on the screen."""
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell", self.window).decode().splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def click(self, at):
        x, y = self.origin[0] + at[0], self.origin[1] + at[1]
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def keys(self, *names):
        self.run("xdotool", "key", "--delay", "50", *names)

    def grab(self, box):
        """The pixels of `box` (x, y, width, height in the client area), rows of (r, g, b)."""
        x, y, w, h = box
        data = self.run("import", "-window", "root", "-crop", f"{w}x{h}+{self.origin[0] + x}+{self.origin[1] + y}",
                        "-depth", "8", "rgb:-")
        if len(data) != w * h * 3:
            raise Broken(f"import gave {len(data)} bytes for {w}x{h} pixels")
        return [[tuple(data[(row * w + col) * 3:(row * w + col) * 3 + 3]) for col in range(w)] for row in range(h)]

    def pixel(self, at):
        return self.grab((at[0], at[1], 1, 1))[0][0]

    def stop(self, artifacts=None):
        if artifacts:
            os.makedirs(artifacts, exist_ok=True)
            if self.env.get("DISPLAY"):
                screen = os.path.join(self.work, "screen.png")
                try:
                    self.run("import", "-window", "root", screen, check=False)
                except Broken:
                    pass
                if os.path.exists(screen):
                    shutil.copy(screen, artifacts)
        super().stop(artifacts)


# Mozc the input method of the only group, on in every new input context.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""
FCITX_CONFIG = """[Behavior]
ActiveByDefault=True
ShareInputState=No
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def hexcolour(rgb):
    return "#%02X%02X%02X" % rgb


def dark(rgb):
    return sum(rgb) < 3 * 96


def underline(rows):
    """The most dark pixels along one row. The composition's underline, dashed,
    spans it: about 7 of a full-width digit's 10 pixels; a row through the
    glyphs, or "--", crosses a few strokes only."""
    return max(sum(dark(rgb) for rgb in row) for row in rows)


# --- the checks ----------------------------------------------------------


class Checks:
    def __init__(self, desktop):
        self.d = desktop

    def panel_open(self, want):
        self.d.wait(f"the panel {'open' if want else 'folded away'} (window height)",
                    lambda: (self.d.geometry()[3] > PANEL_CLOSED_HEIGHT) == want)

    def preview_is(self, want, what):
        try:
            self.d.wait(f"{what}: preview {want}", lambda: hexcolour(self.d.pixel(PREVIEW)) == want)
        except Failed:
            raise Failed(f"{what}: the preview is {hexcolour(self.d.pixel(PREVIEW))}, not {want}")

    def mozc_on(self):
        # The focused input context's input method, as fcitx5 has it.
        self.d.wait("Mozc the input method of the focused field (fcitx5-remote -n)",
                    lambda: self.d.run("fcitx5-remote", "-n", check=False).strip() == b"mozc")
        self.d.wait("Mozc active in the focused field (fcitx5-remote: 2)",
                    lambda: self.d.run("fcitx5-remote", check=False).strip() == b"2")

    def compose(self, digits):
        """Digits typed into Combo1's field over its selected text; returns
        once Mozc shows them as an open composition (underlined)."""
        self.d.click(FIELD_CLICK)
        self.mozc_on()
        # Mozc lets Ctrl+A through while nothing is composed.
        self.d.keys("ctrl+a")
        self.d.keys(*digits)
        least = 6 * len(digits)
        try:
            self.d.wait(f"'{digits}' an open Mozc composition, underlined",
                        lambda: underline(self.d.grab(FIELD)) >= least)
        except Failed:
            raise Failed(f"'{digits}' typed with Mozc on: no open composition in Combo1 (no underline: "
                         f"{underline(self.d.grab(FIELD))} dark pixels in a row at most, not {least})")

    def open_panel(self):
        self.d.click(COMMAND3)
        self.panel_open(True)

    def run(self):
        d = self.d
        d.start()
        self.preview_is("#000000", "at the start")
        check("the window starts with a black preview")

        self.open_panel()
        d.click(OPTION6)
        # The lists take "--" as they are filled for decimal.
        d.wait("Combo1 showing '--' once ２５６色入力 is chosen", lambda: 0 < underline(d.grab(FIELD)) < 10)
        self.compose("15")
        check("'15' typed with Mozc on is an open composition in Combo1")
        d.click(DONE)
        self.panel_open(False)
        self.preview_is("#0F0000", "Done with '１５' composed in Combo1")
        check("Done takes the open composition: the preview is red 15 (#0F0000)")

        self.open_panel()
        d.click(OPTION6)
        self.compose("20")
        d.click(CANSEL)
        self.panel_open(False)
        self.preview_is("#0F0000", "Cansel with '２０' composed in Combo1")
        check("Cansel drops the open composition: the preview stays red 15")
        self.open_panel()
        # Nothing of the dropped composition is in the list: its "--" went as
        # the composition began, so Done reads nothing there, and "--" in the
        # others.
        d.click(DONE)
        self.panel_open(False)
        shown = d.wait("the preview changed by Done after Cansel, reopened",
                       lambda: (lambda c: c != "#0F0000" and c)(hexcolour(d.pixel(PREVIEW))))
        if shown == "#140000":
            raise Failed("reopened after Cansel, Done applies red 20: the composition '２０' dropped by Cansel "
                         "was committed into Combo1")
        if shown != "#000000":
            raise Failed(f"Done after Cansel, reopened: the preview is {shown}, not #000000")
        check("Reopened after Cansel, Combo1 holds nothing of the composition: Done applies black")


def check(what):
    print(f"PASS: {what}", flush=True)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    kalovin, artifacts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for path, package in NEEDED:
        if not glob.glob(path):
            print(f"FAIL: {path} is missing: install {package} (scripts/deps test)", flush=True)
            return 1
    desktop = Desktop(kalovin)
    why = desktop.unprivileged()
    if why:
        desktop.stop()
        print(f"SKIP: Mozc refuses to run as root, and this machine cannot drop it: {why}", flush=True)
        return SKIP
    failed = None

    def terminated(signum, frame):
        raise Broken(f"ended by signal {signum}")
    # A test timeout ends the run with SIGTERM: the desktop goes with it.
    signal.signal(signal.SIGTERM, terminated)
    try:
        Checks(desktop).run()
    except (Broken, Failed) as e:
        failed = e
        print(f"FAIL: {e}", flush=True)
    finally:
        desktop.stop(artifacts if failed else None)
    if failed:
        print(f"# logs and the screen kept in {artifacts}", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
