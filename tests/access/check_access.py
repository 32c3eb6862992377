#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The trainer as a screen reader and a keyboard-only user meet it, for each of the four courses:
every control of the main window, the text window and the about window a user can operate has a
name, in the interface language of the course; Tab reaches the controls in the order of the window
and only those that show; and every action has a key that reaches it.

    dbus-run-session -- /usr/bin/python3 tests/access/check_access.py --program build/zorv-mtr --data build/data

It prints, per course and window, the controls found, those without a name and those Tab reaches,
and ends with status 1 on the first failed expectation of a course (the other courses still run).
"""

import argparse
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from session import (CheckFailed, Desktop, Trainer, describe, fill, interactive, read_language, record,  # noqa: E402
                     showing, wait_for, walk, write_record)


@dataclass
class Course:
    name: str        # what `--course` takes
    keyboard: int    # the keyboard number, byte 6 of the settings record
    language: str    # its language file
    codec: str
    own_key: str     # a key that only this course's keyboard has
    foreign_key: str  # a key it does not have


COURSES = [
    Course("international", 1, "English.lng", "cp1252", "q", "ü"),
    Course("german", 2, "Deutsch.lng", "cp1252", "ü", "ж"),
    Course("russian", 3, "Russian.lng", "cp1251", "ж", "q"),
    Course("turkish", 4, "Turkish.lng", "cp1254", "ş", "ä"),
]

# The accessible texts that name controls (not descriptions): none of them may be heard in English
# in a course of another language.
NAME_KEYS = ["Lesson", "Exercise", "Groups", "GroupsEndless", "Speed", "Ratio", "Spacing", "Tone", "Attack",
             "SoundPage", "ToneShape", "LessonUp", "LessonDown", "ExerciseUp", "ExerciseDown", "GroupsUp",
             "GroupsDown", "SpeedUp", "SpeedDown", "RatioUp", "RatioDown", "SpacingUp", "SpacingDown",
             "ShowSpeedPage", "ShowTonePage", "Test", "TestStop", "Repeat", "Timer", "Active", "Normal", "Double",
             "Only", "KA", "SK", "SentText", "TextSpeed", "TextSpeedUp", "TextSpeedDown", "CopyText", "AboutMail",
             "AboutWeb", "BandOn", "BandNoise", "BandSnr", "BandBandwidth", "BandQsbDepth", "BandQsbRate",
             "BandQrmStations", "BandQrmLevel", "BandQrnRate", "BandQrnLevel", "BandVolume"]
# The lines of "<Record>" the text window's copy check shows (0-based).
RECORD_CHECK_BUTTON, RECORD_COPY_PERCENT, RECORD_HIDE_GROUPS = 24, 25, 33


class CourseUnreachable(Exception):
    pass


class Language:
    def __init__(self, data, course):
        sections, self.access = read_language(Path(data) / course.language, course.codec)
        self.buttons = sections["<Buttons>"]
        self.radio = sections["<Radiogr>"]
        self.lessons = sections["<Lekt>"]
        self.text_form = sections["<TextForm>"]
        self.menu = sections["<Menu>"]
        self.record = sections["<Record>"]
        # The program's own captions, by key.
        self.texts = dict(line.split("=", 1) for line in sections["<Texts>"] if "=" in line)

    def text(self, key, first="", second=""):
        return fill(self.access[key], first, second)

    def prefix(self, key):
        return self.access[key].split("%")[0]


def slot(node, lang):
    """Which control of the main window a node is, by its role and its name in the course's language."""
    role, name = node.getRoleName(), node.name
    starts = name.startswith
    if role == "radio button":
        if name in lang.radio[1:5]:
            return "charset"
        if name in (lang.text("Normal"), lang.text("Double"), lang.text("Only")):
            return "mode"
    if role == "spin button":
        for key, found in (("Lesson", "lesson"), ("Exercise", "exercise"), ("Speed", "speed"), ("Ratio", "ratio"),
                           ("Spacing", "spacing"), ("SoundPage", "page"), ("Groups", "groups")):
            if starts(lang.prefix(key)):
                return found
        if name == lang.text("GroupsEndless"):
            return "groups"
    if role == "slider":
        if starts(lang.prefix("Tone")):
            return "tone"
        if starts(lang.prefix("Attack")):
            return "attack"
    if role == "check box":
        for text, found in ((lang.lessons[3], "mnemonics"), (lang.text("Timer"), "timer"),
                            (lang.text("Active"), "active")):
            if name == text:
                return found
    if role == "push button":
        if name in lang.buttons[:2]:
            return "start"
        if name == lang.buttons[2]:
            return "weiter"
        if name == lang.text("Repeat") + " (F6)":
            return "repeat"
        if name in (lang.text("Test") + " (F7)", lang.text("TestStop") + " (F7)"):
            return "test"
        if starts(lang.prefix("ToneShape")):
            return "shape"
    return f"? {describe(node)}"


class CourseCheck:
    def __init__(self, desktop, args, course, use_course_option):
        self.desktop = desktop
        self.args = args
        self.course = course
        self.use_course_option = use_course_option
        # Every start is the Russian course unless the course can be chosen at start; the keyboard
        # menu changes the alphabet and the keys, not the interface language.
        self.lang = Language(args.data, course if use_course_option else COURSES[2])
        self.english = Language(args.data, COURSES[0])
        self.report = []
        self.timings = []
        self.skipped = False
        self.trainer = None

    # -- helpers ---------------------------------------------------------------------------------
    def key(self, *keys):
        self.desktop.key(*keys)

    def names(self, window):
        return [n.name for n in walk(window) if n is not None]

    def find(self, window, role, predicate, what):
        def found():
            for n in walk(window):
                if n.getRoleName() == role and predicate(n.name):
                    return n
            return None
        return wait_for(found, 5, what)

    def expect(self, condition, text):
        if not condition:
            raise CheckFailed(text)

    def count(self, title, window):
        controls = interactive(window)
        unnamed = [describe(n) for n in controls if not n.name.strip()]
        import pyatspi
        focusable = [n for n in controls if n.getState().contains(pyatspi.STATE_FOCUSABLE)]
        self.report.append(f"  {title}: {len(controls)} controls shown, {len(unnamed)} without a name, "
                           f"{len(focusable)} take the focus")
        self.expect(not unnamed, f"{title}: controls without a name: {unnamed}")
        return controls

    def no_english(self, title, controls):
        if self.lang.access == self.english.access:
            return
        for key in NAME_KEYS:
            english = self.english.prefix(key)
            if len(english) < 4 or self.lang.prefix(key).startswith(english):
                continue
            heard = [n.name for n in controls if n.name.startswith(english)]
            self.expect(not heard, f"{title}: English names in a course of another language: {heard}")

    def focus_slot(self):
        node = self.trainer.focused()
        return slot(node, self.lang) if node else None

    def tab_cycle(self, slot_of, limit=40):
        """The controls Tab reaches, once round, starting after the one that has the focus now."""
        seen = []
        previous = describe(self.trainer.focused())
        for _ in range(limit):
            self.key("Tab")
            node = wait_for(lambda: (lambda f: f if f and describe(f) != previous else None)(self.trainer.focused()),
                            5, f"the focus to move on from {previous}")
            self.expect(showing(node), f"Tab reached a control that does not show: {describe(node)}")
            previous = describe(node)
            name = slot_of(node)
            if name in seen:
                start = seen.index(name)
                return seen[start:] + seen[:start]
            seen.append(name)
        raise CheckFailed(f"Tab never came round: {seen}")

    def tab_to(self, wanted):
        for _ in range(40):
            if self.focus_slot() == wanted:
                return
            self.key("Tab")
        raise CheckFailed(f"Tab never reaches {wanted}")

    @staticmethod
    def rotated(cycle, first):
        if first not in cycle:
            return cycle
        at = cycle.index(first)
        return cycle[at:] + cycle[:at]

    # -- the checks ------------------------------------------------------------------------------
    def start(self):
        config = tempfile.mkdtemp(prefix=f"zorv-{self.course.name}-")
        # The whole course done: every lesson and the keyboard menu are open; the fastest speed
        # and the shortest spacing keep the group run short.
        data = record(40, 4, speed=200, spacing=10, keyboard=self.course.keyboard)
        write_record(config, data)
        options = []
        if self.use_course_option:
            options = ["--course", self.course.name]
            # The course keeps its record beside CWK.dat: a first start makes it, then it gets ours.
            first = Trainer(self.desktop, self.args.program, config, options)
            first.close()
            for path in (Path(config) / "zorv-mtr").glob("*"):
                if path.is_file() and len(path.read_bytes()) >= 7:
                    path.write_bytes(data)
        self.trainer = Trainer(self.desktop, self.args.program, config, options)
        if not self.use_course_option and self.course.keyboard != 3 and not self.choose_keyboard_from_menu():
            raise CourseUnreachable("the keyboard menu hides this course and the program has no --course")
        frame = self.trainer.frame
        own, foreign = self.course.own_key, self.course.foreign_key
        self.find(frame, "push button", lambda n: n == own or n.startswith(own + ", "), f"the key {own}")
        keys = [n.name for n in walk(frame) if n.getRoleName() == "push button"]
        self.expect(not any(n == foreign or n.startswith(foreign + ", ") for n in keys),
                    f"the {self.course.name} keyboard shows the key {foreign}")

    def choose_keyboard_from_menu(self):
        # The keyboard menu's item, triggered as a screen reader triggers it. The Turkish item is
        # hidden: without --course that course cannot be reached.
        bar = next(n for n in walk(self.trainer.frame) if n.getRoleName() == "menu bar")
        keyboard_menu = bar.getChildAtIndex(1)
        popup = keyboard_menu.getChildAtIndex(0)
        item = popup.getChildAtIndex(self.course.keyboard - 1)
        import pyatspi
        if not item.getState().contains(pyatspi.STATE_ENABLED):
            return False
        item.queryAction().doAction(0)
        time.sleep(0.3)
        return True

    def main_window(self):
        frame = self.trainer.frame
        controls = self.count("main window", frame)
        self.no_english("main window", controls)
        names = [n.name for n in controls]
        lang = self.lang
        for expected in [lang.buttons[0], lang.buttons[2], lang.text("Test") + " (F7)", lang.text("Timer"),
                         lang.text("Active"), lang.text("Normal"), lang.text("KA"), lang.text("SK"), *lang.radio[1:5]]:
            self.expect(expected in names, f"main window: no control is named {expected!r}")
        for key in ("Lesson", "Exercise", "Speed", "Ratio", "Spacing", "SoundPage", "ToneShape"):
            self.expect(any(n.startswith(lang.prefix(key)) for n in names),
                        f"main window: no control's name begins with {lang.prefix(key)!r}")

    def tab_order(self):
        expected = ["charset", "lesson", "exercise", "groups", "mode", "mnemonics", "start", "timer", "active",
                    "page", "speed", "ratio", "spacing", "shape", "test"]
        cycle = self.rotated(self.tab_cycle(lambda n: slot(n, self.lang)), "charset")
        self.report.append(f"  Tab, speed page in front: {' '.join(cycle)}")
        self.expect(cycle == expected, f"Tab order {cycle}, expected {expected}")
        # The other sound page: the arrow keys on the page switch bring it to the front, and Tab
        # then reaches its sliders and no longer the spin controls behind it.
        self.tab_to("page")
        self.key("Right")
        wait_for(lambda: self.trainer.focused().name == self.lang.text("SoundPage", self.lang.text("TonePage")), 5,
                 "the tone page")
        cycle = self.rotated(self.tab_cycle(lambda n: slot(n, self.lang)), "charset")
        self.report.append(f"  Tab, tone page in front: {' '.join(cycle)}")
        tone_page = expected[:10] + ["tone", "shape", "test"]
        self.expect(cycle == tone_page, f"Tab order {cycle}, expected {tone_page}")
        self.tab_to("page")
        self.key("Left")

    def shortcuts(self):
        frame = self.trainer.frame
        lang = self.lang

        def named(role, text):
            return lambda: any(n.getRoleName() == role and n.name == text for n in walk(frame))

        def spin_name(key):
            return next(n.name for n in walk(frame)
                        if n.getRoleName() == "spin button" and n.name.startswith(lang.prefix(key)))

        def step(keys, condition, what):
            self.key(*keys)
            wait_for(condition, 10, f"{' '.join(keys)}: {what}")

        def closed():
            # Without a window manager nothing gives the X focus back to the main window.
            if self.trainer.dialogs():
                return False
            self.trainer.refocus()
            return True

        lesson, exercise = spin_name("Lesson"), spin_name("Exercise")
        step(["ctrl+Down"], lambda: spin_name("Lesson") != lesson, "the lesson before")
        step(["ctrl+Left"], lambda: spin_name("Exercise") not in (exercise, ""), "the exercise before")
        lower = spin_name("Exercise")
        step(["ctrl+Right"], lambda: spin_name("Exercise") != lower, "the next exercise")
        step(["ctrl+Up"], lambda: spin_name("Lesson") == lesson and spin_name("Exercise") == exercise,
             "back to the lesson and exercise of the record")
        step(["ctrl+Next"], lambda: spin_name("Groups") == lang.text("Groups", "9"), "one group fewer")
        step(["ctrl+Prior"], lambda: spin_name("Groups") == lang.text("Groups", "10"), "one group more")
        step(["ctrl+shift+Down"], lambda: spin_name("Speed") == lang.text("Speed", "195"), "slower")
        step(["ctrl+shift+Up"], lambda: spin_name("Speed") == lang.text("Speed", "200"), "faster")
        # A spin control with the focus steps with the arrow keys.
        self.tab_to("speed")
        step(["Down"], lambda: self.trainer.focused().name == lang.text("Speed", "195"), "the focused speed, lower")
        step(["Up"], lambda: self.trainer.focused().name == lang.text("Speed", "200"), "the focused speed, higher")
        step(["F7"], named("push button", lang.text("TestStop") + " (F7)"), "the test signal running")
        step(["F7"], named("push button", lang.text("Test") + " (F7)"), "the test signal stopped")
        step(["F5"], named("push button", lang.buttons[1]), "the exercise running")
        step(["F5"], named("push button", lang.buttons[0]), "the exercise stopped")
        step(["shift+F1"], lambda: self.trainer.window("dialog", lang.text("Shortcuts")), "the list of shortcuts")
        step(["Escape"], closed, "the list closed")
        step(["F1"], lambda: self.trainer.dialogs(), "the help page")
        step(["Escape"], closed, "the help page closed")
        step(["F10"], lambda: any(n.getRoleName() == "popup menu" and showing(n) for n in walk(frame)), "the menu")
        self.key("Escape", "Escape")
        self.report.append("  shortcuts: Ctrl+arrows, Ctrl+Page Up/Down, Ctrl+Shift+arrows, arrows on a spin "
                           "control, F7, F5, Shift+F1, F1, F10, Escape")

    def about_window(self):
        lang = self.lang
        # The last item of the last menu, by keys alone: F10 opens the first menu, Left goes round
        # to the help menu, Up to its last item.
        self.key("F10")
        time.sleep(0.3)
        self.key("Left")
        time.sleep(0.3)
        self.key("Up", "Return")
        about = wait_for(lambda: self.trainer.window("dialog", lang.text("AboutWindow")), 10, "the about window")
        controls = self.count("about window", about)
        self.no_english("about window", controls)
        links = [n for n in controls if n.getRoleName() == "link"]
        self.expect(len(links) == 2, f"about window: two links expected, found {[describe(n) for n in links]}")
        self.expect(links[0].name.startswith(lang.prefix("AboutMail")) and
                    links[1].name.startswith(lang.prefix("AboutWeb")), f"about window: links {[n.name for n in links]}")
        self.key("Tab")
        wait_for(lambda: (lambda f: f is not None and f.getRoleName() == "link")(self.trainer.focused()), 5,
                 "a link with the focus")
        self.key("Escape")
        wait_for(lambda: not self.trainer.window("dialog", lang.text("AboutWindow")), 5, "the about window closed")
        self.trainer.refocus()

    def text_window(self):
        lang = self.lang
        frame = self.trainer.frame
        # Five groups at 200 characters a minute, then the text window opens by itself.
        for _ in range(5):
            self.key("ctrl+Next")
        wait_for(lambda: any(n.name == lang.text("Groups", "5") for n in walk(frame)), 5, "five groups")
        self.key("F5")
        window = wait_for(lambda: self.trainer.window("dialog", lang.text("TextWindow")), 90, "the text window")
        controls = self.count("text window", window)
        self.no_english("text window", controls)
        names = [n.name for n in controls]
        for expected in [lang.text_form[0], lang.text_form[1], lang.text_form[3], lang.text("SentText"),
                         lang.text("CopyText"), lang.record[RECORD_CHECK_BUTTON]]:
            self.expect(expected in names, f"text window: no control is named {expected!r}")
        self.expect(any(n.startswith(lang.prefix("TextSpeed")) for n in names), "text window: no speed control")

        def text_slot(node):
            role, name = node.getRoleName(), node.name
            if name == lang.text("SentText"):
                return "text"
            if role == "spin button" and name.startswith(lang.prefix("TextSpeed")):
                return "speed"
            return {lang.text_form[1]: "send", lang.text_form[2]: "send", lang.text_form[3]: "pause",
                    lang.text_form[0]: "close", lang.text("CopyText"): "copy",
                    lang.record[RECORD_CHECK_BUTTON]: "check",
                    lang.record[RECORD_HIDE_GROUPS]: "hide"}.get(name, f"? {describe(node)}")

        # The pause button is off until something is sent.
        cycle = self.rotated(self.tab_cycle(text_slot), "text")
        self.report.append(f"  Tab, text window: {' '.join(cycle)}")
        self.expect(cycle == ["text", "hide", "copy", "check", "send", "close", "speed"],
                    f"text window Tab order {cycle}")
        # F7 checks the copy, an empty one here: nothing of it is right, and the share says so.
        nothing_right = lang.record[RECORD_COPY_PERCENT].replace("%1", "0")
        self.key("F7")
        wait_for(lambda: any(n.getRoleName() == "label" and n.name.startswith(nothing_right) for n in walk(window)),
                 5, "F7: the copy checked")
        play = lambda text: any(n.getRoleName() == "push button" and n.name == text for n in walk(window))  # noqa: E731
        self.key("F5")
        wait_for(lambda: play(lang.text_form[2]), 5, "F5: the text window sending")
        self.key("F5")
        wait_for(lambda: play(lang.text_form[1]), 5, "F5: the text window stopped")
        speed = next(n.name for n in walk(window) if n.getRoleName() == "spin button")
        # It starts at the speed of the run, the highest here: one step down.
        self.key("ctrl+Down")
        wait_for(lambda: next(n.name for n in walk(window) if n.getRoleName() == "spin button") != speed, 5,
                 "Ctrl+Down: the text window's speed")
        self.key("Escape")
        wait_for(lambda: not self.trainer.window("dialog", lang.text("TextWindow")), 5, "the text window closed")
        self.trainer.refocus()
        wait_for(self.trainer.focused, 5, "the focus back in the main window")

    def band_window(self):
        """The band conditions by keys alone: Ctrl+B opens them, every control is named in the
        course's language, Tab reaches only what is on, and Escape closes them as they were."""
        lang = self.lang
        self.key("ctrl+b")
        window = wait_for(lambda: self.trainer.window("dialog", lang.text("BandWindow")), 10,
                          "Ctrl+B: the band conditions")
        spin_keys = ["BandSnr", "BandBandwidth", "BandQsbDepth", "BandQsbRate", "BandQrmStations",
                     "BandQrmLevel", "BandQrnRate", "BandQrnLevel", "BandVolume"]

        def band_slot(node):
            role, name = node.getRoleName(), node.name
            if role == "check box":
                return {lang.text("BandOn"): "on", lang.text("BandNoise"): "noise"}.get(name, f"? {describe(node)}")
            if role == "spin button":
                return next((k for k in spin_keys if name == lang.text(k)), f"? {describe(node)}")
            if role == "push button":
                return {lang.texts["BandListen"]: "listen", lang.texts["BandOk"]: "ok",
                        lang.texts["BandCancel"]: "cancel"}.get(name, f"? {describe(node)}")
            return f"? {describe(node)}"

        wait_for(lambda: (lambda f: f is not None and band_slot(f) == "on")(self.trainer.focused()), 5,
                 "the focus on the band conditions' switch")
        # Off, as at the first start: only the switch and the buttons take the focus.
        cycle = self.rotated(self.tab_cycle(band_slot), "on")
        self.report.append(f"  Tab, band conditions off: {' '.join(cycle)}")
        self.expect(cycle == ["on", "listen", "ok", "cancel"], f"band conditions off, Tab order {cycle}")
        self.tab_to_slot(band_slot, "on")
        self.key("space")
        import pyatspi
        wait_for(lambda: any(n.getRoleName() == "spin button" and n.getState().contains(pyatspi.STATE_ENABLED)
                             for n in walk(window)), 5, "Space: the band conditions on")
        controls = self.count("band conditions", window)
        self.no_english("band conditions", controls)
        cycle = self.rotated(self.tab_cycle(band_slot), "on")
        self.report.append(f"  Tab, band conditions on: {' '.join(cycle)}")
        expected = ["on", "noise"] + spin_keys + ["listen", "ok", "cancel"]
        self.expect(cycle == expected, f"band conditions on, Tab order {cycle}, expected {expected}")
        self.key("Escape")
        wait_for(lambda: not self.trainer.window("dialog", lang.text("BandWindow")), 5, "the band conditions closed")
        self.trainer.refocus()
        wait_for(self.trainer.focused, 5, "the focus back in the main window")

    def tab_to_slot(self, slot_of, wanted):
        for _ in range(40):
            node = self.trainer.focused()
            if node is not None and slot_of(node) == wanted:
                return
            self.key("Tab")
        raise CheckFailed(f"Tab never reaches {wanted}")

    def quit(self):
        self.key("ctrl+q")
        code = wait_for(lambda: self.trainer.proc.poll() is not None and (self.trainer.proc.returncode,), 10,
                        "Ctrl+Q: the trainer ended")[0]
        self.expect(code == 0, f"the trainer ended with status {code}")

    def run(self, languages_seen):
        # The text and about windows speak the interface language alone: each language is checked
        # there once (every course, when each course speaks its own).
        parts = [self.start, self.main_window, self.tab_order, self.shortcuts]
        if self.lang.access["Lesson"] not in languages_seen:
            parts += [self.about_window, self.text_window, self.band_window]
            languages_seen.add(self.lang.access["Lesson"])
        try:
            for part in parts + [self.quit]:
                started = time.monotonic()
                part()
                self.timings.append(f"{part.__name__} {time.monotonic() - started:.1f} s")
            self.report.append("  time: " + ", ".join(self.timings))
            return True
        except CourseUnreachable as why:
            self.report.append(f"  skipped: {why}")
            self.skipped = True
            return True
        except CheckFailed as failure:
            self.report.append(f"  FAILED: {failure}")
            if self.args.screenshots:
                self.desktop.screenshot(Path(self.args.screenshots) / f"failed-{self.course.name}.png")
            return False
        finally:
            if self.trainer:
                self.trainer.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True, help="the content folder the program uses")
    parser.add_argument("--course", action="append", help="only these courses (default: all four)")
    parser.add_argument("--screenshots", help="a folder for a screenshot of each failure")
    args = parser.parse_args()

    help_text = subprocess.run([args.program, "--help"], capture_output=True, text=True).stdout
    use_course_option = "--course" in help_text
    print("courses chosen by " + ("--course" if use_course_option else
                                  "the keyboard menu (every start speaks Russian: the stored course is Russian)"))
    desktop = Desktop()
    ok = True
    languages_seen = set()
    try:
        for course in COURSES:
            if args.course and course.name not in args.course:
                continue
            started = time.monotonic()
            check = CourseCheck(desktop, args, course, use_course_option)
            passed = check.run(languages_seen)
            ok &= passed
            verdict = "skipped" if check.skipped else "passed" if passed else "FAILED"
            print(f"{course.name} ({verdict}, {time.monotonic() - started:.1f} s)")
            print("\n".join(check.report), flush=True)
    finally:
        desktop.close()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
