#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's own voice ("Speak the results") through Qt's real speech-dispatcher engine, with
speech-dispatcher's generic output module writing what it would say to a log (screen_reader.py):

  kept       the item, turned on, is on again after a restart (the 7-byte record untouched)
  no voice   with no speech-dispatcher to answer, the item unchecks itself and a message says so
  hanging    with a voice that never finishes a text, a drill goes on: each text is cut after a
             short bound, and the next character comes

    dbus-run-session -- /usr/bin/python3 tests/access/voice_check.py --program build/zorv-mtr \\
        --data build/data --logs build/voice
"""

import argparse
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from orca_lesson import COURSES, Stream  # noqa: E402
from screen_reader import SpeakingDesktop  # noqa: E402
from session import CheckFailed, Trainer, read_language, read_record, record, wait_for, walk, write_record  # noqa: E402

RUSSIAN = COURSES[0]


class Checks:
    def __init__(self, args):
        self.args = args
        sections, self.access = read_language(Path(args.data) / RUSSIAN.language_file, RUSSIAN.codec)
        self.log = []

    def start(self, desktop, config, environment=None):
        env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(Path(config) / "sound.raw")}
        env.update(environment or {})
        self.close_trainer()
        self.current = Trainer(desktop, self.args.program, config, environment=env)
        return self.current

    def close_trainer(self):
        if getattr(self, "current", None):
            self.current.close()
            self.current = None

    def item(self, trainer):
        for n in walk(trainer.frame):
            try:
                if "menu item" in n.getRoleName() and n.name == self.access["SpeakResults"]:
                    return n
            except Exception:
                continue
        raise CheckFailed("no menu item \"Speak the results\"")

    def checked(self, node):
        import pyatspi
        return node.getState().contains(pyatspi.STATE_CHECKED)

    def turn_on(self, trainer):
        item = self.item(trainer)
        try:
            item.queryAction().doAction(0)
        except Exception:
            pass  # the action is taken; only its reply is late
        return item

    def kept(self, desktop):
        config = tempfile.mkdtemp(prefix="zorv-voice-")
        write_record(config, record(1, 2, keyboard=3))
        try:
            trainer = self.start(desktop, config)
            if self.checked(self.item(trainer)):
                raise CheckFailed("the voice is on at a first start")
            since = time.monotonic()
            item = self.turn_on(trainer)
            wait_for(lambda: self.checked(item), 10, "the item checked")
            said = desktop.wait_said(lambda t: self.access["SpeakResults"] in t, 10, "the voice saying its item",
                                     who="voice", since=since)
            if said.language != "ru":
                raise CheckFailed(f"the voice speaks {said.language}, not Russian")
            trainer.refocus()
            desktop.key("ctrl+q")
            wait_for(lambda: trainer.proc.poll() is not None, 10, "the trainer ended")
            prefs = Path(config) / "zorv-mtr" / "preferences.conf"
            if "speak-results=1" not in prefs.read_text():
                raise CheckFailed(f"the preferences file holds {prefs.read_text()!r}")
            if len(read_record(config)) != 7:
                raise CheckFailed("the settings record is no longer 7 bytes")
            trainer = self.start(desktop, config)
            if not self.checked(self.item(trainer)):
                raise CheckFailed("the voice is off after a restart")
            trainer.close()
            self.log.append(f"kept: on after a restart; the voice said {said.text!r} in {said.language}")
        finally:
            self.close_trainer()
            shutil.rmtree(config, ignore_errors=True)

    def no_voice(self, desktop):
        config = tempfile.mkdtemp(prefix="zorv-voice-")
        write_record(config, record(1, 2, keyboard=3))
        try:
            # speech-dispatcher is asked for at an address where none answers (and none is started).
            trainer = self.start(desktop, config, {"SPEECHD_ADDRESS": f"unix_socket:{config}/no-speechd"})
            t = time.monotonic()
            item = self.turn_on(trainer)
            alert = wait_for(lambda: trainer.window("alert"), 15, "the message that no voice answers")
            text = " ".join(n.name for n in walk(alert) if n.getRoleName() == "label")
            if self.access["NoVoice"] not in text:
                raise CheckFailed(f"the message says {text!r}")
            if self.checked(item):
                raise CheckFailed("the item stays checked without a voice")
            self.log.append(f"no voice: the message after {time.monotonic() - t:.1f} s, the item unchecked")
            trainer.close()
        finally:
            self.close_trainer()
            shutil.rmtree(config, ignore_errors=True)

    def hanging(self, desktop):
        desktop.restart_speech(voice_hangs=True)
        config = tempfile.mkdtemp(prefix="zorv-voice-")
        write_record(config, record(1, 2, speed=200, keyboard=3))
        try:
            trainer = self.start(desktop, config)
            item = self.turn_on(trainer)
            wait_for(lambda: self.checked(item), 10, "the item checked")
            trainer.refocus()
            stream = Stream(Path(config) / "sound.raw")
            from orca_lesson import Walk
            table = Walk(self.args, desktop, RUSSIAN).table  # the course's Morse
            dot_ms = 66120 / 200 * 1000 / 11025
            time.sleep(3)  # the item's own text is cut meanwhile
            stream.skip_to_end()
            desktop.key("F5")
            waits, answered = [], None
            for _ in range(6):
                code = stream.next_code(dot_ms, 30)
                if answered is not None:
                    waits.append(time.monotonic() - answered)  # from the answer to the next character
                char = table.get(code)
                if char is None:
                    raise CheckFailed(f"heard {code}, which is no character of the course")
                time.sleep(0.15)
                desktop.key(RUSSIAN.key_of(char))
                answered = time.monotonic()
            stream.stop = True
            said = desktop.said("voice")
            cut = [u for u in said if u.end is None]
            if not cut:
                raise CheckFailed(f"the hanging voice was never cut: {said}")
            self.log.append(f"hanging: {len(cut)} texts cut; the next character came "
                            f"{min(waits):.1f}-{max(waits):.1f} s after an answer")
            if max(waits) > 6:
                raise CheckFailed(f"a drill waited {max(waits):.1f} s on a voice that never finishes")
            trainer.close()
        finally:
            self.close_trainer()
            shutil.rmtree(config, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--logs", required=True)
    args = parser.parse_args()
    if not shutil.which("speech-dispatcher"):
        print("SKIPPED: speech-dispatcher is not installed (scripts/install-deps installs it)")
        return 77
    checks = Checks(args)
    failed = False
    # One desktop for the three: the accessibility bus is the process's for good once it is asked.
    desktop = SpeakingDesktop(args.logs, orca=False)
    try:
        for check in (checks.kept, checks.no_voice, checks.hanging):
            try:
                check(desktop)
            except CheckFailed as failure:
                checks.log.append(f"{check.__name__}: FAILED: {failure}")
                failed = True
    finally:
        desktop.close()
    print("\n".join(checks.log))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
