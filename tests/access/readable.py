#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader gets to read, and Qt's own options, from the outside:

- the list of shortcuts (Shift+F1) and the help page (F1) are read-only texts with the focus and a
  caret at their start; the Down key moves the caret a line (the toolkit raises "caret moved") and
  the line at the caret is the page's next line, which is what a screen reader says;
- a spin control with the focus raises a value change, which a screen reader speaks, and a name
  change with its new value when a shortcut changes it (Ctrl+Left on the exercise spin); the focus of a control that goes off during a run (the
  lesson spin after F5) moves to Start/Stop;
- Qt's standard options start the program: -platform (over QT_QPA_PLATFORM), -style and -reverse
  (the menu bar runs from the right), and -stylesheet FILE, whose colours the window then shows
  (a screenshot is kept).

    dbus-run-session -- /usr/bin/python3 tests/access/readable.py --program build/zorv-mtr --data build/data --out shots/
"""

import argparse
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from session import (CheckFailed, Desktop, Trainer, describe, has_state, read_language, record, wait_for, walk,  # noqa: E402
                     write_record)

HIGH_CONTRAST = "QWidget { background-color: #000000; color: #ffff00; }\n"


class Events:
    """Accessibility events of some types, gathered while the GLib loop is pumped."""

    def __init__(self, pyatspi, *types):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.seen = []
        for kind in types:
            pyatspi.Registry.registerEventListener(self._note, kind)

    def _note(self, event):
        try:
            self.seen.append((event.type, event.source.getRoleName(), event.source.name, event.detail1))
        except Exception:
            pass

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            time.sleep(0.01)

    def take(self, seconds=0.5):
        self.pump(seconds)
        seen, self.seen = self.seen, []
        return seen


class Check:
    def __init__(self, args):
        self.args = args
        self.out = Path(args.out)
        self.out.mkdir(parents=True, exist_ok=True)
        _, self.access = read_language(Path(args.data) / "Russian.lng", "cp1251")
        self.report = []

    def expect(self, condition, text):
        if not condition:
            raise CheckFailed(text)
        self.report.append("  " + text)

    def start(self, args=(), environment=None):
        config = tempfile.mkdtemp(prefix="zorv-readable-")
        write_record(config, record(2, 3, speed=200, spacing=10))
        return Trainer(self.desktop, self.args.program, config, args=args, environment=environment)

    def page(self, trainer, keys, title):
        """Opens a page with `keys` and reads it as a screen reader does: the focused text, its
        first line at the caret, then the line the Down key moves the caret to."""
        import pyatspi
        self.events.take(0.1)
        self.desktop.key(keys)
        wait_for(lambda: trainer.window("dialog", title), 5, f"the window {title!r}")
        text = wait_for(lambda: (lambda f: f if f is not None and f.getRoleName() == "text" else None)(
            trainer.focused()), 5, f"a text with the focus in {title!r} (focused: {trainer.focused() and describe(trainer.focused())})")
        self.expect(has_state(text, pyatspi.STATE_READ_ONLY) and has_state(text, pyatspi.STATE_MULTI_LINE),
                    f"{title}: the focus is on a read-only text of many lines, {describe(text)}")
        body = text.queryText()
        lines = body.getText(0, body.characterCount).split("\n")
        lines = [line for line in lines if line.strip()]
        first = body.getTextAtOffset(body.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        self.expect(body.caretOffset == 0 and first.strip() == lines[0].strip(),
                    f"{title}: the caret starts on the first line, {first.strip()!r}")
        self.events.take(0.2)
        self.desktop.key("Down")
        moved = [e for e in self.events.take() if e[0] == "object:text-caret-moved" and e[1] == "text"]
        second = body.getTextAtOffset(body.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        self.expect(moved and second.strip() == lines[1].strip(),
                    f"{title}: Down moves the caret (caret moved to {moved[-1][3] if moved else None}) "
                    f"to the next line, {second.strip()!r}")
        self.desktop.key("Escape")
        wait_for(lambda: not trainer.dialogs(), 5, f"{title} closed")
        trainer.refocus()

    def pages_and_focus(self):
        import pyatspi
        trainer = self.start()
        try:
            self.page(trainer, "shift+F1", self.access["Shortcuts"])
            self.page(trainer, "F1", "Справка")

            exercise_prefix = self.access["Exercise"].split("%")[0]
            for _ in range(20):
                if trainer.focused().name.startswith(exercise_prefix):
                    break
                self.desktop.key("shift+Tab")
            spin = trainer.focused()
            self.expect(spin.getRoleName() == "spin button" and spin.name.startswith(exercise_prefix + "3,"),
                        f"shift+Tab reaches the exercise spin, {describe(spin)}")
            self.events.take(0.2)
            self.desktop.key("ctrl+Left")
            seen = self.events.take()
            named = [e for e in seen if e[0] == "object:property-change:accessible-name" and e[1] == "spin button"]
            valued = [e for e in seen if e[0] == "object:property-change:accessible-value" and e[1] == "spin button"]
            self.expect(any(e[2].startswith(exercise_prefix + "2,") for e in named),
                        f"Ctrl+Left on it raises its new name, {named[-1][2] if named else None!r}")
            self.expect(valued and spin.queryValue().currentValue == 2,
                        f"and its new value, {spin.queryValue().currentValue:g}")

            lesson_prefix = self.access["Lesson"].split("%")[0]
            self.desktop.key("shift+Tab")
            lesson = trainer.focused()
            self.expect(lesson.name.startswith(lesson_prefix), "shift+Tab: the lesson spin")
            self.events.take(0.2)
            self.desktop.key("F5")
            # What a screen reader follows: the last control the toolkit says took the focus.
            took = [e for e in self.events.take(1.0) if e[0] == "object:state-changed:focused" and e[3] == 1]
            stop = self.access_buttons()[1]
            self.expect(took and took[-1][1:3] == ("push button", stop) and
                        not has_state(lesson, pyatspi.STATE_FOCUSED),
                        f"F5 turns the lesson spin off and the focus goes to the {stop!r} button "
                        f"(the focus taken by {[e[1:3] for e in took]})")
            self.desktop.key("F5")
        finally:
            trainer.close()

    def access_buttons(self):
        sections, _ = read_language(Path(self.args.data) / "Russian.lng", "cp1251")
        # The start button's caption while a run goes on is its "Stop" text.
        return sections["<Buttons>"]

    def qt_options(self):
        import pyatspi
        trainer = self.start(["-platform", "xcb", "-style", "Fusion", "-reverse"],
                             environment={"QT_QPA_PLATFORM": "offscreen"})
        try:
            menu_bar = next(n for n in walk(trainer.frame) if n.getRoleName() == "menu bar")
            first = menu_bar.getChildAtIndex(0)
            fx = trainer.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            mx = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.expect(mx.x > fx.x + fx.width // 2,
                        f"-platform xcb -style Fusion -reverse: the window shows on the X server, its first "
                        f"menu {first.name!r} on the right (x {mx.x - fx.x} of {fx.width})")
        finally:
            trainer.close()

        sheet = Path(tempfile.mkdtemp(prefix="zorv-style-")) / "high-contrast.qss"
        sheet.write_text(HIGH_CONTRAST)
        trainer = self.start(["-stylesheet", str(sheet)])
        try:
            time.sleep(0.5)
            shot = self.out / "high-contrast.png"
            subprocess.run(["import", "-display", self.desktop.display, "-window", trainer.x_window, str(shot)],
                           check=True)
            # The window's own background, at its left edge below the menu bar: the sheet's black.
            pixel = subprocess.run(["convert", str(shot), "-crop", "1x1+3+40", "-format", "%[hex:p{0,0}]", "info:"],
                                   capture_output=True, text=True, check=True).stdout.strip().upper()
            self.expect(pixel.startswith("000000"),
                        f"-stylesheet {sheet.name}: the window takes the sheet's colours (background #{pixel[:6]}); "
                        f"screenshot {shot}")
        finally:
            trainer.close()

    def run(self):
        self.desktop = Desktop()
        import pyatspi
        self.events = Events(pyatspi, "object:text-caret-moved", "object:property-change:accessible-name",
                             "object:property-change:accessible-value", "object:state-changed:focused")
        ok = True
        try:
            for title, part in (("pages, spin names and focus", self.pages_and_focus),
                                ("Qt's options", self.qt_options)):
                self.report.append(title)
                try:
                    part()
                except CheckFailed as failure:
                    self.report.append(f"  FAILED: {failure}")
                    ok = False
        finally:
            self.desktop.close()
        return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True, help="a folder for the screenshots")
    args = parser.parse_args()
    check = Check(args)
    ok = check.run()
    print("\n".join(check.report))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
