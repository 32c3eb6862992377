#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A whole lesson by keys alone, as a blind user works through it: exercises 1 to 4 of the Russian
course's lesson 2, "Weiter" (F8) between them, every answer typed after listening, "Repeat" (F6)
once, the groups' text window closed with Escape. Nothing is clicked; the check learns what the
trainer asks only by listening to its sound output (SDL's disk driver) and decoding the Morse, and
it reads the window only through the accessibility tree, as a screen reader does.

    dbus-run-session -- /usr/bin/python3 tests/access/key_lesson.py --program build/zorv-mtr --data build/data

It passes when the settings record at the end stands one exercise further than the walk alone
reaches without the completed group run: lesson 2, exercise 4 (from lesson 2, exercise 1). Then the
drill of KA and SK (international lesson 12, exercise 2) is answered on the numeric keypad alone and
must end without a mistake, "Weiter" earned.
"""

import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from disk_sound import SIGNS, DiskSound, check_arguments, morse_table  # noqa: E402
from session import (CheckFailed, Desktop, Trainer, has_state, read_language, read_record, record, showing,  # noqa: E402
                     wait_for, walk, write_record)

# The Russian keys on the physical keys of a US keyboard, row by row (the trainer reads the key's
# place, not what the system layout makes of it).
RUSSIAN_ROWS = ["йцукенгшщзх", "фывапролджэ", "ячсмитьбю"]
US_ROWS = [["q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "bracketleft"],
           ["a", "s", "d", "f", "g", "h", "j", "k", "l", "semicolon", "apostrophe"],
           ["z", "x", "c", "v", "b", "n", "m", "comma", "period"]]
KEY_OF = {c: US_ROWS[r][i] for r, row in enumerate(RUSSIAN_ROWS) for i, c in enumerate(row)}

# The keypad key that answers each sign ("@" for KA, "§" for SK) by its place.
KEYPAD_OF = dict(zip(SIGNS, ["KP_7", "KP_8", "KP_9", "KP_4", "KP_5", "KP_6", "KP_1", "KP_2"]))


class Lesson:
    def __init__(self, args):
        self.args = args
        self.table = morse_table(args.data, "Rus.txt", "cp1251")
        sections, self.access = read_language(Path(args.data) / "Russian.lng", "cp1251")
        self.record_texts = set(sections.get("<Record>", []))
        self.buttons = sections["<Buttons>"]
        self.log = []
        self.heard = []

    def control(self, role, accept):
        """A control of the main window, found once: its accessible object lives as long as it does,
        so later questions go to it alone and keep the trainer's GUI thread free."""
        for n in walk(self.trainer.frame):
            if n.getRoleName() == role and accept(n.name):
                return n
        raise CheckFailed(f"no {role} found")

    def enabled(self, node):
        import pyatspi
        return node.getState().contains(pyatspi.STATE_ENABLED)

    def weiter_enabled(self):
        return self.enabled(self.weiter)

    def exercise_is(self, number):
        return self.exercise.name.startswith(f"{self.exercise_prefix}{number},")

    def answer_drill(self, items, repeat_first=False, key_of=KEY_OF):
        """Listens to each character asked and types it; after the first, asks once for Repeat."""
        for item in range(items):
            code = self.ear.next_code(self.dot_ms, 30)
            if item == 0 and repeat_first:
                # "Repeat" is offered 15 s after the character; F6 plays it again.
                # The button shows from the start of the drill; it is offered by being enabled.
                repeat = self.control("push button", lambda n: n == self.access["Repeat"] + " (F6)")
                wait_for(lambda: self.enabled(repeat), 25, "Repeat offered", step=0.2)
                self.desktop.key("F6")
                again = self.ear.next_code(self.dot_ms, 10)
                if again != code:
                    raise CheckFailed(f"Repeat played {again}, the character was {code}")
                self.log.append("F6 repeated the character")
            char = self.table.get(code)
            if char is None:
                raise CheckFailed(f"heard {code}, which is no character of the course")
            time.sleep(0.15)  # the buffer's end reaches the trainer; a key before it is no answer
            self.heard.append(char)
            self.desktop.key(key_of.get(char, char))

    def run(self):
        config = tempfile.mkdtemp(prefix="zorv-lesson-")
        audio = Path(config) / "sound.raw"
        write_record(config, record(2, 1, speed=200, spacing=10, keyboard=3))
        self.desktop = Desktop()
        try:
            self.trainer = Trainer(self.desktop, self.args.program, config,
                                   environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
            self.weiter = self.control("push button", lambda n: n == self.buttons[2])
            self.exercise_prefix = self.access["Exercise"].split("%")[0]
            self.exercise = self.control("spin button", lambda n: n.startswith(self.exercise_prefix))
            dot_ms = 66120 / 200 * 1000 / 11025
            self.dot_ms = dot_ms
            self.ear = DiskSound(audio)
            steps = [
                ("exercise 1: F5, the presentation to its end", self.exercise_1),
                ("F8, exercise 2: twenty answers typed", self.exercise_2),
                ("F8, exercise 3: twenty-four answers typed, F6 once", self.exercise_3),
                ("F8, exercise 4: Tab and Space untick the countdown, Ctrl+Page Down five groups, F5, "
                 "the text window closed with Escape", self.exercise_4),
                ("Ctrl+Q: the settings saved", self.finish),
            ]
            started = time.monotonic()
            for what, step in steps:
                t = time.monotonic()
                step()
                self.log.append(f"{what}: {time.monotonic() - t:.1f} s")
            self.log.append(f"whole lesson: {time.monotonic() - started:.1f} s")
            saved = read_record(config)
            if saved[:2] != bytes([2, 4]):
                raise CheckFailed(f"the record ends at lesson {saved[0]}, exercise {saved[1]}; expected 2, 4")
            self.log.append("record: lesson 2 exercise 1 -> lesson 2 exercise 4")
            self.trainer = None
            t = time.monotonic()
            self.sign_drill(config, audio)
            self.log.append(f"KA and SK drill on the keypad, no mistake: {time.monotonic() - t:.1f} s")
            return True
        except CheckFailed as failure:
            self.log.append(f"FAILED: {failure}")
            if self.args.screenshots:
                self.desktop.screenshot(Path(self.args.screenshots) / "failed-lesson.png")
            return False
        finally:
            if getattr(self, "trainer", None):
                self.trainer.close()
            self.desktop.close()

    def exercise_1(self):
        if not self.exercise_is(1):
            raise CheckFailed("the record's exercise 1 is not shown")
        self.desktop.key("F5")
        wait_for(self.weiter_enabled, 90, "Weiter after the presentation", step=0.2)

    def exercise_2(self):
        self.desktop.key("F8")
        wait_for(lambda: self.exercise_is(2), 5, "exercise 2")
        self.ear.skip_to_end()
        self.desktop.key("F5")
        self.answer_drill(5 * 4)
        wait_for(self.weiter_enabled, 10, "Weiter after a drill without mistakes")

    def exercise_3(self):
        self.desktop.key("F8")
        wait_for(lambda: self.exercise_is(3), 5, "exercise 3")
        self.ear.skip_to_end()
        self.desktop.key("F5")
        self.answer_drill(3 * 8, repeat_first=True)
        wait_for(self.weiter_enabled, 10, "Weiter after the lesson drill without mistakes")

    def exercise_4(self):
        self.desktop.key("F8")
        wait_for(lambda: self.exercise_is(4), 5, "exercise 4")
        # The countdown check box is the next stop after "Weiter" ("Weiter" is off now).
        self.desktop.key("Tab")
        timer = self.control("check box", lambda n: n == self.access["Timer"])
        import pyatspi
        wait_for(lambda: timer.getState().contains(pyatspi.STATE_FOCUSED), 5, "the countdown check box")
        self.desktop.key("space")
        for _ in range(5):
            self.desktop.key("ctrl+Next")
        groups = self.control("spin button", lambda n: n.startswith(self.access["Groups"].split("%")[0]))
        wait_for(lambda: groups.name == self.access["Groups"].replace("%1", "5"), 5, "five groups")
        self.desktop.key("F5")
        if self.args.screenshots:
            # The speed panel over the keys while the groups are sent: its text against its maroon.
            wait_for(lambda: any(n.getRoleName() == "label" and n.name.startswith("Speed(") and showing(n)
                                 for n in walk(self.trainer.frame)), 30, "the speed panel", step=0.2)
            time.sleep(0.2)
            self.desktop.screenshot(Path(self.args.screenshots) / "groups-speed-panel.png")
        text_window = self.access["TextWindow"]
        wait_for(lambda: self.trainer.window("dialog", text_window), 90, "the text window after the groups", step=0.2)
        self.desktop.key("Escape")
        wait_for(lambda: not self.trainer.window("dialog", text_window), 5, "the text window closed")
        self.trainer.refocus()
        self.statistics()

    def statistics(self):
        """Ctrl+S: the statistics window tells its charts in words, the group run just made among
        them, and Tab goes from the table to the list of reviews beside it, then to the charts."""
        before = {id(d) for d in self.trainer.dialogs()}
        self.desktop.key("ctrl+s")
        stats = wait_for(lambda: next((d for d in self.trainer.dialogs() if id(d) not in before), None), 10,
                         "the statistics window")
        runs = self.access["RunCount"].replace("%1", "1")
        chart = wait_for(lambda: next((n for n in walk(stats) if (n.description or "").startswith(runs)), None),
                         10, f"a chart described as {runs!r}")
        self.log.append(f"Ctrl+S: the speed chart {chart.name!r} says {chart.description!r}")
        # The window opens on the table; Tab goes on to the list of reviews named by its title in
        # the course's language, then to the day chart, not to the next cell.
        import pyatspi
        day = self.access["DayCount"].split("%")[0]
        table = next(n for n in walk(stats) if n.getRoleName() == "table")
        day_chart = next(n for n in walk(stats) if (n.description or "").startswith(day))
        due = next(n for n in walk(stats) if n.name and n.name in self.record_texts and
                   has_state(n, pyatspi.STATE_FOCUSABLE) and n.getRoleName() == "label")
        wait_for(lambda: has_state(table, pyatspi.STATE_FOCUSED), 5, "the focus on the table")
        self.desktop.key("Tab")
        wait_for(lambda: has_state(due, pyatspi.STATE_FOCUSED), 5, "Tab from the table to the list of reviews")
        self.log.append(f"Tab: from the table to the list {due.name!r}")
        self.desktop.key("Tab")
        wait_for(lambda: has_state(day_chart, pyatspi.STATE_FOCUSED), 5, "Tab from the list to the day chart")
        self.log.append(f"Tab: on to the {day_chart.getRoleName()} {day_chart.name!r}: "
                        f"{day_chart.description!r}")
        if self.args.screenshots:
            time.sleep(0.3)
            self.desktop.screenshot(Path(self.args.screenshots) / "statistics.png")
        self.desktop.key("Escape")
        wait_for(lambda: len(self.trainer.dialogs()) == len(before), 5, "the statistics window closed")
        self.trainer.refocus()

    def sign_drill(self, config, audio):
        """International lesson 12, exercise 2: KA and SK asked five times each, answered with
        keypad 1 and 2 (NumLock on), as the sign buttons lie on the keypad."""
        write_record(config, record(12, 2, speed=200, spacing=10, keyboard=1), "CWK-international.dat")
        audio.unlink(missing_ok=True)
        self.trainer = Trainer(self.desktop, self.args.program, config, args=["--course", "international"],
                               environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
        sections, access = read_language(Path(self.args.data) / "English.lng", "cp1252")
        self.weiter = self.control("push button", lambda n: n == sections["<Buttons>"][2])
        self.ear.skip_to_end()
        self.desktop.key("Num_Lock")
        self.heard = []
        self.desktop.key("F5")
        self.answer_drill(5 * 2, key_of=KEYPAD_OF)
        if sorted(set(self.heard)) != ["@", "§"]:
            raise CheckFailed(f"the drill asked {''.join(self.heard)!r}, not KA and SK")
        wait_for(self.weiter_enabled, 10, "Weiter after the KA and SK drill answered on the keypad")
        self.desktop.key("Num_Lock")
        self.finish()

    def finish(self):
        self.desktop.key("ctrl+q")
        wait_for(lambda: self.trainer.proc.poll() is not None, 10, "the trainer ended")


def main():
    lesson = Lesson(check_arguments(__doc__))
    ok = lesson.run()
    print("\n".join(lesson.log))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
