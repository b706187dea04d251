#!/usr/bin/python3
"""mixdesk.html in headless Chromium, driven through the DevTools protocol over a pipe:
loads the page from file://, reads the screen through the page's test hook
(mixdeskScreenRows: the screen model's 25 text rows), types keys as a user would, and
checks what the page keeps and what it asks of the network.

Usage: browser_test.py PAGE.html [--screenshot OUT.png [--keys KEYS]]
With --screenshot it only takes a 1920x1080 picture of the page after KEYS.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 20  # seconds for any one thing the page must show


class Browser:
    def __init__(self, profile):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()

        def plumb():
            # Chromium reads fd 3 and writes fd 4; a pipe already there keeps its
            # close-on-exec flag through dup2, so the flag is cleared after.
            source = os.dup(from_child_w)
            os.dup2(to_child_r, 3)
            os.dup2(source, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)

        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
             "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--metrics-recording-only", "--mute-audio",
             "--window-size=1920,1080", "about:blank"],
            preexec_fn=plumb, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.read()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("chromium ended")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        message = json.loads(text)
        if "method" in message:
            self.events.append(message)
        return message

    def attach(self):
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.send("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Network", "Page", "Runtime", "Log"):
            self.send(domain + ".enable")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def rows(self):
        return self.evaluate("window.mixdeskScreenRows ? mixdeskScreenRows() : []") or []

    def wait_for(self, text, what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            rows = self.rows()
            if any(text in row for row in rows):
                return rows
            time.sleep(0.05)
        raise AssertionError(f"{what}: {text!r} never showed; the screen:\n" +
                             "\n".join(self.rows()) + "\nthe page's console:\n" +
                             "\n".join(self.console()))

    def console(self):
        """What the page wrote on its console and the exceptions it threw."""
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
            elif event["method"] == "Log.entryAdded":
                entry = event["params"]["entry"]
                lines.append(f"{entry['level']}: {entry['text']} {entry.get('url', '')}")
            elif event["method"] == "Runtime.exceptionThrown":
                lines.append(json.dumps(event["params"]["exceptionDetails"])[:2000])
        return lines

    def wait_until(self, expression, what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            if self.evaluate(expression):
                return
            time.sleep(0.05)
        raise AssertionError(what)

    def key(self, key):
        """One key as the keyboard gives it: a character, or a DOM key name."""
        params = {"type": "keyDown", "key": key}
        if key == "Enter":
            params.update(code="Enter", windowsVirtualKeyCode=13)
        elif len(key) == 1:
            params["text"] = key
        self.send("Input.dispatchKeyEvent", params)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key})

    def type(self, text):
        for character in text:
            self.key("Enter" if character == "\r" else character)

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def layout_file(browser):
    return browser.evaluate(
        "Array.from(Module.FS.readFile('/class/MIXDESK.CFG')).map(b => String.fromCharCode(b)).join('')")


def run_test(browser, url):
    browser.send("Page.navigate", {"url": url})
    browser.wait_for("PUSH SPACE KEY!!", "the title screen")
    # A new class folder starts with the layout file ./run writes: counter 0, all open.
    check(layout_file(browser) == "0\r\n" + "-1\r\n" * 56, "the first layout file")

    # To the settings menu and into the layout editor: seat 7 closed and saved.
    browser.type("o")
    browser.wait_for("環 境 設 定", "the settings menu")
    browser.type("1")
    browser.wait_for("不必要な座席の番号を入力してください。", "the layout editor")
    browser.type("7\r")
    browser.type("-1\r")
    browser.wait_for("これでよろしいですか？（Ｙ／Ｎ）", "the layout editor's question")
    browser.type("y")
    browser.wait_for("環 境 設 定", "back in the settings menu")
    expected = "1\r\n" + "".join("7\r\n" if i == 7 else "-1\r\n" for i in range(56))
    check(layout_file(browser) == expected, "the saved layout file:\n" + repr(layout_file(browser)))
    browser.wait_until("Module.mixdeskSaved", "the class folder saved to the storage")

    # A reload in the settings menu loses nothing saved.
    browser.send("Page.reload")
    browser.wait_for("PUSH SPACE KEY!!", "the title screen after the reload")
    check(layout_file(browser) == expected, "the layout file after the reload")
    browser.type("o")
    browser.wait_for("環 境 設 定", "the settings menu after the reload")
    browser.type("3")
    browser.wait_for("PUSH SPACE KEY!!", "the title screen from the menu")

    # The title's blinking text blinks on the canvas: the picture changes by itself.
    picture = "Module.canvas.toDataURL()"
    first = browser.evaluate(picture)
    browser.wait_until(f"Module.canvas.toDataURL() !== {json.dumps(first)}",
                       "the canvas never blinked")

    # No request left the page: only the page itself (file://) was loaded.
    urls = [e["params"]["request"]["url"] for e in browser.events
            if e["method"] == "Network.requestWillBeSent"]
    check(urls, "the network log saw no request at all (not even the page)")
    strays = [u for u in urls if u != url]
    check(not strays, f"requests beyond the page: {strays}")
    # Nothing went wrong on the way: no exception, nothing refused by the page's policy.
    thrown = [e for e in browser.events if e["method"] in ("Runtime.exceptionThrown",
                                                          "Log.entryAdded")]
    check(not thrown, "the page threw or logged:\n" + "\n".join(browser.console()))
    check(browser.evaluate("Module.mixdeskStatus") is None, "the program ended")


def screenshot(browser, url, keys, out):
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 1920, "height": 1080, "deviceScaleFactor": 1, "mobile": False})
    browser.send("Page.navigate", {"url": url})
    browser.wait_for("PUSH SPACE KEY!!", "the title screen")
    if keys:
        browser.type(keys)
        time.sleep(1)
    print(browser.evaluate("JSON.stringify([innerWidth, innerHeight, devicePixelRatio, "
                           "Module.canvas.style.cssText])"))
    data = browser.send("Page.captureScreenshot", {"format": "png"})["data"]
    with open(out, "wb") as f:
        f.write(base64.b64decode(data))


def main():
    page = os.path.abspath(sys.argv[1])
    url = "file://" + page
    profile = tempfile.mkdtemp(prefix="mixdesk-browser-")
    browser = Browser(profile)
    try:
        browser.attach()
        if "--screenshot" in sys.argv:
            out = sys.argv[sys.argv.index("--screenshot") + 1]
            keys = sys.argv[sys.argv.index("--keys") + 1] if "--keys" in sys.argv else ""
            screenshot(browser, url, keys, out)
        else:
            run_test(browser, url)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
