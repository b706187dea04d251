#!/usr/bin/python3
"""mixdesk.html in headless Firefox ESR, driven through WebDriver BiDi (a WebSocket; the
few frames it needs are written here, no Python packages): loaded from file://, the
class list shows, a class is made, the program reaches its title screen, and after a
reload the class is still there (IndexedDB on file:// in Firefox).

Usage: firefox_test.py PAGE.html
"""
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

import page_walk

TIMEOUT = 60  # seconds for any one thing the page must show (Firefox starts slowly)


class WebSocket:
    """A client WebSocket: text frames out (masked), text frames in."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=TIMEOUT)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the WebSocket closed before its handshake")
            reply += chunk
        head, self.buffer = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("no WebSocket: " + head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        length = len(data)
        if length < 126:
            header = struct.pack("!BB", 0x81, 0x80 | length)
        elif length < 1 << 16:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, length)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def exactly(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise RuntimeError("the WebSocket closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self.exactly(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self.exactly(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self.exactly(8))[0]
            payload = self.exactly(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise RuntimeError("the WebSocket was closed")
            if opcode in (0x9, 0xA):  # ping, pong: not ours
                continue
            message += payload
            if first & 0x80:
                return message.decode()


class Firefox:
    def __init__(self, profile):
        firefox = shutil.which("firefox-esr") or shutil.which("firefox")
        # No updates, studies or remote settings: the browser asks nothing of the network.
        with open(os.path.join(profile, "user.js"), "w") as f:
            for pref in ("app.update.enabled", "app.normandy.enabled",
                         "datareporting.policy.dataSubmissionEnabled",
                         "toolkit.telemetry.enabled", "browser.shell.checkDefaultBrowser"):
                f.write(f'user_pref("{pref}", false);\n')
        self.log = open(os.path.join(profile, "firefox.log"), "w+")
        self.process = subprocess.Popen(
            [firefox, "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port", "0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=self.log)
        end = time.time() + TIMEOUT
        port = None
        while port is None and time.time() < end:
            self.log.seek(0)
            found = re.search(r"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)", self.log.read())
            if found:
                port = int(found.group(1))
            elif self.process.poll() is not None:
                break
            else:
                time.sleep(0.1)
        if port is None:
            self.log.seek(0)
            raise RuntimeError("Firefox did not offer WebDriver BiDi:\n" + self.log.read()[-2000:])
        self.socket = WebSocket("127.0.0.1", port, "/session")
        self.next_id = 0
        self.command("session.new", {"capabilities": {}})
        tree = self.command("browsingContext.getTree", {})
        self.context = tree["contexts"][0]["context"]

    def command(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.receive())
            if reply.get("id") == self.next_id:
                if reply.get("type") == "error" or "error" in reply and "result" not in reply:
                    raise RuntimeError(f"{method}: {reply}")
                return reply["result"]

    def evaluate(self, expression):
        result = self.command("script.evaluate", {
            "expression": f"JSON.stringify({expression})", "awaitPromise": False,
            "target": {"context": self.context}})
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails']['text']}")
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def wait_until(self, expression, what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError:
                pass  # the page is not there yet (loading)
            time.sleep(0.1)
        raise AssertionError(what)

    def navigate(self, url):
        self.command("browsingContext.navigate",
                     {"context": self.context, "url": url, "wait": "complete"})

    def close(self):
        try:
            self.command("session.end", {})
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def main():
    page = os.path.abspath(sys.argv[1])
    profile = tempfile.mkdtemp(prefix="mixdesk-firefox-")
    firefox = None
    try:
        firefox = Firefox(profile)
        url = "file://" + page
        page_walk.walk(firefox, url, lambda: firefox.navigate(url))
    finally:
        if firefox is not None:
            firefox.close()
        shutil.rmtree(profile, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
