# SPDX-License-Identifier: GPL-3.0-or-later
"""What the trainer plays, as the checks hear it: SDL's disk driver writes the device's stream to a
file (16-bit signed mono at 44100 Hz), read here a millisecond at a time as tone or silence, and
the table of a course's Morse codes to decode it with.

    sound = DiskSound(path)     sound.blocks() -> [True, False, ...], the milliseconds written since
                                the last call; sound.skip_to_end() forgets what is there now;
                                sound.next_code(dot_ms, timeout) -> "-.-", the next character heard
    morse_table(data, "Eng.txt", "cp1252") -> {code: character} of the alphabet file, the digits
                                and the signs ("@" for KA, "§" for SK)
"""

import argparse
import array
import time
from pathlib import Path

from session import CheckFailed

RATE = 44100  # the device's stream: 16-bit signed mono
BLOCK = RATE // 1000  # one millisecond
LOUD = 3000  # a millisecond whose peak passes this is tone

DIGITS = "1234567890"
DIGIT_CODES = [".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.", "-----"]
SIGNS = ".,?/+=@§"
SIGN_CODES = [".-.-.-", "--..--", "..--..", "-..-.", ".-.-.", "-...-", "-.-.-", "...-.-"]


def morse_table(data, alphabet, codec):
    """Code -> character of a course: its alphabet file (a letter and its code a line, in the
    file's code page), then the built-in digits and signs."""
    table = {}
    for line in (Path(data) / alphabet).read_bytes().decode(codec).split("\r\n"):
        if len(line) >= 2:
            table[line[1:]] = line[0]
    table.update(zip(DIGIT_CODES, DIGITS))
    table.update(zip(SIGN_CODES, SIGNS))
    return table


class DiskSound:
    """The disk driver's file, read on from where the last read ended."""

    def __init__(self, path):
        self.path = Path(path)
        self.offset = 0

    def skip_to_end(self):
        self.offset = self.path.stat().st_size if self.path.exists() else 0
        self.offset -= self.offset % 2

    def blocks(self):
        """The whole milliseconds written since the last call: True where a tone sounds."""
        if not self.path.exists():
            return []
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            data = f.read()
        whole = len(data) // (2 * BLOCK) * (2 * BLOCK)
        self.offset += whole
        samples = array.array("h", data[:whole])
        return [max(abs(s) for s in samples[i:i + BLOCK]) > LOUD for i in range(0, len(samples), BLOCK)]

    def next_code(self, dot_ms, timeout):
        """The code of the next character heard: its tones, ended by a silence of four dots."""
        code, run, on = "", 0, False
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for tone in self.blocks():
                if tone == on:
                    run += 1
                    continue
                if on:
                    code += "." if run < 2 * dot_ms else "-"
                on, run = tone, 1
            if code and not on and run >= 4 * dot_ms:
                return code
            time.sleep(0.02)
        raise CheckFailed(f"no character heard within {timeout} s (so far {code!r})")


def check_arguments(doc):
    """The arguments every outside check takes: the program, its content folder and, where it keeps
    them, a folder for screenshots."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    if args.screenshots:
        Path(args.screenshots).mkdir(parents=True, exist_ok=True)
    return args
