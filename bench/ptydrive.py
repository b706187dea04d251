#!/usr/bin/env python3
"""Runs a program in an 80x25 pseudo-terminal and measures it: the time until given
texts have been written, the bytes written, the CPU time and the peak memory.

Used by bench/run; answers the terminal's cursor position query as a terminal does."""

import fcntl
import os
import pty
import select
import struct
import termios
import time

CPR_QUERY = b"\x1b[6n"


class PtyRun:
    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.start = time.monotonic()
        self.output = bytearray()
        self.status = None
        self.rusage = None

    def pump(self, timeout):
        """Reads what the program writes for up to timeout seconds; False at its end."""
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
        if CPR_QUERY in data:
            os.write(self.fd, b"\x1b[25;80R")
        return True

    def wait_for(self, texts, limit=10.0):
        """Seconds from the start until every text has appeared in the output."""
        deadline = time.monotonic() + limit
        wanted = [t.encode() for t in texts]
        while not all(w in self.output for w in wanted):
            if time.monotonic() > deadline or not self.pump(0.05):
                raise RuntimeError(f"texts not seen: {texts}")
        return time.monotonic() - self.start

    def settle(self, quiet=0.05, limit=10.0):
        """Reads until the program has written nothing for `quiet` seconds."""
        deadline = time.monotonic() + limit
        last = len(self.output)
        while time.monotonic() < deadline:
            if not self.pump(quiet):
                return
            if len(self.output) == last:
                return
            last = len(self.output)

    def send(self, keys):
        os.write(self.fd, keys.encode() if isinstance(keys, str) else keys)

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def cpu_ticks(self):
        """Clock ticks of CPU the program has used (user and system)."""
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def cpu_ns(self):
        """Nanoseconds of CPU the program has used, as the scheduler counts them."""
        with open(f"/proc/{self.pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0])

    def writes(self):
        """The write calls the program has made."""
        with open(f"/proc/{self.pid}/io") as io:
            for line in io:
                if line.startswith("syscw:"):
                    return int(line.split()[1])
        return 0

    def finish(self, limit=10.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if not self.pump(0.05):
                break
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = status, rusage
                return time.monotonic() - self.start
        if self.status is None:
            _, self.status, self.rusage = os.wait4(self.pid, 0)
        return time.monotonic() - self.start

    def peak_kib(self):
        """The peak resident memory of the program itself (VmHWM, read while it runs:
        ru_maxrss would count the Python process the child was forked from)."""
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0
