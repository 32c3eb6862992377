#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Instant recognition's spoken answer from the outside: `zorv-mtr --course international
--practice instant` under Xvfb with the answer said after 800 ms, its sound written by SDL's disk
driver, nobody typing:

  recording  the course's recording of the character heard (decoded from the Morse of the file)
             is in the file, sample for sample as the recording converted, starting 800 ms after
             the last element's fall; the next character follows half a second after it; the
             results table shows the first character missed
  voice      with a content folder that has no recordings, the program's voice says the character
             through speech-dispatcher (its generic module writing to a log, screen_reader.py),
             in English, after the silence and never over a tone, and the next character comes
             after the voice

    dbus-run-session -- /usr/bin/python3 tests/access/practice_voice.py --program build/zorv-mtr \\
        --data build/data --logs build/practice-voice
"""

import argparse
import array
import math
import shutil
import subprocess
import sys
import tempfile
import time
import wave
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from orca_lesson import Stream  # noqa: E402
from practice_calls import morse_table  # noqa: E402
from screen_reader import SpeakingDesktop  # noqa: E402
from session import CheckFailed, Trainer, read_language, record, wait_for, walk, write_record  # noqa: E402

RATE = 44100  # the device's stream: 16-bit signed mono
MS = RATE // 1000  # samples scanned as one millisecond
PER_MS = RATE / 1000  # samples in a millisecond, for the measured times
WPM = 30
DOT = 1200 / WPM * PER_MS  # samples
SILENCE_MS = 800
AFTER_ANSWER_MS = 500
DEVICE_GAIN = 0.75  # every sound at the device: 3/4 of full scale
LOUD = 3000
NAMES = {".": "dot", "/": "slash", "?": "question", "@": "ka", "§": "sk"}
SPOKEN = {"@": "KA", "§": "SK"}  # the procedure signs are said by name


def samples(path):
    data = Path(path).read_bytes() if Path(path).exists() else b""
    return array.array("h", data[:len(data) // 2 * 2])


def first_loud(s, start, level=LOUD):
    for i in range(max(start, 0), len(s)):
        if abs(s[i]) > level:
            return i
    return None


def first_item(s, table):
    """The first character keyed in the stream, and the sample after its last element's fall."""
    start = first_loud(s, 0)
    if start is None:
        raise CheckFailed("no Morse in the sound file")
    code, i, on, run, last_loud = "", start, True, 0, start
    while i + MS <= len(s):
        tone = max(abs(v) for v in s[i:i + MS]) > LOUD
        if tone == on:
            run += MS
        else:
            if on:
                code += "." if run < 2 * DOT else "-"
            on, run = tone, MS
        if tone:
            last_loud = i
        elif run > 200 * PER_MS:
            break
        i += MS
    if code not in table:
        raise CheckFailed(f"heard {code!r}, which is no character of the course")
    # The fall ends where the tone falls silent, to the sample.
    tail = range(last_loud, min(last_loud + 20 * MS, len(s)))
    end = max((i for i in tail if abs(s[i]) >= 40), default=last_loud) + 1
    return table[code], end


def recording_samples(path):
    """The recording as the practice window plays it: its samples at 44100 Hz by linear
    interpolation, then at the device's gain."""
    with wave.open(str(path)) as w:
        rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
        raw = w.readframes(w.getnframes())
    if width != 1 or channels != 1:
        raise CheckFailed(f"{path} is not the 8-bit mono recording this check expects")
    src = [(b - 128) / 128.0 for b in raw]
    step = rate / RATE
    frames = int(len(src) / step)
    out = []
    for i in range(frames):
        x = i * step
        left = int(x)
        a = src[left]
        b = src[left + 1] if left + 1 < len(src) else a
        out.append((a + (b - a) * (x - left)) * DEVICE_GAIN * 32768.0)
    return out


def correlation(s, at, expected):
    n = len(expected)
    part = s[at:at + n]
    if len(part) < n:
        return 0.0
    dot = sum(p * e for p, e in zip(part, expected))
    norm = math.sqrt(sum(p * p for p in part) * sum(e * e for e in expected))
    return dot / norm if norm else 0.0


def prepare(config, preferences):
    write_record(config, record(1, 1, keyboard=1), "CWK-international.dat")
    (config / "zorv-mtr" / "preferences.conf").write_text(preferences)


PREFERENCES = (f"practice-mode=instant\npractice-wpm={WPM}\npractice-effective-wpm={WPM}\n"
               f"practice-speak-answer=1\npractice-answer-silence-ms={SILENCE_MS}\npractice-items-instant=10\n")


def start_practice(desktop, program, config, audio, title):
    trainer = Trainer(desktop, program, config, args=("--course", "international", "--practice", "instant"),
                      environment={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(audio)})
    dialog = wait_for(lambda: trainer.window("dialog", title), 20, "the practice window")
    x_window = wait_for(lambda: (subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                                                capture_output=True, text=True).stdout.split() or [None])[0],
                        10, "the practice window on the X server")
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True)
    desktop.key("F5")
    return trainer, dialog


def check_recording(desktop, args, access, table):
    config = Path(tempfile.mkdtemp(prefix="zorv-practice-voice-"))
    audio = config / "sound.raw"
    try:
        prepare(config, PREFERENCES)
        trainer, dialog = start_practice(desktop, args.program, config, audio, access["PracticeWindow"])
        try:
            # The first character, its answer and the next character, with room to spare.
            time.sleep(1.0)
            wait_for(lambda: first_loud(samples(audio), 0) is not None, 20, "the first character")
            time.sleep(4.0)
            s = samples(audio)
            char, heard_end = first_item(s, table)
            name = NAMES.get(char, char)
            expected = recording_samples(Path(args.data) / "en" / f"{name}.wav")
            # Where the recording starts in the file: its first clear sound against the file's.
            lead = next(i for i, v in enumerate(expected) if abs(v) > LOUD)
            found = first_loud(s, heard_end + 1)
            if found is None:
                raise CheckFailed(f"nothing after {char!r}")
            at = max((found - lead + d for d in range(-3, 4)), key=lambda a: correlation(s, a, expected))
            match = correlation(s, at, expected)
            if match < 0.99:
                raise CheckFailed(f"what follows {char!r} is not its recording (correlation {match:.3f})")
            silence_ms = (at - heard_end) / PER_MS
            if abs(silence_ms - SILENCE_MS) > 1.5:
                raise CheckFailed(f"the recording of {char!r} starts {silence_ms:.2f} ms after the end as heard")
            recording_end = at + len(expected)
            after = first_loud(s, recording_end)
            if after is None:
                raise CheckFailed("no next character after the recording")
            gap_ms = (after - recording_end) / PER_MS
            if not AFTER_ANSWER_MS - 1 <= gap_ms <= AFTER_ANSWER_MS + 5:
                raise CheckFailed(f"the next character comes {gap_ms:.1f} ms after the recording")
            table_node = next(n for n in walk(dialog) if n.getRoleName() == "table")
            cells = table_node.queryTable()
            wait_for(lambda: cells.nRows >= 1, 10, "the missed character in the results table")
            row = [cells.getAccessibleAt(0, c).name for c in range(5)]
            if row[0] != char.upper() or row[1] != "" or row[4] != "0":
                raise CheckFailed(f"the results table shows {row} for {char!r} missed")
            print(f"recording: {char!r} said {silence_ms:.2f} ms after its end as heard (correlation {match:.4f}), "
                  f"the next character {gap_ms:.1f} ms after it; the table shows {row}")
        finally:
            trainer.close()
    finally:
        shutil.rmtree(config, ignore_errors=True)


def check_voice(desktop, args, access, table):
    # The program beside a content folder without the English recordings.
    place = Path(tempfile.mkdtemp(prefix="zorv-practice-voice-bin-"))
    config = place / "config"
    audio = config / "sound.raw"
    try:
        shutil.copy2(args.program, place / "zorv-mtr")
        shutil.copytree(args.data, place / "data")
        shutil.rmtree(place / "data" / "en")
        config.mkdir()
        prepare(config, PREFERENCES)
        stream = Stream(audio)
        since = time.monotonic()
        trainer, dialog = start_practice(desktop, str(place / "zorv-mtr"), config, audio, access["PracticeWindow"])
        try:
            said = wait_for(lambda: next((u for u in desktop.said("voice", since) if u.end is not None), None), 30,
                            "the voice's answer")
            wait_for(lambda: any(b > said.end for b, _ in stream.tones()), 10, "the next character after the voice")
            stream.stop = True
            s = samples(audio)
            char, heard_end = first_item(s, table)
            if said.text != SPOKEN.get(char, char.upper()) or said.language != "en":
                raise CheckFailed(f"the voice said {said}, the character was {char!r}")
            heard_at = stream.time_of(2 * heard_end)
            # The disk driver's file is written a block at a time: its moments are known to some 50 ms.
            if said.begin < heard_at + SILENCE_MS / 1000 - 0.1:
                raise CheckFailed(f"the voice began {said.begin - heard_at:.3f} s after the end as heard")
            over = [t for t in stream.tones() if t[0] < said.end and t[1] > said.begin]
            if over:
                raise CheckFailed(f"the voice {said} spoke over the tones {over}")
            nxt = min(b for b, _ in stream.tones() if b > said.end)
            print(f"voice: {said.text!r} [{said.language}] began {said.begin - heard_at:.3f} s after the end as heard, "
                  f"over no tone; the next character {nxt - said.end:.3f} s after it")
        finally:
            stream.stop = True
            trainer.close()
    finally:
        shutil.rmtree(place, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--logs", required=True)
    args = parser.parse_args()
    if not shutil.which("speech-dispatcher"):
        print("SKIPPED: speech-dispatcher is not installed (scripts/install-deps installs it)")
        return 77
    _, access = read_language(Path(args.data) / "English.lng", "cp1252")
    table = morse_table(args.data)
    desktop = SpeakingDesktop(args.logs, orca=False)
    failed = False
    try:
        for check in (check_recording, check_voice):
            try:
                check(desktop, args, access, table)
            except CheckFailed as failure:
                print(f"{check.__name__}: FAILED: {failure}")
                failed = True
    finally:
        desktop.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
