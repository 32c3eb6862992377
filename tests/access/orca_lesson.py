#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lesson 1 by keys alone with Orca, Debian's screen reader, in two courses (Russian and
international), as a blind learner works through it: what Orca says is what speech-dispatcher's
generic output module writes to its log (screen_reader.py). The learner types each answer after
listening to the Morse (SDL's disk driver), gets the first answer of the first drill wrong on
purpose, and never moves the focus from where it is. With "Speak the results" on, the program's own
voice goes to the same log.

    dbus-run-session -- /usr/bin/python3 tests/access/orca_lesson.py --program build/zorv-mtr \\
        --data build/data --logs build/orca

It checks the log for every answer's result with the character the key gave, the end of each drill
with its mistakes, "Next" earned, the countdown, the real speed against the set one, and that the
program's voice speaks the results in the course's language and never while a Morse sound plays.
Each course's log is kept as <logs>/<course>.log (Orca and the voice, with their times), the
whole run's under <logs>/.
"""

import argparse
import array
import os
import shutil
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from disk_sound import BLOCK, DIGIT_CODES, LOUD, DiskSound  # noqa: E402
from key_lesson import KEY_OF  # noqa: E402
from screen_reader import OrcaBusy, SpeakingDesktop  # noqa: E402
from session import CheckFailed, Trainer, fill, read_language, record, wait_for, walk, write_record  # noqa: E402

DIGITS = dict(zip(DIGIT_CODES, "1234567890"))


@dataclass
class Course:
    name: str
    keyboard: int
    language_file: str
    codec: str
    alphabet: str
    language: str  # what the voice is asked to speak in

    def key_of(self, char):
        return KEY_OF.get(char, char) if self.name == "russian" else char


COURSES = [Course("russian", 3, "Russian.lng", "cp1251", "Rus.txt", "ru"),
           Course("international", 1, "English.lng", "cp1252", "Eng.txt", "en")]


class Stream(DiskSound):
    """The trainer's sound as SDL's disk driver writes it, paced in real time: a watcher notes when
    each part of the file was written, so each tone has its moment on the monotonic clock, the
    clock the speech log keeps."""

    def __init__(self, path):
        super().__init__(path)
        self.marks = []  # (monotonic time, bytes written by then)
        self.stop = False
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        while not self.stop:
            size = self.path.stat().st_size if self.path.exists() else 0
            if not self.marks or size != self.marks[-1][1]:
                self.marks.append((time.monotonic(), size))
            time.sleep(0.005)

    def time_of(self, byte):
        for t, size in self.marks:
            if size > byte:
                return t
        return self.marks[-1][0] if self.marks else 0.0

    def tones(self):
        """Every tone in the file so far: (begin, end) on the monotonic clock."""
        data = self.path.read_bytes() if self.path.exists() else b""
        samples = array.array("h", data[:len(data) // 2 * 2])
        found, start = [], None
        for i in range(0, len(samples) - BLOCK, BLOCK):
            loud = max(abs(s) for s in samples[i:i + BLOCK]) > LOUD
            if loud and start is None:
                start = i
            elif not loud and start is not None:
                found.append((self.time_of(2 * start), self.time_of(2 * i)))
                start = None
        return found


class Walk:
    def __init__(self, args, desktop, course):
        self.args, self.desktop, self.course = args, desktop, course
        sections, self.access = read_language(Path(args.data) / course.language_file, course.codec)
        self.buttons = sections["<Buttons>"]
        self.messages = sections["<Messages>"]
        self.table = dict(DIGITS)
        for line in (Path(args.data) / course.alphabet).read_bytes().decode(course.codec).split("\r\n"):
            if len(line) >= 2:
                self.table[line[1:]] = line[0]
        self.log = []
        self.dot_ms = 66120 / 200 * 1000 / 11025

    def note(self, line):
        self.log.append(f"{self.course.name}: {line}")
        print(self.log[-1], flush=True)

    # What the course's language file says, as the program fills it.
    def text(self, key, first="", second=""):
        return fill(self.access[key], first, second)

    def weiter_said(self):
        return self.text("SaidWeiter", self.buttons[2].replace("&", ""))

    def control(self, role, accept):
        for n in walk(self.trainer.frame):
            if n.getRoleName() == role and accept(n.name):
                return n
        raise CheckFailed(f"no {role} found")

    def enabled(self, node):
        import pyatspi
        return node.getState().contains(pyatspi.STATE_ENABLED)

    def exercise_is(self, number):
        return self.exercise.name.startswith(f"{self.exercise_prefix}{number},")

    def orca_says(self, expected, since, timeout=10, what=None):
        """Waits until Orca has said `expected` since `since`: Orca hands a notification to
        speech-dispatcher a sentence at a time, so what it said is read as one text. Returns it."""
        def heard():
            said = " ".join(u.text for u in self.desktop.said("orca", since))
            return said if expected in said else None
        return wait_for(heard, timeout, what or f"Orca saying {expected!r}", step=0.1)

    def run(self):
        config = tempfile.mkdtemp(prefix=f"zorv-orca-{self.course.name}-")
        audio = Path(config) / "sound.raw"
        data = record(1, 1, speed=200, spacing=10, keyboard=self.course.keyboard)
        for name in ("CWK.dat", f"CWK-{self.course.name}.dat"):
            write_record(config, data, name)
        self.begun = time.monotonic()
        self.trainer = Trainer(self.desktop, self.args.program, config, ["--course", self.course.name],
                               environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio),
                                            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.stream = Stream(audio)
        try:
            self.weiter = self.control("push button", lambda n: n == self.buttons[2].replace("&", ""))
            self.exercise_prefix = self.access["Exercise"].split("%")[0]
            self.exercise = self.control("spin button", lambda n: n.startswith(self.exercise_prefix))
            for what, step in [("exercise 1: the presentation, F5", self.exercise_1),
                               ("exercise 2: F8, a drill with one wrong answer, then one without", self.exercise_2),
                               ("exercise 3: F8, the lesson drill if there is one", self.exercise_3),
                               ("exercise 4: the groups after the countdown, twice", self.exercise_4)]:
                t = time.monotonic()
                step()
                self.note(f"{what}: {time.monotonic() - t:.1f} s")
        except CheckFailed:
            self.desktop.screenshot(Path(self.args.logs) / f"{self.course.name}-failed.png")
            raise
        finally:
            self.stream.stop = True
            self.trainer.close()
            self.keep_log()
            shutil.rmtree(config, ignore_errors=True)

    def speak_results(self):
        """"Speak the results" checked, by its menu item's action as a screen reader triggers it."""
        item = None
        for n in walk(self.trainer.frame):
            try:
                if "menu item" in n.getRoleName() and n.name == self.access["SpeakResults"]:
                    item = n
                    break
            except Exception:
                continue
        if item is None:
            raise CheckFailed("no menu item \"Speak the results\"")
        import pyatspi
        t = time.monotonic()
        if not item.getState().contains(pyatspi.STATE_CHECKED):
            try:
                item.queryAction().doAction(0)
            except Exception as error:  # the action is taken; only its reply is late
                self.log.append(f"{self.course.name}: the voice item's action: {error}")
        wait_for(lambda: item.getState().contains(pyatspi.STATE_CHECKED), 30, "the voice item checked")
        self.note(f"the voice item checked after {time.monotonic() - t:.1f} s")
        self.trainer.refocus()

    def exercise_1(self):
        if not self.exercise_is(1):
            raise CheckFailed("the record's exercise 1 is not shown")
        since = time.monotonic()
        self.desktop.key("F5")
        wait_for(lambda: self.enabled(self.weiter), 120, "Next after the presentation", step=0.2)
        self.orca_says(self.weiter_said(), since, what="Orca saying Next is available")

    def answer(self, wrong=False):
        """Listens to the character asked and types it (or another of the lesson); returns what
        Orca is to say of it."""
        code = self.stream.next_code(self.dot_ms, 30)
        char = self.table.get(code)
        if char is None:
            raise CheckFailed(f"heard {code}, which is no character of the course")
        typed = char
        if wrong:
            typed = next(c for c in self.lesson_chars if c != char)
        time.sleep(0.15)  # the buffer's end reaches the trainer; a key before it is no answer
        since = time.monotonic()
        self.desktop.key(self.course.key_of(typed))
        result = self.text("SaidWrong", char) if wrong else self.access["SaidRight"]
        return since, f"{typed}. {result}", char

    def drill(self, items, wrong_first=False):
        self.stream.skip_to_end()
        start = time.monotonic()
        self.desktop.key("F5")
        heard = []
        for item in range(items):
            wrong = wrong_first and item == 0
            since, expected, char = self.answer(wrong)
            heard.append(char)
            self.orca_says(expected, since)
            if wrong:
                # The correction plays the right character three times; it is not asked again.
                for _ in range(3):
                    again = self.table.get(self.stream.next_code(self.dot_ms, 30))
                    if again != char:
                        raise CheckFailed(f"the correction played {again}, the character was {char}")
        mistakes = 1 if wrong_first else 0
        self.orca_says(self.text("SaidDrillEnd", str(mistakes)), start, what=f"the end with {mistakes} mistakes")
        return heard

    def exercise_2(self):
        self.desktop.key("F8")
        wait_for(lambda: self.exercise_is(2), 5, "exercise 2")
        # Lesson 1: the first four characters of the course's teaching order.
        order = (Path(self.args.data) / "LD.dat").read_bytes().split(b"\r\n")[self.course.keyboard - 1]
        self.lesson_chars = order.decode(self.course.codec)[:4]
        # The mnemonic words' recordings off, so that the correction plays the code alone: the
        # check box is the stop before Start/Stop, which has the focus.
        import pyatspi
        self.desktop.key("shift+Tab")
        box = wait_for(self.trainer.focused, 5, "the focus on the mnemonics check box")
        if box.getRoleName() != "check box":
            raise CheckFailed(f"Shift+Tab from Start went to {box.getRoleName()} {box.name!r}")
        if box.getState().contains(pyatspi.STATE_CHECKED):
            self.desktop.key("space")
        self.desktop.key("Tab")
        self.drill(20, wrong_first=True)
        # The mistakes in a message box, which Orca reads; Enter closes it.
        since = time.monotonic() - 2
        wait_for(lambda: self.trainer.window("alert"), 10, "the message of the mistakes")
        # Orca tells the box (how much of its text it reads before the focus lands on OK varies).
        told = self.orca_says("alert", since, what="Orca telling the message of the mistakes")
        self.note(f"the message of the mistakes, as Orca told it: {told[told.index('alert'):]!r}")
        self.desktop.key("Return")
        wait_for(lambda: not self.trainer.window("alert"), 5, "the message closed")
        self.trainer.refocus()
        if self.enabled(self.weiter):
            raise CheckFailed("Next is available after a drill with a mistake")
        since = time.monotonic()
        self.drill(20)
        self.orca_says(self.weiter_said(), since)

    def exercise_3(self):
        """The lesson drill, where the lesson has one (lesson 1's characters are all new: it has none)."""
        self.desktop.key("F8")
        wait_for(lambda: self.exercise_is(3) or self.exercise_is(4), 5, "exercise 3 or 4")
        if self.exercise_is(4):
            self.note("Next went on to exercise 4")
            return
        since = time.monotonic()
        self.drill(24)
        self.orca_says(self.weiter_said(), since)
        self.desktop.key("F8")

    def exercise_4(self):
        wait_for(lambda: self.exercise_is(4), 5, "exercise 4")
        for _ in range(8):
            self.desktop.key("ctrl+Next")
        # The first pass of the groups only introduces the new characters: "Next" comes after
        # the second.
        self.groups(first_pass=True)
        self.groups(first_pass=False)

    def groups(self, first_pass):
        since = time.monotonic()
        self.desktop.key("F5")
        for second in "54321":
            self.orca_says(second, since, what=f"the countdown's {second}")
        text_window = self.access["TextWindow"]
        wait_for(lambda: self.trainer.window("dialog", text_window), 120, "the text window", step=0.2)
        # The text window opens with its real speed against the set one, and Orca reads it.
        said = self.orca_says(self.access["RealSpeed"].split("%")[0], since, what="the real speed")
        nominal = self.text("SaidSetSpeed", "200")
        self.orca_says(nominal, since, what=f"the set speed ({nominal!r}) after the real one: {said!r}")
        if not first_pass:
            self.copy_check(self.trainer.window("dialog", text_window))
        since = time.monotonic()
        self.desktop.key("Escape")
        wait_for(lambda: not self.trainer.window("dialog", text_window), 5, "the text window closed")
        self.trainer.refocus()
        if not first_pass:
            self.orca_says(self.weiter_said(), since, what="Next after the groups")

    def copy_check(self, dialog):
        """The copy typed into the text window with one character wrong, checked with F7: Orca says
        the share right and the mark with its place while the focus stays in the copy."""
        import pyatspi
        sent = ""
        for n in walk(dialog):
            try:
                if n.getRoleName() in ("text", "paragraph") and not n.getState().contains(pyatspi.STATE_EDITABLE):
                    text = n.queryText()
                    sent = sent or text.getText(0, text.characterCount).strip()
            except Exception:
                continue
        groups = sent.split()
        if not groups or len(groups[0]) < 2:
            raise CheckFailed(f"the text window shows no groups to copy: {sent!r}")
        right = groups[0][1]
        wrong = next(c for c in self.lesson_chars if c != right)
        copy = [groups[0][0] + wrong + groups[0][2:]] + groups[1:]
        # Tab from the groups sent to the copy (the window's Tab order may put a choice between).
        for _ in range(4):
            self.desktop.key("Tab")
            focused = wait_for(self.trainer.focused, 5, "a control with the focus")
            if focused.getState().contains(pyatspi.STATE_EDITABLE):
                break
        else:
            raise CheckFailed(f"Tab reaches no copy to type: {focused.getRoleName()} {focused.name!r}")
        keys = []
        for i, group in enumerate(copy):
            keys += (["space"] if i else []) + [self.course.key_of(c) for c in group]
        self.desktop.key(*keys)
        since = time.monotonic()
        self.desktop.key("F7")
        marked = self.access["MarkedChars"].split("%")[0]
        said = self.orca_says(marked, since, what="Orca saying the marks of the copy check")
        after = said[said.index(marked):]
        if right not in after or wrong not in after or "1" not in after:
            raise CheckFailed(f"the mark does not say its place, {right} sent and {wrong} copied: {after!r}")
        self.note(f"the copy check: Orca said {said!r}")

    def with_voice(self):
        """The program's own voice through the same speech-dispatcher, Orca stopped (with both,
        speech-dispatcher gives Orca's messages before the program's texts and drops those): the
        voice kept on in the user's choices, exercise 2 of lesson 1 once, every answer right."""
        config = tempfile.mkdtemp(prefix=f"zorv-voice-{self.course.name}-")
        audio = Path(config) / "sound.raw"
        data = record(1, 2, speed=200, spacing=10, keyboard=self.course.keyboard)
        for name in ("CWK.dat", f"CWK-{self.course.name}.dat"):
            write_record(config, data, name)
        (Path(config) / "zorv-mtr" / "preferences.conf").write_text("speak-results=1\n")
        self.begun = self.voice_from = time.monotonic()
        self.trainer = Trainer(self.desktop, self.args.program, config, ["--course", self.course.name],
                               environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
        self.stream = Stream(audio)
        try:
            self.exercise_prefix = self.access["Exercise"].split("%")[0]
            self.exercise = self.control("spin button", lambda n: n.startswith(self.exercise_prefix))
            if not self.exercise_is(2):
                raise CheckFailed("the record's exercise 2 is not shown")
            t = time.monotonic()
            self.desktop.key("F5")
            for _ in range(20):
                code = self.stream.next_code(self.dot_ms, 30)
                char = self.table.get(code)
                if char is None:
                    raise CheckFailed(f"heard {code}, which is no character of the course")
                time.sleep(0.15)
                self.desktop.key(self.course.key_of(char))
            end = self.text("SaidDrillEnd", "0")
            wait_for(lambda: any(end in u.text for u in self.desktop.said("voice", self.voice_from)), 20,
                     "the voice saying the end of the drill")
            self.note(f"the voice: exercise 2 with the voice kept on: {time.monotonic() - t:.1f} s")
            self.check_voice()
        except CheckFailed:
            self.desktop.screenshot(Path(self.args.logs) / f"{self.course.name}-voice-failed.png")
            raise
        finally:
            self.stream.stop = True
            self.trainer.close()
            self.keep_log("-voice")
            shutil.rmtree(config, ignore_errors=True)

    def check_voice(self):
        """The program's own voice: it spoke, in the course's language, and never over a tone."""
        voice = self.desktop.said("voice", self.voice_from)
        rights = sum(self.access["SaidRight"] in u.text for u in voice)
        if rights < 19:
            raise CheckFailed(f"the voice said {rights} of the 20 right answers: {voice}")
        if len(voice) < 10:
            raise CheckFailed(f"the program's voice said {len(voice)} texts")
        wrong_language = [u for u in voice if u.language != self.course.language]
        if wrong_language:
            raise CheckFailed(f"the voice spoke in another language: {wrong_language[:3]}")
        tones = self.stream.tones()
        over = []
        for u in voice:
            end = u.end if u.end is not None else u.begin + 0.2
            for begin_tone, end_tone in tones:
                if begin_tone < end and end_tone > u.begin:
                    over.append((u, begin_tone))
                    break
        if over:
            raise CheckFailed(f"the voice spoke over a Morse sound: {over[:3]}")
        gaps = [min(abs(b - u.end) if u.end else 9, abs(u.begin - e)) for u in voice for b, e in tones]
        self.note(f"the voice said {len(voice)} texts in {self.course.language}, "
                  f"none over the {len(tones)} tones (closest {min(gaps) * 1000:.0f} ms)")

    def keep_log(self, suffix=""):
        lines = [f"{u.who}\t{u.begin - self.begun:8.3f}\t"
                 f"{(u.end - self.begun) if u.end is not None else float('nan'):8.3f}\t{u.language}\t{u.text}"
                 for u in self.desktop.said(since=self.begun)]
        (Path(self.args.logs) / f"{self.course.name}{suffix}.log").write_text(
            "who\tbegin s\tend s\tlanguage\ttext\n" + "\n".join(lines) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--logs", required=True)
    parser.add_argument("--courses", default="russian,international")
    args = parser.parse_args()
    for tool in ("orca", "openbox", "speech-dispatcher"):
        if not shutil.which(tool):
            print(f"SKIPPED: {tool} is not installed (scripts/install-deps installs it)")
            return 77
    Path(args.logs).mkdir(parents=True, exist_ok=True)
    try:
        desktop = SpeakingDesktop(args.logs)
    except OrcaBusy as busy:
        print(f"SKIPPED: {busy}")
        return 77
    log, failed = [], False
    courses = [c for c in COURSES if c.name in args.courses.split(",")]
    try:
        for step in ("run", "with_voice"):
            if step == "with_voice":
                desktop.stop_orca()
            for course in courses:
                walk_ = Walk(args, desktop, course)
                try:
                    getattr(walk_, step)()
                except CheckFailed as failure:
                    walk_.note(f"FAILED: {failure}")
                    failed = True
                log += walk_.log
    finally:
        desktop.close()
    print("\nsummary:\n" + "\n".join(log))
    print(f"logs: {args.logs}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
