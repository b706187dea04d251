#!/usr/bin/python3
"""mixdesk.html in WebKit (WebKitGTK's MiniBrowser, the engine of Safari), driven through
WebKitWebDriver (classic W3C WebDriver over HTTP; no Python packages) on a virtual X
server of its own: loaded from file://, the class list shows, a class is made, the
program reaches its title screen, draws it on the canvas and takes a key, and after a reload the class is still there
(IndexedDB on file:// in WebKit).

Usage: webkit_test.py PAGE.html
"""
import glob
import http.client
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import page_walk

TIMEOUT = 60  # seconds for any one thing the page must show (WebKit starts slowly)


def mini_browser():
    """WebKitGTK's own small browser, which WebKitWebDriver can automate."""
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser") +
                   glob.glob("/usr/libexec/webkit2gtk-4.*/MiniBrowser"))
    if not found:
        raise RuntimeError("no MiniBrowser (package libwebkit2gtk-4.1-0)")
    return found[-1]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class VirtualDisplay:
    """Xvfb on the first free display, which it names itself (-displayfd)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb named no display")
        self.name = ":" + number

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class WebKit:
    def __init__(self, display, scratch):
        environment = dict(os.environ, DISPLAY=display.name, HOME=scratch,
                           XDG_DATA_HOME=os.path.join(scratch, "data"),
                           XDG_CACHE_HOME=os.path.join(scratch, "cache"),
                           XDG_CONFIG_HOME=os.path.join(scratch, "config"))
        # No accessibility bus or compositing: nothing of the desktop is there.
        environment.update(NO_AT_BRIDGE="1")
        self.log = open(os.path.join(scratch, "webkit.log"), "w+")
        self.process = None
        self.session = None
        # The port is free when asked, but another program may take it first: try again.
        for _ in range(5):
            self.port = free_port()
            self.process = subprocess.Popen(
                ["WebKitWebDriver", f"--port={self.port}"], env=environment,
                stdout=self.log, stderr=subprocess.STDOUT)
            if self.driver_answers():
                break
            self.stop_driver()
        else:
            raise RuntimeError("WebKitWebDriver did not answer:\n" + self.tail())
        reply = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": mini_browser(), "args": ["--automation"]}}}})
        self.session = reply["sessionId"]

    def driver_answers(self):
        end = time.time() + TIMEOUT
        while time.time() < end:
            if self.process.poll() is not None:
                return False
            try:
                status = self.request("GET", "/status", None)
                if status.get("ready", True):
                    return True
            except (OSError, http.client.HTTPException):
                time.sleep(0.1)
        return False

    def tail(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-2000:]

    def request(self, method, path, body):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT * 2)
        try:
            data = None if body is None else json.dumps(body).encode()
            headers = {"Content-Type": "application/json; charset=utf-8"} if data else {}
            connection.request(method, path, data, headers)
            response = connection.getresponse()
            reply = json.loads(response.read().decode() or "{}")
        finally:
            connection.close()
        value = reply.get("value")
        if response.status != 200:
            detail = value if isinstance(value, dict) else reply
            raise RuntimeError(f"{method} {path}: {response.status} {detail.get('error')}: "
                               f"{detail.get('message')}")
        return value

    def command(self, method, path, body=None):
        return self.request(method, f"/session/{self.session}{path}", body)

    def evaluate(self, expression):
        return self.command("POST", "/execute/sync",
                            {"script": f"return {expression};", "args": []})

    def wait_until(self, expression, what):
        end = time.time() + TIMEOUT
        last = None
        while time.time() < end:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError as error:
                last = error  # the page is not there yet (loading)
            time.sleep(0.1)
        raise AssertionError(f"{what} did not show (last error: {last}); the page said: "
                             f"{self.messages()}")

    def messages(self):
        """What the page's error line or status says, for a failure's message."""
        try:
            return self.evaluate(
                "Array.from(document.querySelectorAll('[role=alert], #status, #error'))"
                ".map(e => e.textContent.trim()).filter(t => t).join(' / ')")
        except RuntimeError as error:
            return str(error)

    def type(self, text):
        """Keys as the keyboard gives them (WebDriver's actions: real key events)."""
        keys = []
        for character in text:
            key = "\ue007" if character == "\r" else character  # WebDriver's Enter
            keys += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.command("POST", "/actions",
                     {"actions": [{"type": "key", "id": "keyboard", "actions": keys}]})

    def navigate(self, url):
        self.command("POST", "/url", {"url": url})

    def reload(self):
        self.command("POST", "/refresh", {})

    def stop_driver(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def close(self):
        if self.session is not None:
            try:
                self.command("DELETE", "")
            except Exception:
                pass
        self.stop_driver()
        self.log.close()


def shows_and_takes_keys(webkit):
    """The canvas shows the picture, and keys typed reach the program: the settings menu."""
    webkit.wait_until("(() => { const blank = document.createElement('canvas');"
                      " blank.width = Module.canvas.width; blank.height = Module.canvas.height;"
                      " return Module.canvas.toDataURL() !== blank.toDataURL(); })()",
                      "a picture on the canvas")
    webkit.type("o")
    webkit.wait_until("mixdeskScreenRows().some(r => r.includes('環 境 設 定'))",
                      "the settings menu")


def main():
    page = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="mixdesk-webkit-")
    display = webkit = None
    try:
        display = VirtualDisplay()
        webkit = WebKit(display, scratch)
        page_walk.walk(webkit, "file://" + page, webkit.reload, shows_and_takes_keys)
    except Exception:
        if webkit is not None:
            sys.stderr.write("WebKit's log:\n" + webkit.tail() + "\n")
        raise
    finally:
        if webkit is not None:
            webkit.close()
        if display is not None:
            display.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
