#!/usr/bin/env python3
# The programs in each real terminal at its defaults, as a user has them: dataentry through a
# whole edit typed on the keyboard (xdotool) and saved, setup answered, the saved file compared
# with what the keys must give, and the terminal's mode reports before and after each program.
# Run by hand, as record.py (same packages, same build); prints one line a terminal and program,
# and leaves a screenshot of the shell's screen after each in the folder it names.
#
#   python3 tests/console/keycorpus/matrix.py [--display :34] [TERMINAL...]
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
    "sleep", "F2", "Up", "Return",          # Quit QEL Data
]


def expected_month_file():
    lines = [[" "] * 70 for _ in range(12)]
    lines[0][0:3] = "XBC"
    lines[0][69] = "E"
    lines[1][0:3] = "2SR"
    lines[2][0:2] = "QS"
    lines[11][69] = "Z"
    return b"".join(("".join(line) + "]\r\n").encode() for line in lines)


SHOWS_QUESTIONS = {"zutty"}  # terminals that print the mode questions they do not know
SETUP_KEYS = ["x", "F1", "3"]  # the answer 3; the others are no answer


def press(display, key, settle):
    if key == "sleep":
        time.sleep(2)  # the " SAVED" note's second
        return
    if key == "numlock":
        record.xdotool(display, "key", "Num_Lock")
    else:
        record.press_key(display, key)
    # tmux and screen pass a lone Esc on only after a while (escape-time): a key before that
    # would go with it as Alt and that key.
    time.sleep(1 if key == "Escape" else settle)


def run(name, program, display):
    package, command, settle = record.TERMINALS[name]
    work = tempfile.mkdtemp(prefix="keycorpus-matrix-")
    recorder = os.path.join(ROOT, "build", "tests", "console", "keyrecorder")
    binary = os.path.join(ROOT, "build", program, program)
    done = os.path.join(work, "done")
    # Before and after the program: its mode reports; then a long line, to see autowrap, and
    # time for the screenshot.
    # zutty shows the questions' last letters: there the screenshot shows the program alone.
    ask = "%s --modes" % recorder if name not in SHOWS_QUESTIONS else "true"
    script = ("cd %s; %s before; %s; echo $? > status; %s after; "
              "printf 'after:'; printf '%%0100d' 0; echo; touch %s; sleep 30"
              % (work, ask, binary, ask, done))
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
            press(display, key, max(settle, 0.25))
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

    status = (read("status") or "").strip()
    if status != "0":
        faults.append("exit status %s" % (status or "none (did not end)"))
    if program == "dataentry":
        saved = read("QELMar.DAT", True)
        if saved != expected_month_file():
            faults.append("QELMar.DAT %s" % ("missing" if saved is None else "differs: %r"
                                             % saved.replace(b"    ", b"")))
    else:
        answer = read("qel.ini")
        if answer != "3":
            faults.append("qel.ini %r" % answer)
    before, after = read("before") or "", read("after") or ""
    if before != after:
        faults.append("modes before %s, after %s" % (before.split("\n"), after.split("\n")))
    shutil.rmtree(work, ignore_errors=True)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--display", default=":34")
    parser.add_argument("terminals", nargs="*", default=list(record.TERMINALS))
    args = parser.parse_args()
    clean = total = 0
    for name in args.terminals:
        for program in ("dataentry", "setup"):
            faults = run(name, program, args.display)
            total += 1
            clean += not faults
            print("%-20s %-10s %s" % (name, program, "; ".join(faults) or "clean"), flush=True)
    print("%d of %d clean; screenshots in %s" % (clean, total, SHOTS))
    return 0 if clean == total else 1


if __name__ == "__main__":
    sys.exit(main())
