#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Callsigns from the outside: `zorv-mtr --course international --practice callsigns` under Xvfb,
its sound written by SDL's disk driver. The check learns each call only by decoding the Morse of
that sound, types it back by keys alone (the fourth one with its last character wrong), and then
reads the practice window's results table through the accessibility tree, as a screen reader does:
it must show the calls heard, the copies typed and their scores, and the answer record must hold
the attempt, cut short by Escape, call by call. (The screenshots of the practice window are made by
practice_screens.py.)

    dbus-run-session -- /usr/bin/python3 tests/access/practice_calls.py --program build/zorv-mtr --data build/data
"""

import sqlite3
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from disk_sound import DIGIT_CODES, SIGN_CODES, SIGNS, DiskSound, check_arguments  # noqa: E402,F401
from disk_sound import morse_table as course_table  # noqa: E402
from session import CheckFailed, Desktop, Trainer, read_language, record, walk, wait_for, write_record  # noqa: E402

WPM = 30
DOT_MS = 1200 / WPM
CALLS = 5


def morse_table(data):
    """Code -> character of the international course: its alphabet file, the digits and signs."""
    return course_table(data, "Eng.txt", "cp1252")


class Ear(DiskSound):
    """Decodes the Morse the trainer writes to the disk driver's file, a millisecond at a time: an
    element is a run of tone, a character ends at a silence of two dots, a call at one of ten (dots
    of `dot_ms`, the practice speed's by default)."""

    def __init__(self, path, table, dot_ms=DOT_MS):
        super().__init__(path)
        self.table = table
        self.dot_ms = dot_ms

    tones = DiskSound.blocks  # the milliseconds since the last call: True where a tone sounds

    def next_call(self, timeout):
        text, code, on, run = "", "", False, 0
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for tone in self.tones():
                if tone == on:
                    run += 1
                else:
                    if on:
                        code += "." if run < 2 * self.dot_ms else "-"
                    on, run = tone, 1
                if not on and code and run >= 2 * self.dot_ms:
                    if code not in self.table:
                        raise CheckFailed(f"heard {code}, which is no character of the course")
                    text += self.table[code]
                    code = ""
                if not on and text and run >= 10 * self.dot_ms:
                    return text
            time.sleep(0.02)
        raise CheckFailed(f"no call heard within {timeout} s (so far {text!r})")


def key_names(text):
    return ["slash" if c == "/" else c for c in text.lower()]


def main():
    args = check_arguments(__doc__)
    _, access = read_language(Path(args.data) / "English.lng", "cp1252")
    config = Path(tempfile.mkdtemp(prefix="zorv-practice-"))
    audio = config / "sound.raw"
    write_record(config, record(1, 1, keyboard=1), "CWK-international.dat")
    (config / "zorv-mtr" / "preferences.conf").write_text(
        f"practice-wpm={WPM}\npractice-effective-wpm={WPM}\npractice-fixed-speed=0\n")
    desktop = Desktop()
    heard, typed = [], []
    try:
        trainer = Trainer(desktop, args.program, config, args=("--course", "international", "--practice", "callsigns"),
                          environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
        dialog = wait_for(lambda: trainer.window("dialog", access["PracticeWindow"]), 20, "the practice window")
        import subprocess
        x_window = wait_for(lambda: (subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                                     "^" + access["PracticeWindow"] + "$"],
                                                    capture_output=True, text=True).stdout.split() or [None])[0],
                            10, "the practice window on the X server")
        subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True)
        ear = Ear(audio, morse_table(args.data))
        ear.skip_to_end()
        desktop.key("F5")
        for n in range(CALLS):
            call = ear.next_call(30)
            heard.append(call.upper())
            copy = call if n != 3 else call[:-1] + ("e" if call[-1] != "e" else "t")
            typed.append(copy.upper())
            desktop.key(*key_names(copy), "Return")
        table = next(n for n in walk(dialog) if n.getRoleName() == "table")
        cells = table.queryTable()
        wait_for(lambda: cells.nRows >= CALLS, 10, f"{CALLS} rows in the results table")
        shown = [[cells.getAccessibleAt(r, c).name for c in range(5)] for r in range(cells.nRows)]
        for n, row in enumerate(shown):
            wpm = int(row[3])
            errors = 0 if n != 3 else 1
            points = 2 * (len(heard[n]) - errors) * 5 * wpm
            expected = [heard[n], typed[n], None, str(wpm), str(points)]
            if [row[0], row[1], row[3], row[4]] != [e for i, e in enumerate(expected) if i != 2]:
                raise CheckFailed(f"row {n + 1} shows {row}, heard {heard[n]}, typed {typed[n]}, {points} points")
        desktop.key("Escape")  # the attempt, cut short, goes to the record
        time.sleep(0.5)
        trainer.close()
        db = sqlite3.connect(config / "share" / "zorv-mtr" / "record.sqlite")
        attempts = db.execute("SELECT id, mode, finished, item_count FROM practice_attempts").fetchall()
        if len(attempts) != 1 or attempts[0][1:] != ("callsigns", 0, CALLS):
            raise CheckFailed(f"the record holds the attempts {attempts}")
        items = db.execute("SELECT sent, copied, score FROM practice_items ORDER BY seq").fetchall()
        if [(s.upper(), c.upper()) for s, c, _ in items] != list(zip(heard, typed)):
            raise CheckFailed(f"the record holds {items}, heard {heard}, typed {typed}")
        print(f"heard {heard}, typed {typed}; the table and the record agree")
        return 0
    except CheckFailed as failure:
        print(f"FAIL: {failure}; heard {heard}")
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
