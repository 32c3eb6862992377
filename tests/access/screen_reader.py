# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop with a screen reader: the Xvfb and accessibility bus of session.Desktop, a window
manager (openbox), speech-dispatcher on a socket of its own, and Orca, Debian's screen reader,
speaking through it. Speech-dispatcher's generic output module does not sound: it writes what it
would say to a log, one line per text, with the moment it began and ended on the monotonic
clock, the language it was asked for and who asked (Orca, or the program's own voice).

Run inside `dbus-run-session`, with Debian's /usr/bin/python3.
"""

import os
import shutil
import subprocess
import time
from pathlib import Path

from session import CheckFailed, Desktop, wait_for

# What the generic module runs for each text: one line when it begins, one when it ends. The
# sleep stands for the time a voice takes (some fifteen characters a second), so a text said
# while a sound plays shows as an overlap of the two.
SAY_TO_LOG = r"""#!/bin/sh
# $1 who, $2 language, $3 the log, $4 seconds per character; the text on standard input
text=$(cat)
now() { python3 -S -E -c 'import time; print(f"{time.monotonic():.3f}")'; }
begin=$(now)
printf '%s\t%s\t%s\t%s\n' "$1" "$begin" "$2" "$(printf '%s' "$text" | tr '\n\t\r' '   ')" >> "$3.begun"
chars=$(printf '%s' "$text" | wc -m)
# A voice that hangs (seconds per character -1) never ends its text.
sleep "$(python3 -S -E -c "print(600 if $4 < 0 else min(8.0, 0.2 + $4 * $chars))")"
end=$(now)
# one line a text: who, begin, end, language, text
printf '%s\t%s\t%s\n' "$1" "$begin" "$end" >> "$3.ended"
"""

LANGUAGES = ["en", "de", "ru", "tr"]


def module_conf(helper, who, log, per_char):
    lines = [
        # The text goes through standard input: no quoting of it can change the command.
        f'GenericExecuteSynth "printf %s \\\'$DATA\\\' | {helper} {who} $LANGUAGE {log} {per_char}"',
        'GenericMaxChunkLength 100000',
        # One text, one run of the command: no delimiter that a text holds (an empty one is the default).
        'GenericDelimiters "`"',
        'GenericPunctNone ""', 'GenericPunctSome ""', 'GenericPunctMost ""',
        'GenericStripPunctChars ""',
    ]
    for lang in LANGUAGES:
        lines.append(f'GenericLanguage "{lang}" "{lang}" "utf-8"')
        lines.append(f'AddVoice "{lang}" "MALE1" "{lang}"')
    lines.append('DefaultVoice "en"')
    return "\n".join(lines) + "\n"


class OrcaBusy(Exception):
    """Orca cannot start here now: the check is skipped, with the reason."""


class Utterance:
    """One text as the output module was given it: who, when it began and (unless it was cut off
    first) when it ended, in which language."""

    def __init__(self, who, begin, end, language, text):
        self.who, self.begin, self.end, self.language, self.text = who, begin, end, language, text

    def __repr__(self):
        end = f"{self.end:.3f}" if self.end is not None else "cut"
        return f"{self.who} {self.begin:.3f}-{end} [{self.language}] {self.text!r}"


class SpeakingDesktop(Desktop):
    """Desktop + openbox + speech-dispatcher logging what it would say + Orca."""

    def __init__(self, log_dir, screen="1280x1024x24", orca=True, voice_hangs=False):
        super().__init__(screen)
        self.log_dir = Path(log_dir)
        self.log_dir.mkdir(parents=True, exist_ok=True)
        self.speech_log = self.log_dir / "speech"  # speech.begun and speech.ended
        for old in ("speech.begun", "speech.ended"):
            (self.log_dir / old).unlink(missing_ok=True)
        home = Path(self.tmp.name)
        self.procs = []
        self.orca = None
        try:
            self.wm = self._start(["openbox", "--sm-disable"], "openbox.log")
            self._start_speech(home, voice_hangs)
            if orca:
                self._start_orca(home)
        except BaseException:
            self.close()  # nothing started is left running
            raise

    def _start(self, command, log_name, env=None):
        log = open(self.log_dir / log_name, "w")
        proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env or os.environ)
        self.procs.append(proc)
        return proc

    def restart_speech(self, voice_hangs):
        """speech-dispatcher anew, with a voice that hangs or one that does not; programs started
        after this use it."""
        self.speechd.terminate()
        self.speechd.wait(5)
        self.procs.remove(self.speechd)
        self.generation = getattr(self, "generation", 0) + 1
        self._start_speech(Path(self.tmp.name) / f"again{self.generation}", voice_hangs)

    def _start_speech(self, home, voice_hangs=False):
        home.mkdir(exist_ok=True)
        conf = home / "speechd"
        (conf / "modules").mkdir(parents=True)
        helper = conf / "say-to-log"
        helper.write_text(SAY_TO_LOG)
        helper.chmod(0o755)
        (conf / "modules" / "orcalog.conf").write_text(module_conf(helper, "orca", self.speech_log, 0.01))
        (conf / "modules" / "voicelog.conf").write_text(module_conf(helper, "voice", self.speech_log, -1 if voice_hangs else 0.066))
        (conf / "speechd.conf").write_text(
            'LogLevel 3\n'
            'AddModule "voicelog" "sd_generic" "voicelog.conf"\n'
            'AddModule "orcalog" "sd_generic" "orcalog.conf"\n'
            'DefaultModule voicelog\n'
            'DefaultLanguage "en"\n'
            'AudioOutputMethod "libao"\n'
            'BeginClient "*:orca:*"\n  DefaultModule orcalog\nEndClient\n')
        socket = home / "speechd.sock"
        os.environ["SPEECHD_ADDRESS"] = f"unix_socket:{socket}"
        self.speechd = self._start(
            ["speech-dispatcher", "-s", "-t", "0", "-C", str(conf), "-c", "unix_socket", "-S", str(socket),
             "-L", str(self.log_dir), "-P", str(home / "speechd.pid")], "speech-dispatcher.out")
        wait_for(socket.exists, 10, "speech-dispatcher's socket")

    def _start_orca(self, home):
        if not shutil.which("orca"):
            raise CheckFailed("orca is not installed")
        # Orca starts only where no other Orca of the user runs, on any display: one at a time.
        def no_other_orca():
            return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                  capture_output=True).returncode != 0
        try:
            wait_for(no_other_orca, 420, "another Orca of this user to end", step=1)
        except CheckFailed:
            raise OrcaBusy("another Orca of this user still runs after 7 minutes, and Orca starts only "
                           "where none does")
        data = home / "orca-data"
        (data / "orca").mkdir(parents=True)
        env = dict(os.environ)
        env.update({"XDG_DATA_HOME": str(data), "XDG_CONFIG_HOME": str(home / "orca-config"),
                    "GTK_A11Y": "none", "NO_AT_BRIDGE": "1"})
        self.orca_debug = self.log_dir / "orca-debug.log"
        self.orca = self._start(["orca", f"--debug-file={self.orca_debug}"], "orca.out", env)
        # Orca is ready once it has said its greeting ("Screen reader on.").
        wait_for(lambda: any(u.who == "orca" for u in self.utterances()), 30, "Orca's first words", step=0.2)

    def stop_orca(self):
        if self.orca and self.orca.poll() is None:
            self.orca.terminate()
            self.orca.wait(10)

    def utterances(self):
        begun = self.log_dir / "speech.begun"
        if not begun.exists():
            return []
        ended = {}
        if (self.log_dir / "speech.ended").exists():
            for line in (self.log_dir / "speech.ended").read_text(encoding="utf-8").splitlines():
                who, begin, end = line.split("\t")
                ended[(who, begin)] = float(end)
        found = []
        for line in begun.read_text(encoding="utf-8").splitlines():
            parts = line.split("\t", 3)
            if len(parts) == 4:
                who, begin, language, text = parts
                found.append(Utterance(who, float(begin), ended.get((who, begin)), language, text.strip()))
        return found

    def said(self, who=None, since=0.0):
        """Everything said so far, in order of its beginning."""
        return sorted((u for u in self.utterances() if (who is None or u.who == who) and u.begin >= since),
                      key=lambda u: u.begin)

    def wait_said(self, accept, timeout, what, who="orca", since=0.0):
        return wait_for(lambda: next((u for u in self.said(who, since) if accept(u.text)), None), timeout, what,
                        step=0.1)

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        super().close()


def monotonic():
    return time.monotonic()
