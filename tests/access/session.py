# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop for the checks that use the trainer as a blind user would: an X server of its own
(Xvfb), the accessibility bus, the trainer started with a settings record of the check's choosing,
its accessibility tree read through AT-SPI (pyatspi) and its keys typed with xdotool.

Run inside `dbus-run-session`, with Debian's /usr/bin/python3 (pyatspi is a Debian package).
"""

import os
import re
import subprocess
import tempfile
import time
from pathlib import Path

INTERACTIVE_ROLES = {
    "push button", "toggle button", "check box", "radio button", "spin button", "slider", "menu item",
    "check menu item", "radio menu item", "link", "combo box", "page tab", "text", "entry",
}


class CheckFailed(Exception):
    pass


def wait_for(condition, timeout, what, step=0.05):
    """Polls `condition` until it gives a true value, which it returns; raises after `timeout` s."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise CheckFailed(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(step)


class Desktop:
    """Xvfb on a free display, with the accessibility bus launched for it."""

    def __init__(self, screen="1280x1024x24"):
        self.tmp = tempfile.TemporaryDirectory(prefix="zorv-access-")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                byte = pipe.read(1)
                if not byte:
                    raise CheckFailed("Xvfb did not start")
                number += byte
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display
        self.runtime = Path(self.tmp.name) / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        import pyatspi  # after the bus is there: the import connects to it
        self.pyatspi = pyatspi

    def close(self):
        for proc in (self.bus, self.xvfb):
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        self.tmp.cleanup()

    def key(self, *keys):
        """Types keys (xdotool names: "F5", "ctrl+Up", "Tab") into the window that has the focus."""
        subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)
        time.sleep(0.08)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)], check=True)


class Trainer:
    """One run of the trainer with its own configuration folder."""

    def __init__(self, desktop, program, config_home, args=(), environment=None):
        self.desktop = desktop
        self.config_home = Path(config_home)
        env = dict(os.environ)
        env.update({
            "DISPLAY": desktop.display, "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1", "SDL_AUDIODRIVER": "dummy", "XDG_CONFIG_HOME": str(self.config_home),
            "XDG_DATA_HOME": str(self.config_home / "share"), "XDG_RUNTIME_DIR": str(desktop.runtime),
        })
        env.update(environment or {})
        self._focusable = []
        self.proc = subprocess.Popen([program, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True)
        self.app = wait_for(self._find_app, 20, "the trainer on the accessibility bus")
        self.frame = wait_for(lambda: self.window("frame"), 20, "the main window")
        # Without a window manager the X focus goes where it is put: into the main window.
        self.x_window = wait_for(self._x_window, 10, "the main window on the X server")
        # Under load the window may not take the focus the first time it is given; it is given
        # again every second until a control has it.
        self.refocus()
        given = [time.monotonic()]

        def focused_or_refocus():
            found = self.focused()
            if found is None and time.monotonic() - given[0] > 1:
                self.refocus()
                given[0] = time.monotonic()
            return found
        wait_for(focused_or_refocus, 10, "a control with the focus")

    def refocus(self):
        """Gives the main window the X focus, as a window manager does when a dialog over it closes."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.x_window], check=True)

    def _find_app(self):
        desktop = self.desktop.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                continue
        if self.proc.poll() is not None:
            raise CheckFailed("the trainer ended at start:\n" + self.proc.stdout.read())
        return None

    def _x_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def window(self, role, name=None):
        """A window of the trainer that shows: the main frame or a dialog."""
        for i in range(self.app.childCount):
            w = self.app.getChildAtIndex(i)
            if w is None:
                continue
            try:
                if w.getRoleName() == role and (name is None or w.name == name) and showing(w):
                    return w
            except Exception:
                continue
        return None

    def dialogs(self):
        found = []
        for i in range(self.app.childCount):
            w = self.app.getChildAtIndex(i)
            try:
                if w is not None and w.getRoleName() == "dialog" and showing(w):
                    found.append(w)
            except Exception:
                continue
        return found

    def focused(self):
        """The control with the keyboard focus. The focusable controls are gathered once and asked
        first; the whole tree is walked again only when none of them has the focus."""
        import pyatspi
        for node in self._focusable:
            if has_state(node, pyatspi.STATE_FOCUSED):
                return node
        self._focusable = []
        found = None
        for window in [self.frame] + self.dialogs():
            for node in walk(window):
                if node.getRoleName() in ("frame", "dialog") or not has_state(node, pyatspi.STATE_FOCUSABLE):
                    continue
                self._focusable.append(node)
                if found is None and has_state(node, pyatspi.STATE_FOCUSED):
                    found = node
        return found

    def close(self, timeout=10):
        if self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode


def walk(node):
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child)


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def showing(node):
    import pyatspi
    return has_state(node, pyatspi.STATE_SHOWING)


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


def interactive(window):
    """The controls of a window a user can operate, as shown now (hidden pages and popups left out)."""
    return [n for n in walk(window) if n.getRoleName() in INTERACTIVE_ROLES and showing(n)]


def record(lesson, exercise, speed=200, tone=23, spacing=10, attack=8, keyboard=3):
    return bytes([lesson, exercise, speed, tone, spacing, attack, keyboard])


def write_record(config_home, data, name="CWK.dat"):
    folder = Path(config_home) / "zorv-mtr"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def read_record(config_home, name="CWK.dat"):
    return (Path(config_home) / "zorv-mtr" / name).read_bytes()


def read_language(path, codec):
    """The sections of a language file: the eight of fixed length by line, "<Access>" by key."""
    lines = Path(path).read_bytes().decode(codec).split("\r\n")
    sections, access, current = {}, {}, None
    for line in lines:
        if line.startswith("<"):
            current = line
            sections.setdefault(current, [])
            continue
        if current == "<Access>" and "=" in line:
            key, text = line.split("=", 1)
            access[key.strip()] = text.strip()
        elif current is not None:
            sections[current].append(line)
    return sections, access


def fill(pattern, first="", second=""):
    """The program's Fill: %1 and %2, and the word form after a number ({one|few|many})."""
    out = pattern.replace("%1", first).replace("%2", second)

    def form(match):
        forms = match.group(1).split("|")
        if len(forms) == 1:
            return forms[0]
        if not first.isdigit():
            return forms[1]
        n = int(first)
        if len(forms) == 2:
            return forms[0] if n == 1 else forms[1]
        if n % 10 == 1 and n % 100 != 11:
            return forms[0]
        if 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14:
            return forms[1]
        return forms[2]
    return re.sub(r"\{([^}]*)\}", form, out)
