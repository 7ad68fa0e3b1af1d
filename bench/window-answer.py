#!/usr/bin/env python3
"""How long the window takes to answer a click while it searches, measured
through the X server as a user's click arrives.

    xvfb-run -a -s "-screen 0 1280x900x24" bench/window-answer.py BUILD_DIR TREE [PATTERN [STRINGS]]

Starts varemo on a saved search of TREE (names PATTERN, default "*"),
presses "Suchen", then every 300 ms while the search runs clicks the tool
bar's cancel button (xdotool) and times until the "Abbrechen ?" question is
on the screen; answers No (Escape) and goes on until the run has ended (the
button is grey and no question comes) or 40 clicks were answered. A content
search for an absent string in a huge file leaves the window nothing to do:
its figures are the floor of this measurement. Prints each answer time and the
median and longest.
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

BUILD, TREE = sys.argv[1], sys.argv[2]
PATTERN = sys.argv[3] if len(sys.argv) > 3 else "*"
STRINGS = sys.argv[4] if len(sys.argv) > 4 else ""


def text(value):
    data = value.encode("utf-16-le")
    return b"\xff\xfe\xff" + bytes([len(value)]) + data


def document(path):
    # Document version 1, form version 4, the five texts, options, dates, units.
    blob = struct.pack("<II", 1, 4) + text(PATTERN) + text(STRINGS) + text(TREE)
    blob += struct.pack("<III", 0, 1, 0) + struct.pack("<id", 0, 46000.0) + struct.pack("<id", 0, 46001.0)
    blob += struct.pack("<I", 0) + text("") + struct.pack("<i", 0) + text("") + struct.pack("<i", 0)
    blob += struct.pack("<III", 0, 0, 0)
    with open(path, "wb") as out:
        out.write(blob)


def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def question_shown():
    return bool(xdo("search", "--onlyvisible", "--name", "^Varemo$"))


def wait(condition, limit=30.0):
    start = time.monotonic()
    while not condition():
        if time.monotonic() - start > limit:
            return None
        time.sleep(0.005)
    return time.monotonic() - start


settings = tempfile.mkdtemp(prefix="varemo-answer-")
vrx = os.path.join(settings, "suche.vrx")
document(vrx)
env = dict(os.environ, U3_APP_DATA_PATH=settings)
app = subprocess.Popen([os.path.join(BUILD, "src/app/varemo"), vrx], env=env, stderr=subprocess.DEVNULL)
main = None
for _ in range(200):
    found = xdo("search", "--onlyvisible", "--name", "suche.vrx - Varemo")
    if found:
        main = found[0]
        break
    time.sleep(0.05)
xdo("windowmove", main, "0", "0")
xdo("windowsize", main, "1280", "880")
time.sleep(1)
geometry = dict(line.split("=") for line in subprocess.run(
    ["xdotool", "getwindowgeometry", "--shell", main], capture_output=True, text=True).stdout.split())
x0, y0 = int(geometry["X"]), int(geometry["Y"])
# "Suchen" in the form and the tool bar's cancel button, as laid out at 1280x880.
SEARCH = (x0 + 1106, y0 + 327)
CANCEL = (x0 + 230, y0 + 34)
xdo("mousemove", str(SEARCH[0]), str(SEARCH[1]), "click", "1")
started = time.monotonic()
answers = []
while len(answers) < 40:
    time.sleep(0.3)
    xdo("mousemove", str(CANCEL[0]), str(CANCEL[1]), "click", "1")
    took = wait(question_shown, 2.0)
    if took is None:
        break  # the run has ended: the button is grey
    answers.append(took)
    xdo("key", "Escape")
    wait(lambda: not question_shown(), 2.0)
print("search ran %.1f s while clicked" % (time.monotonic() - started))
for took in answers:
    print("answer %.0f ms" % (1000 * took))
if answers:
    print("median %.0f ms, longest %.0f ms, %d clicks"
          % (1000 * statistics.median(answers), 1000 * max(answers), len(answers)))
app.terminate()
