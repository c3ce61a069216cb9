#!/usr/bin/env python3
# The programs in each real terminal at its defaults, as a user has them: dataentry through a
# whole edit typed on the keyboard (xdotool) and saved, setup answered, the saved file compared
# with what the keys must give, and the terminal's mode reports before and after each program.
# Run by hand, as record.py (same packages, same build); prints one line a terminal and program,
# and leaves a screenshot of the shell's screen after each in the folder it names. With --slow
# the terminal's keys and answers reach the programs 50-800 ms late (slowlink.py).
#
#   python3 tests/console/keycorpus/matrix.py [--display :34] [--slow] [TERMINAL...]
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import record  # noqa: E402  the terminals and how to start them

ROOT = record.ROOT
SHOTS = tempfile.mkdtemp(prefix="keycorpus-matrix-")

# dataentry's key script: (xdotool keys, or "numlock" to press Num Lock), and the month file it
# must leave: the editor starts on line 1, column 4 of a month without a file.
DATAENTRY_KEYS = [
    "Right", "Right", "Return",             # March
    "a", "b", "c", "Home", "x",             # line 1: XBC
    "End", "e",                             # column 73: E
    "Down", "Home", "2", "Delete", "Insert", "F4",  # line 2: 2SR>
    "BackSpace",                            # the > blanked
    "Return", "l", "Left", "Right", "m",    # line 3: LM
    "Next", "z",                            # line 12, column 73: Z
    "Prior", "Down", "Down", "F10",         # line 3 blanked
    "q", "alt+a", "ctrl+j", "Tab",          # Q; keys that do nothing
    "numlock", "KP_Home", "numlock",        # Num Lock on: 7
    "KP_Home", "KP_Right", "KP_Delete",     # Num Lock off: Home, Right, Delete types S
    "F1", "space",                          # the help page, closed
    "Escape", "Return",                     # the file manager: Save Entries
    "sleep", "copy first",
    "F3", "1", "Return", "1", "2", "Return",  # lines 1 and 12 swapped
    "F2", "Return", "sleep", "copy swapped",  # saved again
    "F2", "Down", "Return",                 # Redo from Start: a blank sheet
    "Prior", "BackSpace", "w",              # line 1: W
    "F2", "Return", "sleep",                # saved a third time
    "F2", "Up", "Return",                   # Quit QEL Data
]


def month_file(texts):
    """The month file of the sheet whose lines hold texts: {line index: {column index: text}}."""
    lines = [[" "] * 70 for _ in range(12)]
    for line, columns in texts.items():
        for column, text in columns.items():
            lines[line][column:column + len(text)] = text
    return b"".join(("".join(line) + "]\r\n").encode() for line in lines)


FIRST_SAVE = {0: {0: "XBC", 69: "E"}, 1: {0: "2SR"}, 2: {0: "QS"}, 11: {69: "Z"}}
# Each save, by the copy taken after it (the last save is the file left at the end).
EXPECTED_SAVES = {
    "first": month_file(FIRST_SAVE),
    "swapped": month_file({**FIRST_SAVE, 0: FIRST_SAVE[11], 11: FIRST_SAVE[0]}),
    "QELMar.DAT": month_file({0: {0: "W"}}),
}


SHOWS_QUESTIONS = {"zutty"}  # terminals that print the mode questions they do not know
# setup runs once an answer: 1 to 4, and Esc for none (0); x and F1 are no answer.
SETUP_KEYS = ["x", "F1", "1", "sleep", "2", "sleep", "3", "sleep", "4", "sleep", "Escape"]
SETUP_ANSWERS = "1\n2\n3\n4\n0\n"


def press(display, key, settle, work):
    if key == "sleep":
        time.sleep(2)  # the " SAVED" note's second, or the next setup's start
        return
    if key.startswith("copy "):  # the month file as this save left it
        saved = os.path.join(work, "QELMar.DAT")
        if os.path.exists(saved):
            shutil.copy(saved, os.path.join(work, key.split()[1]))
        return
    if key == "numlock":
        record.xdotool(display, "key", "Num_Lock")
    else:
        record.press_key(display, key)
    # tmux and screen pass a lone Esc on only after a while (escape-time): a key before that
    # would go with it as Alt and that key.
    time.sleep(1 if key == "Escape" else settle)


def run(name, program, display, slow):
    package, command, settle = record.TERMINALS[name]
    work = tempfile.mkdtemp(prefix="keycorpus-matrix-")
    recorder = os.path.join(ROOT, "build", "tests", "console", "keyrecorder")
    binary = os.path.join(ROOT, "build", program, program)
    if slow:
        binary = "python3 %s %s" % (os.path.join(record.HERE, "slowlink.py"), binary)
    done = os.path.join(work, "done")
    if program == "dataentry":
        runs = "%s; echo $? > status" % binary
    else:
        runs = "; ".join(["%s; echo $? >> status; cat qel.ini >> answers; echo >> answers" % binary]
                         * SETUP_ANSWERS.count("\n"))
    # Before and after the program: its mode reports; then a long line, to see autowrap, and
    # time for the screenshot.
    # zutty shows the questions' last letters: there the screenshot shows the program alone.
    ask = "%s --modes" % recorder if name not in SHOWS_QUESTIONS else "true"
    script = ("cd %s; %s before; %s; %s after; "
              "printf 'after:'; printf '%%0100d' 0; echo; touch %s; sleep 30"
              % (work, ask, runs, ask, done))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    env = dict(os.environ, DISPLAY=display)
    env.pop("TMUX", None)
    env.pop("STY", None)
    argv = ["sh", "-c", script]
    argv = command(argv) if callable(command) else command + argv
    terminal = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(4)  # the terminal's window, the program's start
        record.xdotool(display, "mousemove", "40", "40")
        time.sleep(0.3)
        if name in record.FOCUSED:
            where = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env,
                                   capture_output=True, text=True).stdout
            window = [l.split("=")[1] for l in where.splitlines() if l.startswith("WINDOW=")]
            if window:
                record.xdotool(display, "windowfocus", window[0])
        time.sleep(0.5)
        for key in DATAENTRY_KEYS if program == "dataentry" else SETUP_KEYS:
            press(display, key, max(settle, 0.25), work)
        for _ in range(100):
            if os.path.exists(done):
                break
            time.sleep(0.1)
        time.sleep(0.5)
        shot = os.path.join(SHOTS, "%s-%s.png" % (name, program))
        subprocess.run(["import", "-display", display, "-window", "root", shot],
                       stderr=subprocess.DEVNULL)
    finally:
        try:
            os.killpg(terminal.pid, 15)
        except ProcessLookupError:
            pass
        xvfb.terminate()
        xvfb.wait()  # the display is free for the next terminal
        if name.startswith("tmux"):
            subprocess.run(["tmux", "-L", "keycorpus", "kill-server"], stderr=subprocess.DEVNULL)
        if name == "screen":
            subprocess.run(["screen", "-S", "keycorpus", "-X", "quit"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    faults = []

    def read(path, binary=False):
        path = os.path.join(work, path)
        if not os.path.exists(path):
            return None
        with open(path, "rb" if binary else "r") as f:
            return f.read()

    status = (read("status") or "").split()
    runs = 1 if program == "dataentry" else SETUP_ANSWERS.count("\n")
    if status != ["0"] * runs:
        faults.append("exit status %s" % (" ".join(status) or "none (did not end)"))
    if program == "dataentry":
        for copy, expected in EXPECTED_SAVES.items():
            saved = read(copy, True)
            if saved != expected:
                faults.append("%s %s" % (copy, "missing" if saved is None else "differs: %r"
                                         % saved.replace(b"    ", b"")))
    else:
        answers = read("answers")
        if answers != SETUP_ANSWERS:
            faults.append("qel.ini each run %r" % answers)
    before, after = read("before") or "", read("after") or ""
    if before != after:
        faults.append("modes before %s, after %s" % (before.split("\n"), after.split("\n")))
    shutil.rmtree(work, ignore_errors=True)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--display", default=":34")
    parser.add_argument("--slow", action="store_true",
                        help="the terminal's keys and answers 50-800 ms late (slowlink.py)")
    parser.add_argument("terminals", nargs="*", default=list(record.TERMINALS))
    args = parser.parse_args()
    clean = total = 0
    for name in args.terminals:
        for program in ("dataentry", "setup"):
            faults = run(name, program, args.display, args.slow)
            total += 1
            clean += not faults
            print("%-20s %-10s %s" % (name, program, "; ".join(faults) or "clean"), flush=True)
    print("%d of %d clean; screenshots in %s" % (clean, total, SHOTS))
    return 0 if clean == total else 1


if __name__ == "__main__":
    sys.exit(main())
