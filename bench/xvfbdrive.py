#!/usr/bin/env python3
"""Runs window programs under a virtual X server (Xvfb, no window manager) and measures
them: the time until their first frame is on the screen (read from the frame buffer
file Xvfb keeps), the peak memory, the CPU time.

Used by bench/run."""

import mmap
import os
import shutil
import struct
import subprocess
import tempfile
import time

SCREEN = (1920, 1080)
WINDOW = (1280, 800)


class Xvfb:
    def __init__(self):
        self.dir = tempfile.mkdtemp()
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0",
             f"{SCREEN[0]}x{SCREEN[1]}x24", "-fbdir", self.dir, "-nolisten", "tcp"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.display = ":" + pipe.readline().strip()
        self.file = open(os.path.join(self.dir, "Xvfb_screen0"), "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.map[:100])
        self.start = fields[0] + fields[19] * 12
        self.pitch = fields[12]

    def lit(self, x, y, width, height):
        """Whether a pixel of the screen's rectangle is not black."""
        zeros = bytes(width * 4)
        for row in range(y, y + height):
            offset = self.start + row * self.pitch + x * 4
            if self.map[offset:offset + width * 4] != zeros:
                return True
        return False

    def close(self):
        self.map.close()
        self.file.close()
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.dir)


class WindowRun:
    """A window program started on the server; its window opens centred on the screen
    (no window manager moves it)."""

    def __init__(self, xvfb, argv, cwd, env):
        self.xvfb = xvfb
        self.start = time.monotonic()
        self.process = subprocess.Popen(argv, cwd=cwd, env=dict(env, DISPLAY=xvfb.display),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.left = (SCREEN[0] - WINDOW[0]) // 2
        self.top = (SCREEN[1] - WINDOW[1]) // 2

    def wait_for_pixels(self, x, y, width, height, limit=20.0):
        """Seconds from the start until the window's rectangle shows something."""
        deadline = time.monotonic() + limit
        while not self.xvfb.lit(self.left + x, self.top + y, width, height):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the window never showed its first frame")
            time.sleep(0.0005)
        return time.monotonic() - self.start

    def key(self, name, class_pattern):
        # By the window's class: xdotool cannot match a title in UTF-8 ("3年2組 — mixdesk").
        env = dict(os.environ, DISPLAY=self.xvfb.display)
        window = subprocess.run(["xdotool", "search", "--classname", class_pattern], env=env,
                                capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=env, check=True)

    def cpu_ticks(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def peak_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
