#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The practice window in each of its modes and the statistics window's page of each mode, in the
international and the German course, as a learner sees them under Xvfb: the real program, its
sound written by SDL's disk driver and decoded to answer a few items of each mode (one with a
mistake), the attempt cut short by Escape. The record then gets a history of two weeks of
attempts of every mode and of sendings, and the statistics window (Ctrl+S, Ctrl+Tab from page to
page) must describe each page's charts by what the record holds, as a screen reader reads them.
Screenshots of each window, cut to it, are kept under the names of what they show:
practice-<mode>-<language>.png, stats-practice-<mode>-<language>.png and stats-sending-<language>.png
(en, de).

    dbus-run-session -- /usr/bin/python3 tests/access/practice_screens.py --program build/zorv-mtr \\
        --data build/data --out shots/
"""

import argparse
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from disk_sound import DiskSound, morse_table  # noqa: E402
from session import CheckFailed, Desktop, Trainer, fill, read_language, record, walk, wait_for, write_record  # noqa: E402

WPM = 30  # the practice speed, fixed
DOT_MS = 1200 / WPM
MODES = ("words", "callsigns", "qso", "qtc", "text", "instant")
# course, keyboard, its settings record, language file and code page, alphabet file, short name
COURSES = (("international", 1, "CWK-international.dat", "English.lng", "cp1252", "Eng.txt", "en"),
           ("german", 2, "CWK-german.dat", "Deutsch.lng", "cp1252", "Deu.txt", "de"))
# Items answered in each mode before the screenshot.
ANSWERED = {"words": 4, "callsigns": 4, "qso": 1, "qtc": 3, "text": 2, "instant": 8}
OWN_TEXT = {"en": "The quick brown fox jumps over the lazy dog. Practice makes perfect, and a little "
                  "every day goes a long way.",
            "de": "Übung macht den Meister. Jeden Tag ein wenig, und der Klang der Zeichen wird "
                  "vertraut wie eine Sprache."}


def hear(sound, table, timeout, words):
    """The next item as heard: characters apart at a silence of two dots, words (with `words`) at
    one of five, the item ended by one of ten."""
    text, code, on, run = "", "", False, 0
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for tone in sound.blocks():
            if tone == on:
                run += 1
            else:
                if on:
                    code += "." if run < 2 * DOT_MS else "-"
                elif words and text and run >= 5 * DOT_MS and not text.endswith(" "):
                    text += " "
                on, run = tone, 1
            if not on and code and run >= 2 * DOT_MS:
                if code not in table:
                    raise CheckFailed(f"heard {code}, which is no character of the course")
                text += table[code]
                code = ""
            if not on and text.strip() and run >= 10 * DOT_MS:
                return text.strip()
        time.sleep(0.02)
    raise CheckFailed(f"no item heard within {timeout} s (so far {text!r})")


def x_window_named(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def shoot(desktop, x_window, path):
    """The window alone (no window manager: no frame)."""
    subprocess.run(["import", "-display", desktop.display, "-window", x_window, str(path)], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def with_mistake(text):
    """The copy with its last letter taken for another."""
    for i in range(len(text) - 1, -1, -1):
        if text[i].isalpha():
            return text[:i] + ("e" if text[i].lower() != "e" else "t") + text[i + 1:]
    return text + "e"


def practice_screens(desktop, args, course, short, language, audio, config):
    for mode in MODES:
        trainer = Trainer(desktop, args.program, config, args=("--course", course, "--practice", mode),
                          environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
        try:
            name = language["PracticeWindow"]
            wait_for(lambda: trainer.window("dialog", name), 20, "the practice window")
            x_window = wait_for(lambda: x_window_named(name), 10, "the practice window on the X server")
            subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True)
            if mode == "text":
                # "Open file…" by Tab from the mode box, then the file's name typed into the dialog.
                own = config / f"own-{short}.txt"
                own.write_text(OWN_TEXT[short], encoding="utf-8")
                opener = next(n for n in walk(trainer.window("dialog", name)) if n.getRoleName() == "push button"
                              and n.name.startswith(language["_open"]))
                opener.queryAction().doAction(0)
                time.sleep(1.5)
                type_text(str(own))
                desktop.key("Return")
                time.sleep(1)
                subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True)
            sound = DiskSound(audio)
            sound.skip_to_end()
            desktop.key("F5")
            for n in range(ANSWERED[mode]):
                item = hear(sound, args.table, 90, words=mode in ("qso", "qtc", "text"))
                copy = with_mistake(item) if n == 1 else item
                type_text(copy.lower())
                if mode != "instant":  # a single character answers at its key
                    desktop.key("Return")
            time.sleep(0.8)
            shoot(desktop, x_window, Path(args.out) / f"practice-{mode}-{short}.png")
            desktop.key("Escape")  # the attempt, cut short, goes to the record
            time.sleep(0.5)
        finally:
            trainer.close()


def add_history(db_file, course, seed):
    """Two weeks of attempts of every mode, getting better, a few cut short, and of sendings."""
    rng = random.Random(seed)
    db = sqlite3.connect(db_file)
    now = int(time.time() * 1000)
    day = 24 * 3600 * 1000
    letters = "abcdefghiklmnoprstuw"
    for mode in MODES:
        for n in range(12):
            when = now - (13 - n) * day - rng.randrange(3 * 3600 * 1000) - 3600 * 1000
            wpm = 18 + n + rng.randrange(3)
            items, score = [], 0
            count = {"words": 25, "callsigns": 50, "qso": 6, "qtc": 10, "text": 8, "instant": 50}[mode]
            for i in range(count):
                size = {"qso": 60, "text": 40, "qtc": 12, "instant": 1}.get(mode, 5)
                sent = "".join(rng.choice(letters) for _ in range(size))
                # Fewer mistakes from day to day: in a long item here and there, in a short one at its end.
                if size > 12:
                    copied = "".join("x" if rng.random() < 0.12 - 0.008 * n else c for c in sent)
                else:
                    wrong = rng.random() < 0.35 - 0.02 * n
                    copied = sent[:-1] + ("x" if sent[-1] != "x" else "y") if wrong else sent
                errors = sum(a != b for a, b in zip(sent, copied))
                item_wpm = wpm + (i % 3 if mode == "callsigns" else 0)
                # Each mode's rule, roughly: a call 2 × length × cpm less a share per mistake, a
                # word or a character a point, a QTC line its fields, a text its characters right.
                points = {"callsigns": 2 * (size - errors) * 5 * item_wpm, "qtc": 3 - errors,
                          "qso": size - errors, "text": size - errors}.get(mode, int(errors == 0))
                reaction = rng.randrange(180, 1400 - 60 * n) if mode == "instant" else None
                items.append((sent, copied, item_wpm, points, errors, reaction))
                score += points
            finished = n % 5 != 3
            cur = db.execute("INSERT INTO practice_attempts(when_ms, course, mode, settings, finished, score, "
                             "item_count) VALUES(?, ?, ?, ?, ?, ?, ?)",
                             (when, course, mode, f"wpm={wpm}", int(finished), score, len(items)))
            for seq, (sent, copied, item_wpm, points, errors, reaction) in enumerate(items):
                db.execute("INSERT INTO practice_items(attempt_id, seq, sent, copied, wpm, score, errors, "
                           "reaction_ms, repeated) VALUES(?, ?, ?, ?, ?, ?, ?, ?, 0)",
                           (cur.lastrowid, seq, sent, copied, item_wpm, points, errors, reaction))
    # And two weeks of sendings, faster and steadier from day to day; the columns the sending
    # window fills besides are left at nothing.
    columns = [(c[1], c[2], c[3]) for c in db.execute("PRAGMA table_info(sendings)")]
    for n in range(12):
        row = {name: (0 if kind.upper() in ("INTEGER", "REAL") else "") for name, kind, required in columns
               if required and name != "id"}
        row.update(when_ms=now - (13 - n) * day + rng.randrange(3600 * 1000), course=course,
                   decoded=rng.choice(["paris paris", "cq cq de dl1abc", "the quick brown fox", "73 es gl"]),
                   wpm=12 + 0.8 * n + rng.random() * 2, timing_error=28 - 1.6 * n + rng.random() * 5)
        db.execute(f"INSERT INTO sendings({', '.join(row)}) VALUES({', '.join('?' * len(row))})", list(row.values()))
    db.commit()
    return {mode: db.execute("SELECT count(DISTINCT a.id) FROM practice_attempts a JOIN practice_items i "
                             "ON i.attempt_id = a.id WHERE a.course = ? AND a.mode = ?", (course, mode)).fetchone()[0]
            for mode in MODES}


def stats_screens(desktop, args, course, short, language, config, attempts, report):
    trainer = Trainer(desktop, args.program, config, args=("--course", course))
    try:
        before = {id(d) for d in trainer.dialogs()}
        desktop.key("ctrl+s")
        stats = wait_for(lambda: next((d for d in trainer.dialogs() if id(d) not in before), None), 10,
                         "the statistics window")
        x_window = wait_for(lambda: x_window_named(stats.name), 10, "the statistics window on the X server")
        tabs = wait_for(lambda: [n for n in walk(stats) if n.getRoleName() == "page tab"], 10, "the pages' tabs")
        captions = [language[m] for m in ("PracticeWords", "PracticeCallsigns", "PracticeQso", "PracticeQtc",
                                          "PracticeText", "PracticeInstant")]
        if [t.name for t in tabs[1:]] != captions + [language["SendingTitle"]]:
            raise CheckFailed(f"the pages are {[t.name for t in tabs]}, expected the modes {captions} and the sending")
        for mode, caption in zip(MODES, captions):
            desktop.key("ctrl+Tab")
            told = fill(language["AttemptCount"], str(attempts[mode]))
            chart = wait_for(lambda: next((n for n in walk(stats) if (n.description or "").startswith(told)
                                           and n.queryComponent().getExtents(0).width > 0
                                           and n.getState().contains(desktop.pyatspi.STATE_SHOWING)), None),
                             10, f"the {caption} page's chart described as {told!r}")
            report.append(f"  {short} {caption}: {chart.name!r}: {chart.description!r}")
            time.sleep(0.4)
            shoot(desktop, x_window, Path(args.out) / f"stats-practice-{mode}-{short}.png")
        # The sending window's page after the practice pages.
        desktop.key("ctrl+Tab")
        told = fill(language["SendingCount"], "12")
        chart = wait_for(lambda: next((n for n in walk(stats) if (n.description or "").startswith(told)
                                       and n.getState().contains(desktop.pyatspi.STATE_SHOWING)), None),
                         10, f"the sending page's chart described as {told!r}")
        report.append(f"  {short} {language['SendingTitle']}: {chart.name!r}: {chart.description!r}")
        time.sleep(0.4)
        shoot(desktop, x_window, Path(args.out) / f"stats-sending-{short}.png")
        desktop.key("Escape")
    finally:
        trainer.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    Path(args.out).mkdir(parents=True, exist_ok=True)
    desktop = Desktop(screen="1280x1024x24")
    report, made = [], []
    try:
        for course, keyboard, settings, language_file, codec, alphabet, short in COURSES:
            config = Path(tempfile.mkdtemp(prefix=f"zorv-screens-{short}-"))
            made.append(config)
            audio = config / "sound.raw"
            write_record(config, record(10, 2, keyboard=keyboard), settings)
            (config / "zorv-mtr" / "preferences.conf").write_text(
                f"practice-wpm={WPM}\npractice-effective-wpm={WPM}\npractice-fixed-speed=1\n")
            sections, access = read_language(Path(args.data) / language_file, codec)
            texts = {}
            for line in sections.get("<Texts>", []):
                if "=" in line:
                    key, text = line.split("=", 1)
                    texts[key] = text
            language = {**access, **texts, "_open": texts["PracticeOpen"].rstrip("…")}
            args.table = morse_table(args.data, alphabet, codec)  # the course's code page
            practice_screens(desktop, args, course, short, language, audio, config)
            attempts = add_history(config / "share" / "zorv-mtr" / "record.sqlite", course, keyboard)
            stats_screens(desktop, args, course, short, language, config, attempts, report)
        print("\n".join(report))
        return 0
    except CheckFailed as failure:
        print("\n".join(report))
        print(f"FAIL: {failure}")
        return 1
    finally:
        desktop.close()
        for folder in made:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
