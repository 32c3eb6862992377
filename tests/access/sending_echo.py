#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sending window's echo from the outside: `zorv-mtr --course international` under Xvfb with a
window manager, Orca and speech-dispatcher writing what they would say to a log (screen_reader.py),
its sound written by SDL's disk driver, "Speak the results" and the echo of a character kept in the
learner's preferences. Ctrl+K opens the sending window and F5 asks for a character: the check
learns it only by decoding the Morse of that sound, keys it back on the paddles ("[" and "]",
pressed with xdotool as a hand presses them), and then waits for Orca and the program's voice to
say the results; the second character is keyed wrong. The answer record must hold both sendings
with what was asked.

    dbus-run-session -- /usr/bin/python3 tests/access/sending_echo.py --program build/zorv-mtr --data build/data \
        --logs build/sending
"""

import argparse
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from practice_calls import Ear, morse_table  # noqa: E402
from screen_reader import OrcaBusy, SpeakingDesktop  # noqa: E402
from session import CheckFailed, Trainer, read_language, record, wait_for, walk, write_record  # noqa: E402

WPM = 15
DOT_MS = 1200 / WPM
SIDE_TONE_LATER_S = 12


def key_back(code):
    """The character's elements on the paddles of an iambic keyer: each paddle pressed briefly at
    the moment its element is due, in one xdotool run so that the moments hold."""
    command = ["xdotool"]
    for element in code:
        paddle = "bracketright" if element == "-" else "bracketleft"
        units = 3 if element == "-" else 1
        command += ["keydown", paddle, "sleep", "0.03", "keyup", paddle,
                    "sleep", f"{((units + 1) * DOT_MS + 10) / 1000 - 0.03:.3f}"]
    subprocess.run(command, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--logs", required=True)
    args = parser.parse_args()
    for tool in ("orca", "openbox", "speech-dispatcher"):
        if not shutil.which(tool):
            print(f"SKIPPED: {tool} is not installed (scripts/install-deps installs it)")
            return 77
    Path(args.logs).mkdir(parents=True, exist_ok=True)
    _, access = read_language(Path(args.data) / "English.lng", "cp1252")
    table = morse_table(args.data)
    codes = {c: code for code, c in table.items()}
    config = Path(tempfile.mkdtemp(prefix="zorv-sending-"))
    audio = config / "sound.raw"
    write_record(config, record(1, 1, keyboard=1), "CWK-international.dat")
    try:
        desktop = SpeakingDesktop(args.logs)
    except OrcaBusy as busy:
        print(f"SKIPPED: {busy}")
        return 77
    heard, sent = [], []

    def echo(trainer, dialog, ear, n, who):
        """One character asked, heard, keyed back (right at n = 0, wrong after) and its results
        said by `who`: Orca, or the program's voice."""
        ear.offset = audio.stat().st_size // 2 * 2 if audio.exists() else 0
        since = time.monotonic()
        desktop.key("F5")
        char = ear.next_call(20)
        if len(char) != 1:
            raise CheckFailed(f"heard {char!r} for one character")
        heard.append(char)
        answer = char if n == 0 else ("e" if char != "e" else "t")
        sent.append(answer)
        time.sleep(0.3)  # the sound has ended: keys pressed while it plays are not taken
        key_back(codes[answer])
        keyed = time.monotonic()
        if n == 0:
            expected = f"Right: {char.upper()}. Score 100 of 100."
        else:
            expected = f"You sent {answer.upper()} for {char.upper()}: 0 of 1 characters right"
        try:
            said = desktop.wait_said(lambda t: expected in t, 15, f"{who} saying {expected!r}", who=who, since=since)
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}; said {[(round(u.begin - since, 2), u.who, u.text) for u in desktop.said(since=since)]}")
        if who == "voice" and said.begin < keyed:
            raise CheckFailed(f"the voice began before the keying ended: {said}")
        if not any(node.getRoleName() == "label" and node.name.startswith(expected) for node in walk(dialog)):
            raise CheckFailed(f"the window does not show {expected!r}")
        print(f"heard {char}, keyed {answer}; {who}: {said.text!r}")

    def open_sending(speak):
        (config / "zorv-mtr" / "preferences.conf").write_text(
            f"speak-results={int(speak)}\nsending-exercise=echo-character\nsending-keyer=iambic-b\n"
            f"sending-keys=brackets\nsending-wpm={WPM}\n")
        trainer = Trainer(desktop, args.program, config, args=("--course", "international"),
                          environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
        # The side tone has an SDL device of its own, which the disk driver writes into the same file
        # from its start, faster than the channel (48000 Hz against 44100): opened this long after
        # the channel, it reaches the channel's place in the file only minutes later, and until then
        # the file's end is the channel's sound.
        time.sleep(SIDE_TONE_LATER_S)
        desktop.key("ctrl+k")
        dialog = wait_for(lambda: trainer.window("dialog", access["SendingWindow"]), 20, "the sending window")
        wait_for(lambda: (trainer.focused() is not None and trainer.focused().name == access["SendingPad"]), 10,
                 "the keying area with the focus")
        return trainer, dialog, Ear(audio, table, DOT_MS)

    try:
        begun = time.monotonic()
        # Orca first, with the program's voice off: the two would cut each other off.
        trainer, dialog, ear = open_sending(False)
        for n in range(2):
            echo(trainer, dialog, ear, n, "orca")
        trainer.close()
        desktop.stop_orca()
        trainer, dialog, ear = open_sending(True)
        echo(trainer, dialog, ear, 0, "voice")
        trainer.close()
        db = sqlite3.connect(config / "share" / "zorv-mtr" / "record.sqlite")
        rows = db.execute("SELECT exercise, asked, decoded, score FROM sendings ORDER BY id").fetchall()
        expected_rows = [("echo-character", h, s, 100 if h == s else 0) for h, s in zip(heard, sent)]
        if rows != expected_rows:
            raise CheckFailed(f"the record holds {rows}, not {expected_rows}")
        lines = [f"{u.who}\t{u.begin - begun:8.3f}\t{u.text}" for u in desktop.said(since=begun)]
        (Path(args.logs) / "sending-echo.log").write_text("who\tbegin s\ttext\n" + "\n".join(lines) + "\n",
                                                          encoding="utf-8")
        print("the record holds the three sendings with what was asked")
        return 0
    except CheckFailed as failure:
        print(f"FAIL: {failure}; heard {heard}, keyed {sent}")
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
