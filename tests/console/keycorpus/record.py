#!/usr/bin/env python3
# Records the key corpus again: what each real terminal sends for the PC's keys while it is in
# the programs' modes, and its mode reports before and after. Run by hand (CI only reads the
# files it writes), as root or with the terminals installed:
#
#   apt-get install xvfb xdotool xterm stterm rxvt-unicode mlterm alacritty kitty konsole \
#       xfce4-terminal zutty tmux screen mosh
#   bash scripts/build.sh
#   python3 tests/console/keycorpus/record.py [--display :30] [TERMINAL...]
#
# Each terminal runs alone in a window on its own Xvfb display, running the build's keyrecorder
# (which takes and gives back the terminal as the programs do); xdotool presses the keys through
# the X server as a keyboard would. One file a terminal is written here, TERMINAL.txt.
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

# The PC keys: (name, X keysym). Named keys with each modifier; characters with each modifier
# the terminals tell apart from the plain key; the keypad without modifiers, Num Lock on and off.
NAMED = [("F1", "F1"), ("F2", "F2"), ("F3", "F3"), ("F4", "F4"), ("F10", "F10"), ("F11", "F11"),
         ("F12", "F12"),
         ("Home", "Home"), ("End", "End"), ("Up", "Up"), ("Down", "Down"), ("Left", "Left"),
         ("Right", "Right"), ("PgUp", "Prior"), ("PgDn", "Next"), ("Insert", "Insert"),
         ("Delete", "Delete"), ("Enter", "Return"), ("Backspace", "BackSpace"),
         ("Esc", "Escape"), ("Tab", "Tab")]
LETTERS = [("a", "a"), ("j", "j"), ("m", "m"), ("z", "z")]
SIGNS = [("1", "1"), ("0", "0"), ("Minus", "minus"), ("Equals", "equal"),
         ("Semicolon", "semicolon"), ("Comma", "comma"), ("Period", "period"),
         ("Slash", "slash"), ("LeftBracket", "bracketleft"), ("Space", "space")]
KEYPAD = [("Keypad0", "KP_Insert"), ("Keypad1", "KP_End"), ("Keypad2", "KP_Down"),
          ("Keypad3", "KP_Next"), ("Keypad4", "KP_Left"), ("Keypad6", "KP_Right"),
          ("Keypad7", "KP_Home"), ("Keypad8", "KP_Up"), ("Keypad9", "KP_Prior"),
          ("KeypadPeriod", "KP_Delete"), ("KeypadEnter", "KP_Enter"), ("KeypadPlus", "KP_Add"),
          ("KeypadMinus", "KP_Subtract"), ("KeypadStar", "KP_Multiply"),
          ("KeypadSlash", "KP_Divide")]
MODIFIERS = [("-", ""), ("Shift", "shift+"), ("Ctrl", "ctrl+"), ("Alt", "alt+")]


def key_script():
    """The keys in the order they are pressed: (name, modifiers, xdotool key)."""
    keys = []
    for name, sym in NAMED + LETTERS:
        keys += [(name, mods, prefix + sym) for mods, prefix in MODIFIERS]
    for name, sym in SIGNS:
        keys += [(name, mods, prefix + sym) for mods, prefix in MODIFIERS if mods != "Ctrl"]
    for lock in ("NumLockOff", "NumLockOn"):
        keys += [(name, lock, sym) for name, sym in KEYPAD]
    return keys


CONF = tempfile.mkdtemp(prefix="keycorpus-")


# The xterm that tmux, screen and mosh run in. The programs' Alt setting (Esc before the key)
# reaches the multiplexer, not this xterm, which would send Alt+a as "á": it is set here as the
# README tells the user to.
OUTER_XTERM = ["xterm", "-xrm", "XTerm*metaSendsEscape: true", "-e"]


def tmux(conf_text):
    def command(run):
        conf = os.path.join(CONF, "tmux.conf")
        with open(conf, "w") as f:
            f.write(conf_text)
        return OUTER_XTERM + ["tmux", "-L", "keycorpus", "-f", conf, "new-session"] + run
    return command


def xfce4_terminal(run):
    # F1 (help), F10 (menu) and F11 (full screen) are the terminal's own at its defaults: they
    # are given to the program, so that their bytes can be recorded.
    config = os.path.join(CONF, "xfce4", "terminal")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "terminalrc"), "w") as f:
        f.write("[Configuration]\nShortcutsNoMenukey=TRUE\nShortcutsNoMnemonics=TRUE\n")
    with open(os.path.join(config, "accels.scm"), "w") as f:
        for action in ("contents", "fullscreen"):
            f.write('(gtk_accel_path "<Actions>/terminal-window/%s" "")\n' % action)
    return ["env", "XDG_CONFIG_HOME=" + CONF, "xfce4-terminal", "--disable-server", "-x"] + run


def mlterm(run):
    # Ctrl+F1 to F4 and Shift+F1 to F7 open, split and switch screens (each another recorder) at
    # mlterm's defaults: they are given to the program, so that their bytes can be recorded.
    config = os.path.join(CONF, ".mlterm")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "key"), "w") as f:
        for feature in ("OPEN_SCREEN", "OPEN_PTY", "NEXT_PTY", "PREV_PTY", "HSPLIT_SCREEN",
                        "VSPLIT_SCREEN", "NEXT_SCREEN", "PREV_SCREEN", "CLOSE_SCREEN",
                        "HEXPAND_SCREEN", "VEXPAND_SCREEN"):
            f.write("UNUSED=%s\n" % feature)
    return ["env", "HOME=" + CONF, "mlterm", "--im=none", "-e"] + run


def mosh_command(run):
    # mosh's server without ssh: it prints its port and key, the client connects to it.
    server = subprocess.run(["mosh-server", "new", "-i", "127.0.0.1", "--"] + run,
                            capture_output=True, text=True, check=True).stdout
    line = next(l for l in server.splitlines() if l.startswith("MOSH CONNECT"))
    _, _, port, key = line.split()
    return OUTER_XTERM + ["env", "MOSH_KEY=" + key, "mosh-client", "127.0.0.1", port]


# name: (Debian package, command before the recorder's, seconds of quiet that end a key's bytes).
TERMINALS = {
    "xterm": ("xterm", ["xterm", "-e"], 0.1),
    "xterm-vt340": ("xterm", ["xterm", "-ti", "vt340", "-e"], 0.1),
    "st": ("stterm", ["st", "-e"], 0.1),
    "urxvt": ("rxvt-unicode", ["urxvt", "-e"], 0.1),
    "mlterm": ("mlterm", mlterm, 0.1),
    "alacritty": ("alacritty", ["alacritty", "-e"], 0.15),
    # Without a window manager kitty's window may start a few rows high: 80 x 25 is asked for.
    "kitty": ("kitty", ["kitty", "-o", "initial_window_width=80c", "-o",
                        "initial_window_height=25c"], 0.15),
    "konsole": ("konsole", ["konsole", "-e"], 0.15),
    "xfce4-terminal": ("xfce4-terminal", xfce4_terminal, 0.15),
    "zutty": ("zutty", ["zutty", "-e"], 0.15),
    "tmux": ("tmux", tmux(""), 0.15),
    "tmux-extended-keys": ("tmux", tmux("set -s extended-keys on\n"), 0.15),
    # screen's command key (Ctrl-A) moved to Ctrl-T, which no key of the script is.
    "screen": ("screen", OUTER_XTERM + ["screen", "-e", "^Tt", "-S", "keycorpus"], 0.15),
    "mosh": ("mosh", mosh_command, 0.2),
}


def write_corpus(name, source, recorded):
    with open(os.path.join(HERE, name + ".txt"), "w") as f:
        f.write("# What %s sends for the PC's keys in the programs' modes, and its mode\n"
                "# reports before and after them; written by record.py.\n" % name)
        f.write("terminal %s\nversion %s\n" % (name, source))
        f.write(recorded)


# The terminals whose window is given the focus before the keys.
FOCUSED = {"alacritty", "kitty"}
# The terminals that take their keys some seconds after the recorder has started.
SLOW_STARTS = {"mlterm": 2}


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                          capture_output=True, text=True).stdout.strip() or "unknown"


def xdotool(display, *args):
    subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def press_key(display, press):
    # The modifier held down a while around the key: some terminals (alacritty, kitty) learn the
    # modifiers from the keyboard's state, which a modifier pressed with the key does not reach.
    *modifiers, key = press.split("+")
    for modifier in modifiers:
        xdotool(display, "keydown", modifier)
    time.sleep(0.05 if modifiers else 0)
    xdotool(display, "key", key)
    time.sleep(0.05 if modifiers else 0)
    for modifier in reversed(modifiers):
        xdotool(display, "keyup", modifier)


def bytes_come(out):
    try:
        with open(out + ".bytes") as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def wait_for_key(out, before, settle):
    """Waits for a key's bytes: until some have come and no more for `settle` seconds, or up to
    ten times that for a key that sends nothing (or a terminal that holds a lone Esc)."""
    end = time.time() + 10 * settle + 1
    last, quiet_since = before, time.time()
    while time.time() < end:
        time.sleep(0.02)
        now = bytes_come(out)
        if now != last:
            last, quiet_since = now, time.time()
        elif last != before and time.time() - quiet_since >= settle:
            return


def wait_for(path, text, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path) and text in open(path).read():
            return True
        time.sleep(0.1)
    return False


def record(name, display, recorder):
    package, command, settle = TERMINALS[name]
    work = tempfile.mkdtemp(prefix="keycorpus-" + name + "-")
    out, pipe = os.path.join(work, "keys.txt"), os.path.join(work, "control")
    os.mkfifo(pipe)
    run = [recorder, out, pipe]
    # A new Xvfb each time: Num Lock and the keyboard as they start.
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    env = dict(os.environ, DISPLAY=display)
    env.pop("TMUX", None)
    env.pop("STY", None)
    argv = command(run) if callable(command) else command + run
    terminal = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
    control = os.open(pipe, os.O_RDWR)  # held open: the recorder never sees it end
    try:
        if not wait_for(out, "kitty-keys", 30):
            print("%s: the recorder did not start" % name, file=sys.stderr)
            return False
        # No window manager: the focus follows the pointer. alacritty sees the modifiers only
        # once its window is given the focus (which xterm then does not take).
        xdotool(display, "mousemove", "40", "40")
        time.sleep(0.3 + SLOW_STARTS.get(name, 0))
        where = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env,
                               capture_output=True, text=True).stdout
        window = [l.split("=")[1] for l in where.splitlines() if l.startswith("WINDOW=")]
        if window and name in FOCUSED:
            xdotool(display, "windowfocus", window[0])
        time.sleep(0.5)
        numlock = False
        for key, mods, press in key_script():
            if mods.startswith("NumLock") and numlock != (mods == "NumLockOn"):
                xdotool(display, "key", "Num_Lock")
                numlock = not numlock
                time.sleep(settle)
            os.write(control, ("key %s %s\n" % (key, mods)).encode())
            time.sleep(0.02)
            before = bytes_come(out)
            press_key(display, press)
            wait_for_key(out, before, settle)
        os.write(control, b"end\n")
        if not wait_for(out, "after ", 15):
            print("%s: no mode reports after the give-back" % name, file=sys.stderr)
        time.sleep(0.5)
    finally:
        os.close(control)
        for process in (terminal, xvfb):
            try:
                os.killpg(process.pid, 15) if process is terminal else process.terminate()
            except ProcessLookupError:
                pass
        xvfb.wait()  # the display is free for the next terminal
        if name.startswith("tmux"):
            subprocess.run(["tmux", "-L", "keycorpus", "kill-server"], stderr=subprocess.DEVNULL)
        if name == "screen":
            subprocess.run(["screen", "-S", "keycorpus", "-X", "quit"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    recorded = open(out).read()
    write_corpus(name, package + " " + package_version(package), recorded)
    shutil.rmtree(work, ignore_errors=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--display", default=":30")
    parser.add_argument("--recorder", default=os.path.join(ROOT, "build", "tests", "console",
                                                           "keyrecorder"))
    parser.add_argument("--keys", action="store_true",
                        help="print the key script as JSON lines (for xtermjs.mjs) and stop")
    parser.add_argument("terminals", nargs="*", default=list(TERMINALS))
    args = parser.parse_args()
    if args.keys:
        for key in key_script():
            print(json.dumps(key))
        return 0
    ok = all([record(name, args.display, args.recorder) for name in args.terminals])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
