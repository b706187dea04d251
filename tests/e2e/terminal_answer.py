#!/usr/bin/env python3
"""Runs mixdesk in a pseudo-terminal of 80x25 that answers the cursor position question
as it is told, and checks what follows from the answer.

Usage: terminal_answer.py MIXDESK FOLDER CASE

CASE is one of:
  narrow    the terminal answers column 2: the board's lines are box-drawing characters
  wide      it answers column 3: the lines are drawn with ASCII ("+", "-", "|")
  silent    it never answers: the title still comes, and the lines are box characters
  typed     a key typed ahead comes before the answer ("o"): it opens the settings menu
  modes     the program ends from the title: the terminal's modes are as they were
Exits 1 with what went wrong, 0 when all holds.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

QUESTION = b"\x1b[6n"
TITLE = "PUSH SPACE KEY!!"
MENU = "番号で選んでください"


class Terminal:
    def __init__(self, argv, folder, answer):
        self.answer = answer
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                       MIXDESK_STEP_US="0")
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes = termios.tcgetattr(self.fd)
        self.output = b""
        self.asked = 0

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.output += data
        if QUESTION in data:
            self.asked += 1
            if self.answer is not None:
                os.write(self.fd, self.answer)
        return True

    def text(self):
        return self.output.decode("utf-8", "replace")

    def wait_for(self, text, limit=20.0):
        deadline = time.monotonic() + limit
        while text not in self.text():
            if time.monotonic() > deadline or not self.pump(0.05):
                fail(f"{text!r} never showed")

    def settle(self, quiet=0.3):
        while True:
            before = len(self.output)
            if not self.pump(quiet) or len(self.output) == before:
                return

    def send(self, keys):
        os.write(self.fd, keys.encode())

    def end(self, limit=20.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            self.pump(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, 9)
        fail("the program did not end")


def fail(why):
    print(f"FAIL: {why}", file=sys.stderr)
    sys.exit(1)


def board_lines(terminal):
    """The line characters the layout editor's board was drawn with."""
    terminal.wait_for(TITLE)
    terminal.send("o")
    terminal.wait_for(MENU)
    start = len(terminal.output)
    terminal.send("1")
    terminal.settle()
    board = terminal.output[start:].decode("utf-8", "replace")
    return {c: board.count(c) for c in "┼─│+|"}


def main():
    mixdesk, folder, case = sys.argv[1:4]
    argv = [mixdesk, "--terminal"]
    answers = {"narrow": b"\x1b[1;2R", "wide": b"\x1b[1;3R", "silent": None,
               "typed": b"o\x1b[1;2R", "modes": b"\x1b[25;2R"}
    terminal = Terminal(argv, folder, answers[case])
    if case in ("narrow", "silent"):
        lines = board_lines(terminal)
        if lines["┼"] == 0 or lines["─"] == 0 or lines["+"] != 0:
            fail(f"{case}: the board is not drawn in box characters: {lines}")
    elif case == "wide":
        lines = board_lines(terminal)
        if lines["┼"] or lines["─"] or lines["│"] or not lines["+"] or not lines["|"]:
            fail(f"wide: the board is not drawn in ASCII: {lines}")
    elif case == "typed":
        terminal.wait_for(MENU)
    elif case == "modes":
        terminal.wait_for(TITLE)
        terminal.send("e")
        status = terminal.end()
        if status != 0:
            fail(f"modes: exit status {status}")
        after = termios.tcgetattr(terminal.fd)
        if after[3] != terminal.modes[3] or after[0] != terminal.modes[0]:
            fail(f"modes: the terminal's modes changed: lflag {terminal.modes[3]:#o} -> "
                 f"{after[3]:#o}, iflag {terminal.modes[0]:#o} -> {after[0]:#o}")
    if terminal.asked != 1:
        fail(f"{case}: the terminal was asked {terminal.asked} times")
    if case != "modes":
        os.kill(terminal.pid, 9)
        terminal.end()


if __name__ == "__main__":
    main()
