#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sending window keyed from the outside, in the international and the German course: Ctrl+K
opens it, a straight key on "[" keys "paris paris" through the X server (xdotool, one run of key
presses and sleeps, so the X server stamps each edge), with dashes a little long and the gaps
between letters short, as a learner's fist has them; the decoded text is read back through the
accessibility tree and the window, its fist chart and its sentences, is kept as a screenshot
(sending-fist-en.png, sending-fist-de.png).

    dbus-run-session -- /usr/bin/python3 tests/access/sending_shots.py --program build/zorv-mtr --data build/data --out shots/
"""

import argparse
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from session import CheckFailed, Desktop, Trainer, read_language, wait_for, walk  # noqa: E402

CODES = {"a": ".-", "c": "-.-.", "d": "-..", "e": ".", "i": "..", "p": ".--.", "q": "--.-", "r": ".-.", "s": "..."}
COURSES = (("international", "English.lng", "en"), ("german", "Deutsch.lng", "de"))


def keying(text, wpm=15, dash=3.4, char_gap=2.4, word_gap=7):
    """xdotool's arguments that key the text on "[" as a straight key: a unit at `wpm`, dashes and
    the gaps between letters and words in units as given (the ideal: 3, 3 and 7)."""
    unit = 1.2 / wpm
    args = []
    for w, word in enumerate(text.split()):
        if w:
            args += ["sleep", f"{word_gap * unit:.3f}"]
        for c, char in enumerate(word):
            if c:
                args += ["sleep", f"{char_gap * unit:.3f}"]
            for e, element in enumerate(CODES[char]):
                if e:
                    args += ["sleep", f"{unit:.3f}"]
                length = unit if element == "." else dash * unit
                args += ["keydown", "--delay", "0", "bracketleft", "sleep", f"{length:.3f}",
                         "keyup", "--delay", "0", "bracketleft"]
    return args


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True, help="a folder for the screenshots")
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    desktop = Desktop(screen="1024x900x24")
    failed = []
    try:
        for course, language, tag in COURSES:
            _, access = read_language(Path(args.data) / language, "cp1252")
            config = Path(tempfile.mkdtemp(prefix="zorv-sending-"))
            (config / "zorv-mtr").mkdir(parents=True, exist_ok=True)
            (config / "zorv-mtr" / "preferences.conf").write_text("sending-keyer=straight\nsending-keys=brackets\n")
            trainer = Trainer(desktop, args.program, config, ["--course", course])
            try:
                desktop.key("ctrl+k")
                window = wait_for(lambda: trainer.window("dialog", access["SendingWindow"]), 10, "the sending window")
                x_window = wait_for(lambda: (subprocess.run(
                    ["xdotool", "search", "--onlyvisible", "--pid", str(trainer.proc.pid)],
                    capture_output=True, text=True).stdout.split() or [None])[-1], 5, "its X window")
                subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True)
                time.sleep(0.3)
                subprocess.run(["xdotool", *keying("paris paris")], check=True)
                decoded = next(n for n in walk(window) if n.name == access["SendingText"])
                wait_for(lambda: decoded.queryText().getText(0, -1).strip() == "paris paris", 5,
                         "the text decoded")
                time.sleep(0.5)
                shot = out / f"sending-fist-{tag}.png"
                subprocess.run(["import", "-display", desktop.display, "-window", x_window, str(shot)], check=True)
                print(f"{course}: decoded \"paris paris\", {shot}")
            except CheckFailed as e:
                text = decoded.queryText().getText(0, -1) if "decoded" in locals() else ""
                failed.append(f"{course}: {e} (decoded: {text!r})")
            finally:
                trainer.close()
    finally:
        desktop.close()
    for line in failed:
        print("FAILED", line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
