#!/usr/bin/python3
"""kalovin as a screen reader meets it: over a live AT-SPI bus.

Starts a private desktop (Xvfb on a free display, a D-Bus session bus, the
accessibility bus), the built program on it with Qt's accessibility bridge
on, and walks the program's accessible tree with pyatspi as Orca does,
listening to the events the program sends as Orca follows them. Each
check prints one line, PASS or FAIL; the run fails if any check fails. On a
failure the logs of every process and the tree as found are kept.

    tst_atspi.py KALOVIN BUS_LAUNCHER ARTIFACTS_DIR [wayland | japanese]

With `wayland` the program runs on weston's headless compositor instead of
Xvfb: a seat with no keyboard, as on a tablet or a touch-only kiosk, where
the screen reader's actions are the only input. With `japanese` it runs in
the ja_JP locale, where Qt's own buttons are translated.
"""

import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

# The private desktop the input method test shares (tests/desktop.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import desktop  # noqa: E402
from desktop import PATIENCE, TITLE, Broken, Failed  # noqa: E402

CHANNELS = ["赤", "緑", "青"]

# Roles are Atspi.Role values, written here by their names in that enum
# (PUSH_BUTTON): a screen reader acts on the value, while the words libatspi
# shows for it have changed ("push button", later "button").

# What a screen reader finds with the panel folded away: name and role of
# each control of the window.
MAIN_CONTROLS = [
    ("プレビュー", "PANEL"),  # Picture1, a pane of the window
    ("文字の色", "LABEL"),  # Label1
    ("赤", "LABEL"),  # Label2
    ("緑", "LABEL"),  # Label3
    ("青", "LABEL"),  # Label4
    ("赤", "SLIDER"),  # Slider1
    ("緑", "SLIDER"),  # Slider2
    ("青", "SLIDER"),  # Slider3
    ("赤 16進 0", "LABEL"),  # Label5
    ("赤 10進 00", "LABEL"),  # Label6
    ("緑 16進 0", "LABEL"),  # Label7
    ("緑 10進 00", "LABEL"),  # Label8
    ("青 16進 0", "LABEL"),  # Label9
    ("青 10進 00", "LABEL"),  # Label10
    ("色の選択", "PANEL"),  # Frame2
    ("背景", "RADIO_BUTTON"),  # Option1
    ("文字", "RADIO_BUTTON"),  # Option2
    ("クリップボードにコピー", "PANEL"),  # Frame1
    ("ＲＧＢ", "RADIO_BUTTON"),  # Option3
    ("２５６色", "RADIO_BUTTON"),  # Option4
    ("実行", "PUSH_BUTTON"),  # Command1
    ("数値入力", "PUSH_BUTTON"),  # Command3
    ("終了", "PUSH_BUTTON"),  # Command2
]
# The fold-out panel's controls, in the tree only while the panel is in view.
PANEL_CONTROLS = [
    ("数値入力", "PANEL"),  # Frame3
    ("ＲＧＢ入力", "RADIO_BUTTON"),  # Option5
    ("２５６色入力", "RADIO_BUTTON"),  # Option6
    ("赤", "LABEL"),  # Label11
    ("緑", "LABEL"),  # Label12
    ("青", "LABEL"),  # Label13
    ("赤", "COMBO_BOX"),  # Combo1
    ("緑", "COMBO_BOX"),  # Combo2
    ("青", "COMBO_BOX"),  # Combo3
    ("Done", "PUSH_BUTTON"),  # Command4
    ("Cancel", "PUSH_BUTTON"),  # Command5: its caption reads "Cansel"
]
PANEL = PANEL_CONTROLS[0]
# Names found only on the panel: none of them in the tree, no panel.
PANEL_ONLY = {"ＲＧＢ入力", "２５６色入力", "Done", "Cancel"}
# What the panel disables while it is open.
DISABLED_BY_PANEL = [("背景", "RADIO_BUTTON"), ("文字", "RADIO_BUTTON"), ("実行", "PUSH_BUTTON"),
                     ("数値入力", "PUSH_BUTTON"), ("終了", "PUSH_BUTTON")]

# pyatspi is imported once the buses are up.
pyatspi = None
Atspi = None
GLibError = Exception
GLib = None


def wait_for(what, probe, alive, error=Failed, timeout=PATIENCE):
    """Polls `probe` until it gives something true. Fails after `timeout`, or
    at once when `alive` finds a process of the run ended."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except GLibError:  # an object gone while being read; the next poll tells
            value = None
        if value:
            return value
        alive()
        if time.monotonic() > deadline:
            raise error(f"no {what} within {timeout:.0f} s")
        time.sleep(0.1)


# --- the private desktop -------------------------------------------------


class Desktop(desktop.Desktop):
    """Xvfb, a session bus, the accessibility bus and kalovin, all children of
    this process and ended with it, however it ends."""

    def __init__(self, kalovin, launcher):
        super().__init__("kalovin-atspi-")
        self.kalovin_path = os.path.abspath(kalovin)
        self.launcher = launcher
        self.kalovin = None
        # The bus launcher reads its settings from memory, not dconf.
        self.env["GSETTINGS_BACKEND"] = "memory"
        # The whole environment of every process of the run, this one's own
        # included: nothing of the developer's session (theme, scale, locale,
        # buses, Python's paths) gets in.
        os.environ.clear()
        os.environ.update(self.env)

    def start(self):
        self.start_display()
        self.start_bus()

        # The accessibility bus at once, not when its first client asks. The
        # launcher owns org.a11y.Bus on the session bus, where every client
        # (kalovin's bridge, pyatspi) asks for the bus's address.
        self.spawn("at-spi-bus-launcher", [self.launcher, "--launch-immediately"])
        address = wait_for("address of the accessibility bus from org.a11y.Bus", self.a11y_address, self.alive,
                           error=Broken)
        display = self.env.get('DISPLAY') or 'Wayland ' + self.env['WAYLAND_DISPLAY']
        print(f"# display {display}, accessibility bus {address}", flush=True)
        # This process is the screen reader: it finds the bus as Orca does.
        os.environ.update(self.env)

    locale = {}  # LANG and LC_ALL for the program, if not the allow-list's

    def launch(self):
        """The program on the private desktop, with its accessibility bridge on."""
        # The bridge on without asking org.a11y.Status, as with a screen
        # reader running.
        env = self.program_env(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **self.locale)
        self.kalovin = self.spawn("kalovin", [self.kalovin_path], env)

    def key(self, name):
        """A key pressed and released on the display, through XTEST."""
        subprocess.run(["xdotool", "key", name], env=self.env, check=True, timeout=PATIENCE)

    def a11y_address(self):
        # NameHasOwner first: calling org.a11y.Bus before the launcher owns
        # it would have the session bus start a second launcher.
        def call(*argv):
            return subprocess.run(["dbus-send", "--session", "--print-reply=literal", *argv], env=self.env,
                                  capture_output=True, text=True, timeout=PATIENCE).stdout.strip()
        if "true" not in call("--dest=org.freedesktop.DBus", "/", "org.freedesktop.DBus.NameHasOwner",
                              "string:org.a11y.Bus"):
            return None
        return call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress") or None


class WaylandDesktop(Desktop):
    """The same, with weston's headless compositor for a display: no X
    server, and a seat that has no keyboard."""

    SOCKET = "kalovin-atspi"

    def start_display(self):
        weston = shutil.which("weston", path=self.env["PATH"])
        if not weston:
            raise Broken("weston is not installed (scripts/deps test)")
        self.spawn("weston", [weston, f"--socket={self.SOCKET}", "--idle-time=0", "--backend=headless-backend.so"])
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], self.SOCKET)
        wait_for(f"weston's socket {socket}", lambda: os.path.exists(socket + ".lock") and os.path.exists(socket),
                 self.alive, error=Broken)
        self.env["WAYLAND_DISPLAY"] = self.SOCKET

    def launch(self):
        env = self.program_env(QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.kalovin = self.spawn("kalovin", [self.kalovin_path], env)

    def key(self, name):
        raise Broken("no keys on weston's headless seat")


# --- reading the tree ----------------------------------------------------


def roles(wanted):
    """The Atspi.Role values of a role entry: one name, or a tuple of names."""
    names = (wanted,) if isinstance(wanted, str) else wanted
    return {getattr(Atspi.Role, name) for name in names}


def has_role(acc, wanted):
    return acc.getRole() in roles(wanted)


def role_words(wanted):
    """A role entry as a sentence reads it: "push button", "unknown or invalid"."""
    names = (wanted,) if isinstance(wanted, str) else wanted
    return " or ".join(name.lower().replace("_", " ") for name in names)


def role(acc):
    """The role as the library names it, for messages: never compared."""
    return acc.getRoleName()


def states(acc):
    return [s.value_nick for s in acc.getState().getStates()]


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def sensitive(acc):
    return acc.getState().contains(pyatspi.STATE_SENSITIVE)


def describe(acc):
    return f"{role(acc)} {acc.name!r}"


def tree(root):
    """Every accessible from `root` down, as a screen reader walks it: not
    into an object that manages its descendants (a list's 256 entries)."""
    found, todo = [], [root]
    while todo:
        acc = todo.pop(0)
        found.append(acc)
        if not acc.getState().contains(pyatspi.STATE_MANAGES_DESCENDANTS):
            todo.extend(c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None)
    return found


def ancestors(acc):
    """The accessible's parents, nearest first (at most 50, should a tree loop)."""
    found = []
    parent = acc.parent
    while parent is not None and len(found) < 50:
        found.append(parent)
        parent = parent.parent
    return found


def find(root, name, wanted):
    return [a for a in tree(root) if a.name == name and has_role(a, wanted)]


def one(root, name, wanted):
    found = find(root, name, wanted)
    if len(found) != 1:
        raise Failed(f"{len(found)} of role {role_words(wanted)} named {name!r} in the tree, not one")
    return found[0]


def windows(app):
    return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None]


def act(acc, *names):
    """Does the first of the actions `names` that the accessible offers."""
    action = acc.queryAction()
    offered = [action.getName(i) for i in range(action.nActions)]
    for name in names:
        if name in offered:
            if not action.doAction(offered.index(name)):
                raise Failed(f"{describe(acc)} refused the action {name!r}")
            return
    raise Failed(f"{describe(acc)} offers none of the actions {names}, only {offered}")


def dump(root, out, depth=0):
    out.write(f"{'  ' * depth}{describe(root)} [{', '.join(states(root))}]\n")
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            dump(child, out, depth + 1)


# --- what a screen reader is told ----------------------------------------


class Announcements:
    """What a screen reader hears of the panel: the showing state changes the
    program sends for it, as Orca follows them, not the tree read again.
    Listening before the program starts, as a screen reader already running
    does; the events arrive as the GLib main loop runs (`wait`)."""

    EVENT = "object:state-changed:showing"

    def __init__(self):
        self.heard = []  # True (showing) or False (no longer), oldest first
        pyatspi.Registry.registerEventListener(self.on_event, self.EVENT)

    def on_event(self, event):
        try:
            panel = event.source.name == PANEL[0] and has_role(event.source, PANEL[1])
        except GLibError:  # an object gone before it was read: not the panel, which stays
            return
        if panel and event.detail1 in (0, 1):
            self.heard.append(bool(event.detail1))

    def clear(self):
        self.pump()
        self.heard.clear()

    @staticmethod
    def pump():
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait(self, after, showing, alive):
        """The first announcement of the panel since `clear`, which must say
        `showing`; every one heard by then must agree."""
        words = {True: "showing", False: "no longer showing"}
        deadline = time.monotonic() + PATIENCE
        while not self.heard:
            self.pump()
            alive()
            if time.monotonic() > deadline:
                raise Failed(f"no announcement of the panel {PANEL[0]!r} within {PATIENCE:.0f} s after {after}: "
                             f"a screen reader is not told it is {words[showing]}")
            time.sleep(0.05)
        if any(said != showing for said in self.heard):
            raise Failed(f"after {after} the panel {PANEL[0]!r} was announced as "
                         f"{', then '.join(words[said] for said in self.heard)}, where it is {words[showing]}")


class Listener:
    """Events of the types EVENTS as a screen reader follows them, each kept
    by `on_event` as a tuple, oldest first; `wait` finds those that match."""

    EVENTS = ()
    KEPT = "heard"  # what a failure calls the events kept

    def __init__(self):
        self.events = []
        for name in self.EVENTS:
            pyatspi.Registry.registerEventListener(self.on_event, name)

    def clear(self):
        Announcements.pump()
        self.events.clear()

    def wait(self, what, match, alive):
        def probe():
            Announcements.pump()
            return [e for e in self.events if match(*e)]
        try:
            return wait_for(what, probe, alive)
        except Failed as e:
            raise Failed(f"{e}; {self.KEPT}: {self.events}")


class Heard(Listener):
    """The focus and description changes the program sends, as Orca follows
    them to say what has the focus and what its description now is: (event
    type, name, role value, description), oldest first."""

    EVENTS = ("object:state-changed:focused", "object:property-change:accessible-description")

    def on_event(self, event):
        if event.type.startswith("object:state-changed") and not event.detail1:
            return
        try:
            self.events.append((event.type, event.source.name, event.source.getRole(), event.source.description))
        except GLibError:
            return


class Said(Listener):
    """What a screen reader says unasked, as Orca decides it from the bus: a
    changed description that the event carries as text (Orca says it for the
    focused control; an event whose data is not the text it cannot say), or a
    notification inside a status bar coming into view (said by its name, at
    once, wherever the focus is). Each as (what, text, source's name), oldest
    first."""

    DESCRIPTION = "object:property-change:accessible-description"
    SHOWING = "object:state-changed:showing"
    EVENTS = (DESCRIPTION, SHOWING)
    KEPT = "said"

    def on_event(self, event):
        try:
            if event.type.startswith(self.DESCRIPTION):
                if isinstance(event.any_data, str):
                    self.events.append(("description", event.any_data, event.source.name))
            elif event.detail1 == 1 and has_role(event.source, "NOTIFICATION"):
                bars = [a for a in ancestors(event.source) if has_role(a, "STATUS_BAR")]
                if bars:
                    self.events.append(("notification", event.source.name, event.source.name))
        except GLibError:
            return

    def notifications(self):
        Announcements.pump()
        return [e for e in self.events if e[0] == "notification"]


# --- the checks ----------------------------------------------------------


class Checks:
    """The checks in the order they run; a later one starts where the one
    before left the program."""

    def __init__(self, desktop, announcements, heard, said):
        self.desktop = desktop
        self.announcements = announcements
        self.heard = heard
        self.said = said
        self.app = None
        self.frame = None

    def wait(self, what, probe):
        return wait_for(what, probe, self.desktop.alive)

    def press(self, name, wanted="PUSH_BUTTON"):
        act(one(self.frame, name, wanted), "Press")

    def box(self, title):
        return next((w for w in windows(self.app)
                     if w.name == title and has_role(w, ("ALERT", "DIALOG")) and showing(w)), None)

    def open_box(self, button, title):
        self.press(button)
        return self.wait(f"message box {title!r} on the bus after pressing {button}", lambda: self.box(title))

    def close_box(self, box, answer):
        title = box.name
        buttons = [a for a in tree(box) if has_role(a, "PUSH_BUTTON")]
        chosen = [a for a in buttons if a.name.replace("&", "") == answer]
        if not chosen:
            raise Failed(f"the box {title!r} has no button {answer!r}, only {[a.name for a in buttons]}")
        act(chosen[0], "Press")
        self.wait(f"end of the box {title!r}", lambda: not self.box(title))

    def panel_names(self):
        return PANEL_ONLY & {a.name for a in tree(self.frame)}

    def drop_down(self, channel):
        combo = one(self.frame, channel, "COMBO_BOX")
        lists = [a for a in tree(combo) if has_role(a, "LIST")]
        if len(lists) != 1:
            raise Failed(f"combo box {channel!r} holds {len(lists)} lists, not one")
        return combo, lists[0]

    def application_on_the_bus(self):
        """The desktop lists an application named kalovin."""
        def probe():
            desktop = pyatspi.Registry.getDesktop(0)
            apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
            return next((a for a in apps if a is not None and a.name == "kalovin"), None)
        self.app = wait_for("application 'kalovin' on the accessibility bus", probe, self.desktop.alive,
                            error=Broken)

    def window_is_a_titled_frame(self):
        """The application's one window is a showing frame named by the window's title."""
        def probe():
            frames = [w for w in windows(self.app) if has_role(w, "FRAME")]
            return frames[0] if len(frames) == 1 and showing(frames[0]) else None
        self.frame = wait_for("one showing frame in the application", probe, self.desktop.alive, error=Broken)
        if self.frame.name != TITLE:
            raise Failed(f"the frame is named {self.frame.name!r}, not {TITLE!r}")

    def controls_named_and_showing(self):
        """Each control of the window is in the tree once, with its role and name, showing."""
        problems = []
        for control in set(MAIN_CONTROLS):
            name, wanted = control
            found = find(self.frame, name, wanted)
            if len(found) != MAIN_CONTROLS.count(control):
                seen = [role(a) for a in tree(self.frame) if a.name == name]
                problems.append(f"{len(found)} of role {role_words(wanted)} named {name!r}, not "
                                f"{MAIN_CONTROLS.count(control)} (roles of that name: {seen})")
            problems += [f"{role_words(wanted)} {name!r} is not showing" for a in found if not showing(a)]
        if problems:
            raise Failed("; ".join(sorted(problems)))

    def nothing_showing_is_nameless(self):
        """No showing object in the window lacks a name or a role."""
        nameless = [describe(a) for a in tree(self.frame)
                    if showing(a) and (not a.name or has_role(a, ("UNKNOWN", "INVALID")))]
        if nameless:
            raise Failed("showing, but nameless or of unknown role: " + ", ".join(nameless))

    def folded_panel_not_in_tree(self):
        """With the panel folded away, none of its controls is in the tree."""
        if self.panel_names():
            raise Failed(f"the folded-away panel's controls are in the tree: {sorted(self.panel_names())}")

    def sliders_have_values(self):
        """Each slider offers the Value interface: 0, from 0 to 255."""
        problems = []
        for channel in CHANNELS:
            value = one(self.frame, channel, "SLIDER").queryValue()
            got = (value.currentValue, value.minimumValue, value.maximumValue)
            if got != (0, 0, 255):
                problems.append(f"slider {channel}: value, minimum, maximum {got}, not (0, 0, 255)")
        if problems:
            raise Failed("; ".join(problems))

    def slider_set_through_value(self):
        """The red slider set to 200 through Value reads 200, and its readouts say C8 and 200."""
        slider = one(self.frame, "赤", "SLIDER")
        slider.queryValue().currentValue = 200
        self.wait("red slider at 200 after setting it", lambda: slider.queryValue().currentValue == 200)
        for name in ("赤 16進 C8", "赤 10進 200"):
            self.wait(f"readout named {name!r}", lambda: find(self.frame, name, "LABEL"))

    def slider_change_tells_its_readouts(self):
        """A slider's description holds its readouts, and a change of value is heard as a new description,
        which a screen reader says for the focused slider."""
        slider = one(self.frame, "緑", "SLIDER")
        if slider.description != "16進 0 10進 00":
            raise Failed(f"the green slider's description is {slider.description!r}, not '16進 0 10進 00'")
        self.heard.clear()
        slider.queryValue().currentValue = 171
        said = "16進 AB 10進 171"
        self.heard.wait(f"description {said!r} of the green slider on the bus", lambda kind, name, role, text:
                        kind.endswith("accessible-description") and name == "緑"
                        and role in roles("SLIDER") and text == said, self.desktop.alive)

    def slider_key_says_its_readouts(self):
        """A key that moves the focused slider has a screen reader say its readouts after its value,
        "16進 AC 10進 172", unasked: as a description change carrying that text, or a notification."""
        slider = one(self.frame, "緑", "SLIDER")
        act(slider, "SetFocus")
        self.wait("focus on the green slider", lambda: slider.getState().contains(pyatspi.STATE_FOCUSED))
        before = int(slider.queryValue().currentValue)
        value = before + 1 if before < 255 else before - 1
        self.said.clear()
        self.desktop.key("Right" if value > before else "Left")
        said = f"16進 {value:X} 10進 {value}"
        self.said.wait(f"{said!r} said of the green slider moved by a key from {before}",
                       lambda what, text, source: text == said, self.desktop.alive)

    def copy_question_box(self):
        """実行 pressed through its action opens the question box 確認, which says what it copies: in a label
        and as its own text, which a screen reader reads first (Orca 48 reads no label of fewer than three
        words, and a Japanese prompt has no spaces)."""
        box = self.open_box("実行", "確認")
        try:
            prompt = "ＲＧＢ表記で背景色をコピーします"
            said = [a.name for a in tree(box)]
            if prompt not in said:
                raise Failed(f"the box 確認 does not say {prompt!r}: {said}")
            try:
                own = box.queryText().getText(0, -1)
            except NotImplementedError:
                own = None
            if own != prompt:
                raise Failed(f"the box 確認 has {own!r} as its own text, not {prompt!r}")
        finally:
            self.close_box(box, "Cancel")

    def exit_question_box(self):
        """終了 opens the question box 終了確認, which asks Yes or No; No leaves the window up."""
        box = self.open_box("終了", "終了確認")
        answers = sorted(a.name.replace("&", "") for a in tree(box) if has_role(a, "PUSH_BUTTON"))
        self.close_box(box, "No")
        if answers != ["No", "Yes"]:
            raise Failed(f"the box 終了確認 offers {answers}, not No and Yes")
        # Asked of the program, not of pyatspi's cache: it answers once it
        # has handled the answer No.
        self.frame.clearCache()
        try:
            up = showing(self.frame)
        except GLibError:
            up = False
        if not up:
            raise Failed("after No to 終了確認 the window is no longer showing")

    def message_boxes_are_modal(self):
        """Both message boxes are STATE_MODAL, so a screen reader keeps to the box."""
        problems = []
        for button, title, answer in (("実行", "確認", "Cancel"), ("終了", "終了確認", "No")):
            box = self.open_box(button, title)
            try:
                if not box.getState().contains(pyatspi.STATE_MODAL):
                    problems.append(f"the {role(box)} {title!r} is not modal (states: {', '.join(states(box))})")
            finally:
                self.close_box(box, answer)
        if problems:
            raise Failed("; ".join(problems))

    def panel_opens_into_tree(self):
        """数値入力 brings the panel's controls into the tree, showing, the lists' text fields named by
        channel, and takes the controls it disables out of use."""
        self.press("数値入力")
        self.wait("panel's controls in the tree after pressing 数値入力", lambda: self.panel_names() == PANEL_ONLY)
        problems = []
        for name, wanted in PANEL_CONTROLS:
            found = find(self.frame, name, wanted)
            if not found:
                problems.append(f"no {role_words(wanted)} {name!r}")
            problems += [f"{role_words(wanted)} {name!r} is not showing" for a in found if not showing(a)]
        for channel in CHANNELS:
            fields = [a.name for a in tree(one(self.frame, channel, "COMBO_BOX")) if has_role(a, "TEXT")]
            if fields != [channel]:
                problems.append(f"the text fields of combo box {channel!r} are named {fields}, not [{channel!r}]")
        problems += [f"{describe(a)} is still sensitive" for name, wanted in DISABLED_BY_PANEL
                     for a in find(self.frame, name, wanted) if sensitive(a)]
        if problems:
            raise Failed("; ".join(problems))

    def rgb_input_fills_lists(self):
        """ＲＧＢ入力, focused through its action and chosen with Space, fills each value list with 256 entries."""
        # Qt's action for an option button, Toggle, checks it without the
        # click that fills the lists: Space, as the user chooses it.
        option = one(self.frame, "ＲＧＢ入力", "RADIO_BUTTON")
        act(option, "SetFocus")
        self.wait("focus on ＲＧＢ入力", lambda: option.getState().contains(pyatspi.STATE_FOCUSED))
        self.desktop.key("space")
        for channel in CHANNELS:
            _, entries = self.drop_down(channel)
            self.wait(f"256 entries in the list of {channel}", lambda: entries.childCount == 256)

    def drop_down_named_after_channel(self):
        """Each value list's drop-down, open, is named after its channel, so a screen reader says which."""
        problems = []
        for channel in CHANNELS:
            combo, entries = self.drop_down(channel)
            act(combo, "ShowMenu")
            try:
                self.wait(f"drop-down of {channel} showing", lambda: showing(entries))
                if entries.name != channel:
                    problems.append(f"the open drop-down of {channel} is a {role(entries)} named "
                                    f"{entries.name!r}, not {channel!r}")
            finally:
                if showing(entries):
                    act(combo, "ShowMenu")
                self.wait(f"drop-down of {channel} closed", lambda: not showing(entries))
        if problems:
            raise Failed("; ".join(problems))

    def panel_folds_out_of_tree(self):
        """Cansel folds the panel away: its controls leave the tree, the others are in use again."""
        self.press("Cancel")
        self.wait("panel's controls gone from the tree after pressing Cansel", lambda: not self.panel_names())
        self.wait("controls in use again after Cansel", lambda: all(
            sensitive(one(self.frame, name, wanted)) for name, wanted in DISABLED_BY_PANEL))

    def panel_options_focusable(self):
        """Both options of the panel's notation group stay focusable, with their SetFocus action, whichever of
        them has the focus: the arrow keys reach the unchosen one, though Tab does not."""
        self.press("数値入力")
        self.wait("panel's controls in the tree after pressing 数値入力", lambda: self.panel_names() == PANEL_ONLY)
        problems = []
        try:
            options = [one(self.frame, name, "RADIO_BUTTON") for name in ("ＲＧＢ入力", "２５６色入力")]
            self.frame.clearCache()
            active = self.frame.getState().contains(pyatspi.STATE_ACTIVE)
            for focused in options:
                act(focused, "SetFocus")
                if active:  # where the window is not active (a seat without a keyboard) nothing takes the focus
                    self.wait(f"focus on {focused.name}", lambda: focused.getState().contains(pyatspi.STATE_FOCUSED))
                for option in options:
                    # Asked of the program: no event tells a reader's copy of the states that this one changed.
                    option.clearCache()
                    action = option.queryAction()
                    offered = [action.getName(i) for i in range(action.nActions)]
                    if not option.getState().contains(pyatspi.STATE_FOCUSABLE) or "SetFocus" not in offered:
                        problems.append(f"with the focus sent to {focused.name}, {option.name} has the states "
                                        f"{states(option)} and the actions {offered}")
        finally:
            self.press("Cancel")
            self.wait("panel's controls gone from the tree after pressing Cansel", lambda: not self.panel_names())
        if problems:
            raise Failed("; ".join(problems))

    def panel_announced_as_it_comes_and_goes(self):
        """A screen reader is told the panel is showing when 数値入力 opens it, and no longer showing
        after Done and after Cansel."""
        heard = self.announcements
        for answer, caption in (("Done", "Done"), ("Cancel", "Cansel")):
            heard.clear()
            self.press("数値入力")
            try:
                heard.wait("pressing 数値入力", True, self.desktop.alive)
            finally:
                # Whatever was heard, the panel is closed again for the next check.
                self.wait(f"{caption} in the tree", lambda: find(self.frame, answer, "PUSH_BUTTON"))
                heard.clear()
                self.press(answer)
                self.wait(f"controls in use again after {caption}", lambda: all(
                    sensitive(one(self.frame, name, wanted)) for name, wanted in DISABLED_BY_PANEL))
            heard.wait(f"pressing {caption}", False, self.desktop.alive)

    def text_field(self, channel):
        fields = [a for a in tree(one(self.frame, channel, "COMBO_BOX")) if has_role(a, "TEXT")]
        if len(fields) != 1:
            raise Failed(f"combo box {channel!r} holds {len(fields)} text fields, not one")
        return fields[0]

    def readouts(self):
        return sorted(a.name for a in tree(self.frame) if has_role(a, "LABEL") and " 1" in a.name)

    def panel_closing_heard(self):
        """As Done or Cansel folds the panel away the focus lands on 数値入力, whose description then says
        the panel closed; opened again, it says nothing of it."""
        closed = "数値入力を閉じました"
        for answer, caption in (("Done", "Done"), ("Cancel", "Cansel")):
            self.press("数値入力")
            self.wait("panel's controls in the tree after pressing 数値入力", lambda: self.panel_names() == PANEL_ONLY)
            opened = one(self.frame, "数値入力", "PUSH_BUTTON").description
            if opened:
                raise Failed(f"with the panel open 数値入力 is described as {opened!r}")
            self.heard.clear()
            self.press(answer)
            self.heard.wait(f"focus on 数値入力 described {closed!r} after {caption}", lambda kind, name, role, text:
                            kind.endswith("focused") and name == "数値入力" and role in roles("PUSH_BUTTON")
                            and text == closed, self.desktop.alive)

    def box_buttons_named_without_accelerators(self):
        """The exit box's buttons are named by their words alone, without the translation's
        accelerator mark: はい and いいえ, not はい(Y)."""
        box = self.open_box("終了", "終了確認")
        names = sorted(a.name for a in tree(box) if has_role(a, "PUSH_BUTTON"))
        self.close_box(box, "いいえ")
        if names != ["いいえ", "はい"]:
            raise Failed(f"the box 終了確認 has buttons named {names}, not いいえ and はい")

    def done_applies_typed_values(self):
        """Values written into the panel's lists through the bus and Done pressed through its action set the
        sliders and readouts, as a click on Done does, and fold the panel away; the program lives on. The
        sliders it moves, none of them focused, have nothing said unasked."""
        self.press("数値入力")
        self.wait("panel's controls in the tree after pressing 数値入力", lambda: self.panel_names() == PANEL_ONLY)
        # In the notation chosen; with none chosen yet the texts read as decimal.
        hexadecimal = one(self.frame, "ＲＧＢ入力", "RADIO_BUTTON").getState().contains(pyatspi.STATE_CHECKED)
        typed = {"赤": 171, "緑": 205, "青": 239}
        for channel, value in typed.items():
            field = self.text_field(channel)
            text = f"{value:X}" if hexadecimal else str(value)
            if not field.queryEditableText().setTextContents(text):
                raise Failed(f"the text field of {channel!r} refused the text {text!r}")
            self.wait(f"{text!r} in the list of {channel}", lambda: field.queryText().getText(0, -1) == text)
        self.said.clear()
        self.press("Done")
        self.wait("panel's controls gone from the tree after pressing Done", lambda: not self.panel_names())
        self.desktop.alive()
        problems = []
        for channel, value in typed.items():
            self.wait(f"readout '{channel} 16進 {value:X}' after Done",
                      lambda: find(self.frame, f"{channel} 16進 {value:X}", "LABEL"))
        if self.said.notifications():
            problems.append(f"said unasked: {self.said.notifications()}")
        for channel, value in typed.items():
            got = one(self.frame, channel, "SLIDER").queryValue().currentValue
            if got != value:
                problems.append(f"slider {channel} at {got}, not {value}")
            for name in (f"{channel} 16進 {value:X}", f"{channel} 10進 {value}"):
                if not find(self.frame, name, "LABEL"):
                    problems.append(f"no readout {name!r}")
        if problems:
            raise Failed("after Done: " + "; ".join(problems) + f" (readouts: {self.readouts()})")

    def cansel_keeps_the_values(self):
        """Cansel pressed through its action folds the panel away and leaves the sliders as they were; the
        program lives on."""
        before = [one(self.frame, c, "SLIDER").queryValue().currentValue for c in CHANNELS]
        self.press("数値入力")
        self.wait("panel's controls in the tree after pressing 数値入力", lambda: self.panel_names() == PANEL_ONLY)
        self.text_field("赤").queryEditableText().setTextContents("1")
        self.press("Cancel")
        self.wait("panel's controls gone from the tree after pressing Cansel", lambda: not self.panel_names())
        self.desktop.alive()
        after = [one(self.frame, c, "SLIDER").queryValue().currentValue for c in CHANNELS]
        if after != before:
            raise Failed(f"after Cansel the sliders are at {after}, not {before}")

    def exit_yes_ends_program(self):
        """Yes to 終了確認 ends the program, with status 0."""
        box = self.open_box("終了", "終了確認")
        yes = [a for a in tree(box) if has_role(a, "PUSH_BUTTON") and a.name.replace("&", "") == "Yes"]
        if not yes:
            raise Failed("the box 終了確認 has no button Yes")
        act(yes[0], "Press")
        # A sanitizer build checks for leaks here, at the program's own end.
        try:
            status = self.desktop.kalovin.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failed(f"kalovin still runs {PATIENCE:.0f} s after Yes to 終了確認")
        if status != 0:
            raise Failed(f"kalovin ended with status {status}: {self.desktop.tail('kalovin')}")

    ORDER = [
        application_on_the_bus,
        window_is_a_titled_frame,
        controls_named_and_showing,
        nothing_showing_is_nameless,
        folded_panel_not_in_tree,
        sliders_have_values,
        slider_set_through_value,
        slider_change_tells_its_readouts,
        slider_key_says_its_readouts,
        copy_question_box,
        exit_question_box,
        message_boxes_are_modal,
        panel_opens_into_tree,
        rgb_input_fills_lists,
        drop_down_named_after_channel,
        panel_folds_out_of_tree,
        panel_options_focusable,
        panel_announced_as_it_comes_and_goes,
        panel_closing_heard,
        done_applies_typed_values,
        cansel_keeps_the_values,
        exit_yes_ends_program,
    ]
    # In Japanese.
    JAPANESE_ORDER = [
        application_on_the_bus,
        window_is_a_titled_frame,
        box_buttons_named_without_accelerators,
    ]
    # On a seat without a keyboard: what needs no key.
    WAYLAND_ORDER = [
        application_on_the_bus,
        window_is_a_titled_frame,
        controls_named_and_showing,
        panel_options_focusable,
        done_applies_typed_values,
        cansel_keeps_the_values,
        panel_announced_as_it_comes_and_goes,
        exit_yes_ends_program,
    ]


def run(checks, order):
    failed = []
    for check in order:
        started = time.monotonic()
        try:
            check(checks)
            print(f"PASS {check.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
        except (Failed, GLibError) as e:
            if isinstance(e, GLibError) and "no longer exists" in str(e):
                # An application gone from the bus: say how the program ended.
                try:
                    checks.desktop.kalovin.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
                checks.desktop.alive()
            failed.append(check.__name__)
            print(f"FAIL {check.__name__}: {e}\n     ({' '.join(check.__doc__.split())})", flush=True)
    return failed


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[4:] not in ([], ["wayland"], ["japanese"]):
        sys.exit(__doc__)
    kalovin, launcher, artifacts = sys.argv[1:4]
    mode = (sys.argv[4:] or ["x11"])[0]
    shutil.rmtree(artifacts, ignore_errors=True)
    # A CTest timeout or ^C ends the run through the clean-up below.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, _: sys.exit(f"ended by signal {number}"))

    global pyatspi, Atspi, GLibError, GLib
    desktop = (WaylandDesktop if mode == "wayland" else Desktop)(kalovin, launcher)
    if mode == "japanese":
        desktop.locale = {"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}
    checks = None
    failed = []
    try:
        desktop.start()
        import pyatspi as loaded  # connects as it loads: only once the buses are up
        from gi.repository import Atspi as atspi, GLib as glib
        pyatspi, Atspi, GLib, GLibError = loaded, atspi, glib, glib.Error
        # A loaded machine can take longer than libatspi's 0.8 s default to answer.
        atspi.set_timeout(10000, 20000)
        announcements = Announcements()
        heard = Heard()
        said = Said()
        desktop.launch()
        checks = Checks(desktop, announcements, heard, said)
        order = {"x11": Checks.ORDER, "wayland": Checks.WAYLAND_ORDER, "japanese": Checks.JAPANESE_ORDER}[mode]
        failed = run(checks, order)
    except Broken as e:
        failed.append("set-up")
        print(f"FAIL: {e}", flush=True)
    except BaseException as e:
        failed.append("error")
        traceback.print_exc()
        if not isinstance(e, Exception):
            raise
    finally:
        keep = artifacts if failed else None
        if keep:
            os.makedirs(keep, exist_ok=True)
            if checks and checks.app:
                try:
                    with open(os.path.join(keep, "tree.txt"), "w") as out:
                        dump(checks.app, out)
                except Exception as e:  # the tree is a help, not the finding
                    print(f"# no tree dump: {e}")
        desktop.stop(keep)
    if failed:
        print(f"{len(failed)} failed: {', '.join(failed)}; the logs are in {artifacts}")
        log = os.path.join(artifacts, "kalovin.log")
        if os.path.exists(log):
            with open(log, "rb") as f:
                print("--- kalovin's output ---\n" + f.read().decode(errors="replace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
