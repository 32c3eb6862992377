#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The trainer on screens of 1, 1.5 and 2 device pixels to a pixel (QT_SCALE_FACTOR): the main
window, the text window and the about window each grow by the factor and nothing in them is cut
(every control that shows lies inside its window); a screenshot of each, and of the list of
shortcuts, is kept. The text window is taken with a copy typed and checked, its marks and result
showing.

    dbus-run-session -- /usr/bin/python3 tests/access/screens.py --program build/zorv-mtr --data build/data --out shots/
"""

import argparse
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from session import (CheckFailed, Desktop, Trainer, read_language, record, showing, wait_for, walk,  # noqa: E402
                     write_record)

# The windows' sizes in the program's own pixels (the main window with its menu bar and its status
# bar, the word at the end of a drill).
MAIN = (618, 328)
ABOUT = (364, 214)
TEXT = (362, 444)


def extents(node):
    import pyatspi
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def x_size(window_id):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", window_id], capture_output=True, text=True).stdout
    size = next(line for line in geometry.splitlines() if "Geometry:" in line).split()[-1]
    return tuple(int(v) for v in size.split("x"))


def check_window(window, x_window, title, expected, scale, report):
    """The window's pixels on the X server grow by the factor; in the program's own pixels, which
    is what the accessibility tree gives, it keeps its size and every control lies inside it."""
    want = (round(expected[0] * scale), round(expected[1] * scale))
    device = x_size(x_window) if x_window else want
    # One pixel either way: the scaled size is rounded.
    if abs(device[0] - want[0]) > 1 or abs(device[1] - want[1]) > 1:
        raise CheckFailed(f"{title} at {scale}: {device[0]}x{device[1]} on the screen, expected {want[0]}x{want[1]}")
    frame = extents(window)
    if (frame[2], frame[3]) != expected:
        raise CheckFailed(f"{title} at {scale}: {frame[2]}x{frame[3]} pixels of its own, expected {expected}")
    cut = []
    for node in walk(window):
        if node is window or not showing(node):
            continue
        box = extents(node)
        if box[2] > 0 and box[3] > 0 and not inside(box, frame):
            cut.append(f"{node.getRoleName()} {node.name!r} {box}")
    if cut:
        raise CheckFailed(f"{title} at {scale}: cut off: {cut}")
    report.append(f"  {title}: {device[0]}x{device[1]} on the screen, nothing cut")


def check_a_copy(desktop, trainer, window, access):
    """Types a copy of the groups shown with one character wrong, one missed and one extra, checks
    it with F7 and waits for the result."""
    sent = next(n for n in walk(window) if n.name == access["SentText"])
    groups = sent.queryText().getText(0, -1).split()
    if len(groups) < 4:
        raise CheckFailed(f"text window: too few groups to copy: {groups}")
    first = groups[0]
    groups[0] = first[0] + first[1] + first[1] + first[3:]  # the third copied as the second
    groups[1] = groups[1][:2] + groups[1][3:]                # the third missed
    groups[3] = groups[3] + "5"                               # one never sent
    for _ in range(8):
        focused = trainer.focused()
        if focused is not None and focused.name == access["CopyText"]:
            break
        desktop.key("Tab")
    else:
        raise CheckFailed("text window: Tab never reaches the copy box")
    subprocess.run(["xdotool", "type", "--delay", "20", " ".join(groups)], check=True)
    desktop.key("F7")
    wait_for(lambda: any(n.getRoleName() == "label" and "%" in n.name for n in walk(window)), 5, "the copy checked")


def other_window(trainer):
    """The X window of the dialog in front of the main window."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(trainer.proc.pid)],
                           capture_output=True, text=True).stdout.split()
    return next(w for w in found if w != trainer.x_window)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True, help="a folder for the screenshots")
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    _, access = read_language(Path(args.data) / "Russian.lng", "cp1251")
    desktop = Desktop(screen="2560x1600x24")
    report, ok = [], True
    try:
        for scale in ("1", "1.5", "2"):
            report.append(f"scale {scale}")
            config = tempfile.mkdtemp(prefix="zorv-screens-")
            write_record(config, record(2, 4, speed=200, spacing=10))
            trainer = Trainer(desktop, args.program, config, environment={"QT_SCALE_FACTOR": scale})
            try:
                time.sleep(0.5)
                shot = out / f"main-window-scale-{scale}.png"
                subprocess.run(["import", "-display", desktop.display, "-window", trainer.x_window, str(shot)],
                               check=True)
                check_window(trainer.frame, trainer.x_window, "main window", MAIN, float(scale), report)
                desktop.key("shift+F1")
                wait_for(lambda: trainer.window("dialog", access["Shortcuts"]), 5, "the shortcuts")
                time.sleep(0.3)
                desktop.screenshot(out / f"shortcut-list-scale-{scale}.png")
                desktop.key("Escape")
                wait_for(lambda: not trainer.dialogs(), 5, "the shortcuts closed")
                trainer.refocus()
                # The text window, after a run of five groups.
                for _ in range(5):
                    desktop.key("ctrl+Next")
                desktop.key("F5")
                text = wait_for(lambda: trainer.window("dialog", access["TextWindow"]), 60, "the text window",
                                step=0.2)
                time.sleep(0.3)
                check_a_copy(desktop, trainer, text, access)
                time.sleep(0.3)
                text_x = other_window(trainer)
                subprocess.run(["import", "-display", desktop.display, "-window", text_x,
                                str(out / f"text-window-scale-{scale}.png")], check=True)
                check_window(text, text_x, "text window", TEXT, float(scale), report)
                desktop.key("Escape")
                wait_for(lambda: not trainer.dialogs(), 5, "the text window closed")
                trainer.refocus()
                desktop.key("F10")
                time.sleep(0.3)
                desktop.key("Left")
                time.sleep(0.3)
                desktop.key("Up", "Return")
                about = wait_for(lambda: trainer.window("dialog", access["AboutWindow"]), 5, "the about window")
                time.sleep(0.3)
                about_x = other_window(trainer)
                subprocess.run(["import", "-display", desktop.display, "-window", about_x,
                                str(out / f"about-window-scale-{scale}.png")], check=True)
                check_window(about, about_x, "about window", ABOUT, float(scale), report)
            except CheckFailed as failure:
                report.append(f"  FAILED: {failure}")
                ok = False
            finally:
                trainer.close()
    finally:
        desktop.close()
    print("\n".join(report))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
