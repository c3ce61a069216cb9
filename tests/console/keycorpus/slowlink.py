#!/usr/bin/env python3
# A slow link between a terminal and a program, as a far SSH connection is: runs the program on
# a pseudo-terminal of its own, and hands it what the terminal sends (keys and the answers to
# the program's questions) 50 to 800 ms late, in order; the program's output goes through at
# once. The window's size follows the terminal's. matrix.py --slow puts it before each program.
#
#   python3 tests/console/keycorpus/slowlink.py PROGRAM [ARGUMENT...]
#
# Keys still on their way when the program ends are lost, as they would not be over SSH.
#
# SLOWLINK_LOW and SLOWLINK_HIGH set the delays' range in seconds; SLOWLINK_LOG names a file
# that gets both directions' bytes with their times.
import fcntl
import os
import pty
import random
import select
import signal
import sys
import termios
import time
import tty

LOW = float(os.environ.get("SLOWLINK_LOW", "0.05"))
HIGH = float(os.environ.get("SLOWLINK_HIGH", "0.8"))
START = time.monotonic()
LOG = open(os.environ["SLOWLINK_LOG"], "a") if os.environ.get("SLOWLINK_LOG") else None


def note(direction, data):
    if LOG:
        LOG.write("%8.3f %s %r\n" % (time.monotonic() - START, direction, data))
        LOG.flush()


def main():
    pid, program = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])

    def pass_size(*_):
        size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
        fcntl.ioctl(program, termios.TIOCSWINSZ, size)

    pass_size()
    signal.signal(signal.SIGWINCH, pass_size)  # the pty tells the program itself
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    late = []  # (when due, bytes), in the order sent: a later byte never overtakes
    try:
        while True:
            now = time.monotonic()
            while late and late[0][0] <= now:
                data = late.pop(0)[1]
                note("to-program", data)
                os.write(program, data)
            wait = max(0.0, late[0][0] - now) if late else None
            try:
                ready, _, _ = select.select([0, program], [], [], wait)
            except InterruptedError:
                continue
            if 0 in ready:
                data = os.read(0, 4096)
                if not data:
                    break
                due = time.monotonic() + random.uniform(LOW, HIGH)
                late.append((max(due, late[-1][0]) if late else due, data))
                note("from-terminal", data)
            if program in ready:
                try:
                    data = os.read(program, 65536)
                except OSError:  # the program has ended: its side is closed
                    data = b""
                if not data:
                    break
                note("from-program", data[:200])
                os.write(1, data)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)  # keys typed since stay the shell's
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    return code if code >= 0 else 128 - code  # as the shell tells a signal's end


if __name__ == "__main__":
    sys.exit(main())
