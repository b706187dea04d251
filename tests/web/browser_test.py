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
import struct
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
        if method in ("Page.reload", "Page.navigate") and session and self.session:
            # Whatever is asked of the page next is asked of the new document, never of
            # the one it replaces.
            try:
                self.evaluate("window.beforeTheLoad = true")
            except RuntimeError:
                pass
            result = self.send_now(method, params, session)
            self.wait_until("!window.beforeTheLoad && document.readyState === 'complete'",
                            "the page did not load")
            return result
        return self.send_now(method, params, session)

    def send_now(self, method, params=None, session=True):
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
        for domain in ("Network", "Page", "Runtime", "Log", "DOM"):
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
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError:
                pass  # the page is not there yet (loading)
            time.sleep(0.05)
        state = None
        try:
            state = self.evaluate(
                "JSON.stringify({home: !document.getElementById('home').hidden, "
                "saved: !!(window.Module && Module.mixdeskSaved), "
                "ask: !!(document.getElementById('ask') && document.getElementById('ask').open), "
                "problem: (document.getElementById('ask-problem') || {}).textContent, "
                "text: (document.getElementById('ask') || {}).textContent})")
        except RuntimeError as error:
            state = str(error)
        raise AssertionError(f"{what} (the page: {state})")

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

    # The page around the program: its buttons and questions.
    def click(self, expression, what):
        """Clicks the element the expression gives (waiting until there is one)."""
        self.wait_until(f"!!({expression})", what + ": no such button")
        self.evaluate(f"({expression}).click()")

    def class_button(self, name, label):
        """Clicks a button of a class's row in the class list."""
        self.click("Array.from(document.querySelectorAll('#classes tr')).filter(r => "
                   f"r.dataset.name === {json.dumps(name)}).flatMap(r => Array.from("
                   f"r.querySelectorAll('button'))).find(b => b.textContent === {json.dumps(label)})",
                   f"{label} of {name}")

    def answer(self, text=None, expect=None):
        """Answers the page's question: the text typed into it (None: OK as it is)."""
        self.wait_until("document.getElementById('ask').open", "the page asked nothing")
        asked = self.evaluate("document.getElementById('ask-text').textContent")
        if expect is not None:
            check(expect in asked, f"the question {asked!r} lacks {expect!r}")
        if text is not None:
            self.evaluate(f"document.getElementById('ask-input').value = {json.dumps(text)}")
        self.evaluate("document.getElementById('ask-ok').click()")
        return asked

    def problem(self):
        return self.evaluate("document.getElementById('ask').open ? "
                             "document.getElementById('ask-problem').textContent : null")

    def home(self):
        """Waits for the class list; its classes' names."""
        self.wait_until("!document.getElementById('home').hidden && Module.mixdeskSaved && "
                        "!document.getElementById('ask').open", "the class list")
        return self.evaluate("Array.from(document.querySelectorAll('#classes tbody tr'))"
                             ".map(r => r.dataset.name)")

    def read_file(self, path):
        """A file of the page's storage, as bytes (None when missing)."""
        text = self.evaluate(f"(() => {{ try {{ return Array.from(Module.FS.readFile("
                             f"{json.dumps(path)})).map(b => String.fromCharCode(b)).join(''); }}"
                             " catch (e) { return 'ERROR' + e; } })()")
        if text.startswith("ERROR"):
            return None
        return None if text is None else text.encode("latin-1")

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


CLASS = "3年2組"


def layout_file(browser, name=CLASS):
    return browser.read_file(f"/classes/{name}/MIXDESK.CFG").decode("latin-1")


def start(browser, name=CLASS):
    """From the class list into the program for the class, up to its title screen."""
    browser.home()
    browser.class_button(name, "席替えを始める")
    browser.wait_for("PUSH SPACE KEY!!", f"the title screen of {name}")


def new_class(browser, name):
    browser.click("document.getElementById('new-class')", "new class")
    browser.answer(name, expect="新しいクラスの名前")


def check_quiet(browser, url):
    """No request left the page, and nothing was thrown or logged on the way."""
    urls = [e["params"]["request"]["url"] for e in browser.events
            if e["method"] == "Network.requestWillBeSent"]
    check(urls, "the network log saw no request at all (not even the page)")
    strays = [u for u in urls if u != url]
    check(not strays, f"requests beyond the page: {strays}")
    # (The canvas checks' own readback draws the browser's advice; that is the test's.)
    thrown = [e for e in browser.events if e["method"] == "Runtime.exceptionThrown" or
              e["method"] == "Log.entryAdded" and
              "willReadFrequently" not in e["params"]["entry"]["text"]]
    check(not thrown, "the page threw or logged:\n" + "\n".join(browser.console()))


def test_class_list(browser, url):
    """The class list: new classes under the desktop launcher's name rules, the class
    used last chosen, rename, delete after the question; all kept over a reload."""
    browser.send("Page.navigate", {"url": url})
    check(browser.home() == [], "a new page lists classes")
    browser.click("document.getElementById('new-class')", "new class")
    # Names a folder cannot have are told and asked again, as the launcher does.
    for name, problem in [("", "クラスの名前を入れてください"),
                          ("　 ", "クラスの名前を入れてください"),
                          ("a/b", "「/」は使えません：a/b"),
                          ("..", "「/」は使えません"),
                          ("組" * 86, "長すぎます")]:
        browser.evaluate(f"document.getElementById('ask-input').value = {json.dumps(name)}")
        browser.evaluate("document.getElementById('ask-ok').click()")
        browser.wait_until("document.getElementById('ask-problem').textContent !== ''",
                           f"no problem told for {name!r}")
        told = browser.problem()
        check(problem in told, f"{name!r}: told {told!r}, not {problem!r}")
        browser.evaluate("document.getElementById('ask-problem').textContent = ''")
    browser.answer(" 1年1組 ")  # blanks around the name are dropped
    check(browser.home() == ["1年1組"], "the new class is listed")
    check(layout_file(browser, "1年1組") == "0\r\n" + "-1\r\n" * 56,
          "a new class's first layout file")
    new_class(browser, "3年2組")
    browser.click("document.getElementById('new-class')", "new class")
    browser.evaluate("document.getElementById('ask-input').value = '1年1組'")
    browser.evaluate("document.getElementById('ask-ok').click()")
    browser.wait_until("document.getElementById('ask-problem').textContent !== ''",
                       "a taken name not told")
    check("同じ名前のクラスがもうあります" in browser.problem(), "a taken name")
    browser.evaluate("document.getElementById('ask-cancel').click()")
    check(browser.home() == ["1年1組", "3年2組"], "the classes in order")
    chosen = "document.querySelector('#classes tr.chosen').dataset.name"
    check(browser.evaluate(chosen) == "3年2組", "the class made last is chosen")

    # Renamed: its files go with it; deleted only after saying yes.
    browser.class_button("1年1組", "名前を変える")
    browser.answer("1年2組")
    check(browser.home() == ["1年2組", "3年2組"], "renamed")
    check(layout_file(browser, "1年2組").startswith("0\r\n"), "the renamed class's files")
    browser.class_button("1年2組", "削除")
    browser.wait_until("document.getElementById('ask').open", "no question before deleting")
    browser.evaluate("document.getElementById('ask-cancel').click()")
    check(browser.home() == ["1年2組", "3年2組"], "deleted without a yes")
    browser.class_button("1年2組", "削除")
    browser.answer(expect="削除しますか")
    check(browser.home() == ["3年2組"], "deleted after the yes")
    browser.wait_until("Module.mixdeskSaved", "the class folders saved to the storage")
    browser.send("Page.reload")
    check(browser.home() == ["3年2組"], "the class list after a reload")
    browser.class_button("3年2組", "席替えを始める")
    browser.wait_for("PUSH SPACE KEY!!", "the title screen")
    browser.send("Page.reload")
    browser.home()
    check(browser.evaluate(chosen) == "3年2組", "the class used last is chosen after a reload")


def test_moving_in(browser, url, work):
    """Files picked for a class: the class folder's own names within their bounds are
    read byte for byte; the rest is named with the reason and left out; a zip that is
    none is told."""
    browser.send("Page.navigate", {"url": url})
    browser.home()
    files = {
        "MIXDESK.CFG": b"0\r\n" + b"-1\r\n" * 56,
        "SEITO.DAT": "1\r\n\"山田太郎\",\"山田\"\r\n".encode("cp932"),
        "MIXDESK.RULES": b"#" * (64 * 1024 + 1),  # one byte over the rules' bound
        "notes.txt": b"not a class file",
        ".DS_Store": b"\0",  # a Mac's own, left out without a word
    }
    paths = []
    for name, data in files.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    pick_files(browser, "#pick-files", paths)
    asked = browser.answer(expect="次のファイルは読み込みません")
    for told in ("MIXDESK.RULES：大きすぎます（65536 バイトまで）",
                 "notes.txt：クラスのファイルではありません", "残りの 2 個のファイル"):
        check(told in asked, f"{told!r} not in {asked!r}")
    check(".DS_Store" not in asked, "a Mac's own file named")
    browser.answer("持ち込み", expect="読み込んだクラスの名前")
    check(browser.home() == ["持ち込み"], "the class read in")
    for name in ("MIXDESK.CFG", "SEITO.DAT"):
        check(browser.read_file(f"/classes/持ち込み/{name}") == files[name], f"{name} changed")
    check(browser.read_file("/classes/持ち込み/MIXDESK.RULES") is None, "the rules taken")

    broken = os.path.join(work, "broken.zip")
    with open(broken, "wb") as f:
        f.write(b"PK\3\4 not a zip at all")
    pick_files(browser, "#pick-files", [broken])
    browser.answer(expect="「broken.zip」は読める zip ファイルではありません")
    check(browser.home() == ["持ち込み"], "a class made from a broken zip")

    # The companions' view gets the class folder and an empty container, and the list
    # comes back when the teacher goes back.
    browser.evaluate("window.opened = []; window.mixdeskTools = { open(folder, element) {"
                     " opened.push([folder, element.id, element.childElementCount]); },"
                     " close() { opened.push('closed'); } };")
    browser.class_button("持ち込み", "名簿・規則・記録")
    browser.wait_until("opened.length === 1", "the companions' view not opened")
    check(browser.evaluate("opened[0]") == ["/classes/持ち込み", "tools", 0],
          f"opened with {browser.evaluate('opened[0]')}")
    browser.click("document.getElementById('tools-back')", "back from the companions")
    check(browser.home() == ["持ち込み"], "the class list after the companions")
    check(browser.evaluate("opened[1]") == "closed", "the companions' view not closed")
    browser.class_button("持ち込み", "削除")
    browser.answer(expect="削除しますか")
    check(browser.home() == [], "the class read in not deleted")


class Tab:
    """Another tab of the page in the same browser: `with tab:` sends to it."""

    def __init__(self, browser, url):
        self.browser = browser
        self.target = browser.send("Target.createTarget", {"url": url}, session=False)["targetId"]
        self.session = browser.send("Target.attachToTarget",
                                    {"targetId": self.target, "flatten": True},
                                    session=False)["sessionId"]
        with self:
            for domain in ("Network", "Page", "Runtime", "Log", "DOM"):
                browser.send(domain + ".enable")

    def __enter__(self):
        self.saved, self.browser.session = self.browser.session, self.session
        return self

    def __exit__(self, *ignored):
        self.browser.session = self.saved

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target}, session=False)


ROW_BUTTONS = ["席替えを始める", "名簿・規則・記録", "保存", "名前を変える", "削除"]


def row_state(browser, name):
    """A class's row: what it says beside the name, and the buttons that can be pressed."""
    return browser.evaluate(
        "(() => { const row = Array.from(document.querySelectorAll('#classes tbody tr'))"
        f".find(r => r.dataset.name === {json.dumps(name)}); if (!row) return null;"
        " return {said: getComputedStyle(row.querySelector('td.name'), '::after').content,"
        " pressable: Array.from(row.querySelectorAll('button')).filter(b => !b.disabled)"
        ".map(b => b.textContent)}; })()")


def wait_row(browser, name, held_elsewhere, what):
    """Waits for the class's row to show the class held in another tab (only 保存 left
    to press, and the words) or free (every button)."""
    end = time.time() + TIMEOUT
    while time.time() < end:
        state = row_state(browser, name)
        if state and held_elsewhere:
            if state["pressable"] == ["保存"] and "ほかのタブで開いています" in state["said"]:
                return
        elif state and state["pressable"] == ROW_BUTTONS and "ほかのタブ" not in state["said"]:
            return
        time.sleep(0.05)
    raise AssertionError(f"{what}: the row of {name} is {row_state(browser, name)}")


def test_two_tabs(browser, url):
    """A class open in one tab (its tools, its program) is held there: another tab's
    list says so in Japanese and offers nothing that writes it, and a start forced
    there is refused; once let go, the other tab takes it as the first one left it,
    and what either tab wrote is kept."""
    held, other_class = "2年4組", "2年5組"  # classes of their own: the profile has others
    rules = "# 二つのタブ\n"
    browser.send("Page.navigate", {"url": url})
    browser.home()
    new_class(browser, held)
    browser.home()
    second = Tab(browser, url)
    with second:
        check(held in browser.home(), "the class in the second tab's list")
        wait_row(browser, held, False, "a class no tab holds")

    # The first tab opens the class's tools: the second tab's list changes by itself.
    browser.class_button(held, "名簿・規則・記録")
    browser.wait_until("!!document.querySelector('.mt-root')", "the tools in the first tab")
    with second:
        wait_row(browser, held, True, "the class held by the first tab's tools")
        # A start forced past the disabled button is refused, with the reason.
        browser.evaluate("(() => { const b = Array.from(document.querySelectorAll('#classes "
                         "button')).find(b => b.textContent === '席替えを始める');"
                         " b.disabled = false; b.click(); })()")
        asked = browser.answer(expect="ほかのタブ（またはウィンドウ）で開いています")
        check(held in asked, f"the refusal names the class: {asked!r}")
        check(browser.evaluate("document.getElementById('program').hidden"),
              "the program started in the second tab")
    # The first tab writes the rules and goes back to its list: the class is let go.
    browser.evaluate(f"mixdeskTools.call({{call: 'rules', text: {json.dumps(rules)}, save: true}})")
    check(browser.read_file(f"/classes/{held}/MIXDESK.RULES") == rules.encode(),
          "the rules written in the first tab")
    browser.click("document.getElementById('tools-back')", "back to the first tab's list")
    browser.home()
    with second:
        wait_row(browser, held, False, "the class let go by the first tab")
        # The second tab makes a class of its own, then opens the first one's tools:
        # it has the rules the first tab wrote.
        new_class(browser, other_class)
        browser.home()
        browser.class_button(held, "名簿・規則・記録")
        browser.wait_until("!!document.querySelector('.mt-root')", "the tools in the second tab")
        check(browser.read_file(f"/classes/{held}/MIXDESK.RULES") == rules.encode(),
              "the second tab's copy of the class")
    wait_row(browser, held, True, "the class held by the second tab's tools")
    with second:
        browser.click("document.getElementById('tools-back')", "back to the second tab's list")
        browser.home()
    wait_row(browser, held, False, "the class let go by the second tab")
    # The program holds the class too.
    start(browser, held)
    with second:
        wait_row(browser, held, True, "the class held by the first tab's program")
    second.close()
    # Nothing either tab wrote was lost: a new load of the page reads it all.
    browser.send("Page.reload")
    names = browser.home()
    check(held in names and other_class in names, f"the classes of both tabs: {names}")
    check(browser.read_file(f"/classes/{held}/MIXDESK.RULES") == rules.encode(),
          "the rules the first tab wrote")
    wait_row(browser, held, False, "the class let go when its tab went")


def test_folder_picker(browser, url, work):
    """A class folder picked whole (「フォルダから読み込む」): its files read byte for byte,
    the class named after the folder; a folder inside it and other names are told and
    left out, a Windows thumbnail file is left out without a word."""
    browser.send("Page.navigate", {"url": url})
    browser.home()
    folder = os.path.join(work, "4年1組")
    os.makedirs(os.path.join(folder, "old"))
    files = {
        "MIXDESK.CFG": b"3\r\n" + b"-1\r\n" * 55 + b"1\r\n",
        "SEITO.DAT": "1\r\n\"佐藤花子\",\"佐藤\"\r\n".encode("cp932"),
        "ZASEKI.JSONL": b'{"type":"seatChange"}\n',
        "old/SEITO.DAT": b"0\r\n",
        "notes.txt": b"not a class file",
        "Thumbs.db": b"\0",
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    pick_files(browser, "#pick-folder", [folder])
    asked = browser.answer(expect="次のファイルは読み込みません")
    for told in ("old/SEITO.DAT：クラスのフォルダの中のフォルダは読み込みません",
                 "notes.txt：クラスのファイルではありません", "残りの 3 個のファイル"):
        check(told in asked, f"{told!r} not in {asked!r}")
    check("Thumbs.db" not in asked, "a Windows thumbnail file named")
    browser.wait_until("document.getElementById('ask').open", "the class's name not asked")
    check(browser.evaluate("document.getElementById('ask-input').value") == "4年1組",
          "the name offered is not the folder's")
    browser.answer(expect="読み込んだクラスの名前")
    check(browser.home() == ["4年1組"], "the folder read in")
    for name in ("MIXDESK.CFG", "SEITO.DAT", "ZASEKI.JSONL"):
        check(browser.read_file(f"/classes/4年1組/{name}") == files[name], f"{name} changed")
    check(browser.evaluate("Module.FS.readdir('/classes/4年1組').length") == 5,
          "files beyond the three (and . and ..) taken")
    browser.class_button("4年1組", "削除")
    browser.answer(expect="削除しますか")
    check(browser.home() == [], "the folder's class not deleted")


def test_storage_full(browser, url):
    """A save the browser's storage refuses (its quota exceeded: the storage's put made
    to throw as a full one does) is told in Japanese, with what to do."""
    browser.send("Page.navigate", {"url": url})
    browser.home()
    browser.evaluate("window.realPut = IDBObjectStore.prototype.put;"
                     " IDBObjectStore.prototype.put = function () {"
                     " throw new DOMException('the quota is exceeded', 'QuotaExceededError'); }")
    browser.click("document.getElementById('new-class')", "new class")
    browser.answer("満杯の組", expect="新しいクラスの名前")
    told = browser.answer(expect="クラスをブラウザに保存できませんでした")
    check("ブラウザの保存領域がいっぱいです" in told and "QuotaExceededError" not in told,
          f"the full storage told as {told!r}")
    browser.evaluate("IDBObjectStore.prototype.put = window.realPut")
    browser.home()
    # Not in the storage: a new load of the page has no such class.
    browser.send("Page.reload")
    check("満杯の組" not in browser.home(), "a class the storage refused came back")


def test_settings_and_reload(browser, url):
    """Seat 7 closed in the layout editor; a reload in the settings menu keeps it."""
    start(browser)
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
    start(browser)
    check(layout_file(browser) == expected, "the layout file after the reload")
    browser.type("o")
    browser.wait_for("環 境 設 定", "the settings menu after the reload")
    browser.type("3")
    browser.wait_for("PUSH SPACE KEY!!", "the title screen from the menu")

    # The title's blinking text blinks on the canvas: the picture changes by itself.
    first = browser.evaluate("Module.canvas.toDataURL()")
    browser.wait_until(f"Module.canvas.toDataURL() !== {json.dumps(first)}",
                       "the canvas never blinked")
    # A blink redraws the rows it changed only: the canvas is then the picture drawn whole
    # (as a resize draws it), at each of a few blinks.
    same = ("(() => { const drawn = Module.canvas.toDataURL(); dispatchEvent(new Event('resize'));"
            " return drawn === Module.canvas.toDataURL(); })()")
    for _ in range(3):
        shown = browser.evaluate("Module.canvas.toDataURL()")
        browser.wait_until(f"Module.canvas.toDataURL() !== {json.dumps(shown)}", "no blink")
        check(browser.evaluate(same), "the blink's rows drawn differ from the whole picture")
    check(browser.evaluate("Module.mixdeskStatus") is None, "the program ended")


def canvas_shows(browser, place, checks):
    """The canvas, as an X screenshot of the window would be, checked with the window's
    own picture checker (tests/e2e/window_shot.py): placed at place (x, y, width,
    height in device pixels of the page), each pixel the picture's pixel its position
    falls on, the texts in Unifont's dots."""
    x, y, width, height = place
    where = browser.evaluate("JSON.stringify([Module.canvas.width, Module.canvas.height, "
                             "parseFloat(Module.canvas.style.left), "
                             "parseFloat(Module.canvas.style.top)])")
    check(json.loads(where) == [width, height, x, y], f"the canvas at {where}, not {place}")
    rgba = base64.b64decode(browser.evaluate(
        "(() => { const d = Module.canvas.getContext('2d').getImageData(0, 0, "
        "Module.canvas.width, Module.canvas.height).data; let s = ''; "
        "for (let i = 0; i < d.length; i += 32768) "
        "s += String.fromCharCode.apply(null, d.subarray(i, i + 32768)); return btoa(s); })()"))
    pixels = bytearray(len(rgba))
    pixels[0::4], pixels[1::4], pixels[2::4] = rgba[2::4], rgba[1::4], rgba[0::4]
    fields = [100, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, width * 4, 4,
              0xFF0000, 0xFF00, 0xFF, 8, 256, 0, width, height, 0, 0, 0]
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.NamedTemporaryFile(suffix=".xwd") as shot:
        shot.write(struct.pack(">25I", *fields) + bytes(pixels))
        shot.flush()
        result = subprocess.run(
            ["/usr/bin/python3", os.path.join(here, "..", "e2e", "window_shot.py"),
             "--place", f"0,0,{width},{height}", shot.name, "0,0",
             os.environ.get("MIXDESK_UNIFONT_HEX", "/usr/share/unifont/unifont_jp.hex"),
             *checks], capture_output=True, text=True)
    check(result.returncode == 0, f"the canvas at {place}: {result.stdout}{result.stderr}")


def test_scaled_canvas(browser, url):
    """The picture placed and scaled as the window places and scales it: whole at
    1280x800, fractional with nearest neighbour at 1920x1080 and 900x700."""
    title = ["10:30:ならべ丸 Ver.1.1", "11:1:-", "20:30:PUSH SPACE KEY!!", "25:1:-"]
    for size, place in [((1280, 800), (0, 0, 1280, 800)), ((900, 700), (0, 69, 900, 562)),
                        ((1920, 1080), (96, 0, 1728, 1080))]:
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": size[0], "height": size[1], "deviceScaleFactor": 1,
                      "mobile": False})
        browser.send("Page.navigate", {"url": url})
        start(browser)
        # At a phase of the title's blink where its text shows.
        end = time.time() + TIMEOUT
        while True:
            try:
                canvas_shows(browser, place, title)
                break
            except AssertionError:
                if time.time() > end:
                    raise
                time.sleep(0.1)
    browser.type("o")
    browser.wait_for("環 境 設 定", "the settings menu")
    canvas_shows(browser, (96, 0, 1728, 1080),
                 ["2:30:<<環 境 設 定>>", "5:28:１：座席配置の設定", "7:28:２：生徒氏名入力",
                  "9:28:３：メニュー", "13:28:番号で選んでください", "10:1:-", "20:1:-"])
    browser.send("Emulation.clearDeviceMetricsOverride")


def test_input_method(browser, url):
    """Japanese through the input method: the composition in the text field at the
    prompt, the committed text in the roster entry."""
    start(browser)
    browser.type("o")
    browser.wait_for("環 境 設 定", "the settings menu")
    browser.type("2")
    browser.wait_for("在籍数は？", "the roster entry")
    browser.type("2\r")
    browser.wait_for("氏名は？", "the roster entry's name question")
    check(browser.evaluate("document.activeElement.id") == "ime", "the text field has no focus")
    field = "document.getElementById('ime')"
    browser.send("Input.imeSetComposition", {"text": "やまだ", "selectionStart": 3,
                                             "selectionEnd": 3})
    browser.wait_until(f"{field}.value === 'やまだ' && {field}.classList.contains('composing')",
                       "the composition is not in the text field")
    # The field sits on the cursor's cell, where the prompt waits.
    cell = browser.evaluate(f"(() => {{ const r = {field}.getBoundingClientRect(), "
                            "c = Module.canvas.getBoundingClientRect(); return "
                            "[Math.round((r.left - c.left) / (c.width / 80)) + 1, "
                            "Math.round((r.top - c.top) / (c.height / 25)) + 1]; })()")
    rows = browser.rows()
    row = next(i for i, text in enumerate(rows) if "氏名は？" in text) + 1
    check(cell[1] == row, f"the text field is on row {cell[1]}, the prompt on {row}")
    check(not any("やまだ" in r for r in rows), "the composition reached the program")
    browser.send("Input.imeSetComposition", {"text": "山田", "selectionStart": 2,
                                             "selectionEnd": 2})
    browser.send("Input.insertText", {"text": "山田"})
    browser.wait_for("山田", "the committed name")
    check(browser.evaluate(f"{field}.value") == "", "the text field kept the commit")
    # Text with no composition (a phone's keyboard) comes the same way.
    browser.send("Input.insertText", {"text": "太郎"})
    browser.wait_for("山田太郎", "text inserted without a composition")
    browser.type("\r")
    browser.wait_for("表示名は？", "the display name's question")
    browser.send("Input.imeSetComposition", {"text": "やまだ", "selectionStart": 3,
                                             "selectionEnd": 3})
    browser.send("Input.insertText", {"text": "山田"})
    browser.type("\r")
    browser.wait_for("よろしいですか？（Ｙ／Ｎ）", "the roster entry's question")
    browser.type("y")
    browser.wait_for("出席番号 2", "the second student")
    browser.type("ABE KEN\r")
    browser.wait_for("表示名は？", "the second display name's question")
    browser.send("Input.insertText", {"text": "ＡＢＥ"})
    browser.type("\ry")
    browser.wait_for("入力を終了しました", "the roster entry's end")
    expected = ('2\r\n"山田太郎","山田"\r\n"ABE KEN","ＡＢＥ"\r\n').encode("cp932")
    browser.wait_until(f"Module.FS.analyzePath('/classes/{CLASS}/SEITO.DAT').exists",
                       "no SEITO.DAT")
    roster = browser.read_file(f"/classes/{CLASS}/SEITO.DAT")
    check(roster == expected, f"SEITO.DAT: {roster!r}")
    # Made readable by its owner and the others, as on a desktop (not with no bits at all).
    mode = browser.evaluate(f"Module.FS.stat('/classes/{CLASS}/SEITO.DAT').mode & 0o777")
    check(mode == 0o644, f"SEITO.DAT's mode {mode:o}")


# The seat change the terminal's case types too (tests/web/seat_change.sh): two front
# requesters, a refusal of one already seated, two revealed in the general lottery, 999.
def seat_change(browser):
    def reveal(number, name):
        browser.wait_for("出席番号は？", f"the number question before {number}")
        browser.type(f"{number}\r")
        browser.wait_for("（Ｙ／Ｎ）", f"the question for {number}")
        browser.type("y")
        browser.wait_for("何かＫＥＹを押してください。", f"the reveal of {number}")
        browser.type(" ")
        browser.wait_for(name, f"the name of {number}")

    browser.type(" ")
    browser.wait_for("前に来たい人の人数は？", "the front count question")
    browser.type("2\r")
    reveal(3, "上田")
    browser.wait_for("出席番号は？", "the second front number question")
    browser.type("3\r")
    browser.wait_for("3 番の人の席はもう決まっています", "the refusal of a seated student")
    reveal(1, "青木")
    reveal(2, "伊藤")
    reveal(5, "小川")
    browser.wait_for("出席番号は？", "the number question before 999")
    browser.type("999\r")
    browser.wait_for("席替えは終了しました。", "the seat change's end")
    browser.type(" ")
    browser.wait_until("Module.mixdeskStatus !== null", "the program did not end")
    browser.wait_until("Module.mixdeskSaved", "the class folder saved to the storage")


def pick_files(browser, selector, paths):
    """Gives the page's file picker the files, as a user choosing them would."""
    document = browser.send("DOM.getDocument")["root"]["nodeId"]
    node = browser.send("DOM.querySelector", {"nodeId": document, "selector": selector})["nodeId"]
    browser.send("DOM.setFileInputFiles", {"nodeId": node, "files": paths})


def test_seat_change(browser, url, zip_in, out_first, out_second):
    """A desktop class zipped into the page, two seat changes on the page (reloaded
    between them), the class zipped out after each."""
    browser.send("Page.navigate", {"url": url})
    browser.home()
    pick_files(browser, "#pick-files", [os.path.abspath(zip_in)])
    asked = browser.answer(expect="読み込んだクラスの名前")
    check("SEITO.DAT" in asked and "MIXDESK.CFG" in asked, f"the files read: {asked!r}")
    browser.wait_until(f"document.getElementById('notice').textContent.includes('{CLASS}')",
                       "the class read in is not told")
    downloads = tempfile.mkdtemp(prefix="mixdesk-downloads-")
    browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads},
                 session=False)
    try:
        for out in (out_first, out_second):
            start(browser)
            seat_change(browser)
            # The program's end offers the way back to the class list, the class chosen.
            browser.wait_until("!document.getElementById('ended').hidden", "no way back")
            browser.click("document.getElementById('ended-back')", "back to the class list")
            browser.home()
            check(browser.evaluate("document.querySelector('#classes tr.chosen').dataset.name")
                  == CLASS, "the class is not chosen after its seat change")
            # Saved out through the list's button, as the browser downloads it.
            browser.class_button(CLASS, "保存")
            browser.answer(expect="zip ファイルにして保存します")
            saved = os.path.join(downloads, CLASS + ".zip")
            end = time.time() + TIMEOUT
            while not os.path.exists(saved) and time.time() < end:
                time.sleep(0.05)
            check(os.path.exists(saved), f"no {CLASS}.zip downloaded: {os.listdir(downloads)}")
            shutil.move(saved, out)
    finally:
        shutil.rmtree(downloads, ignore_errors=True)
    check_quiet(browser, url)


def test_school(browser, folder):
    """The school server's folder (index.html and its service worker) over http: once
    loaded, the page starts again with the network gone."""
    server = subprocess.Popen(
        ["/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1", "0"],
        cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N ..."
        port = int(line.split(" port ")[1].split()[0])
        url = f"http://127.0.0.1:{port}/"
        browser.send("Page.navigate", {"url": url})
        browser.home()
        browser.wait_until("navigator.serviceWorker.controller !== null",
                           "no service worker took the page")
    finally:
        server.terminate()
        server.wait()
    browser.send("Network.emulateNetworkConditions",
                 {"offline": True, "latency": 0, "downloadThroughput": -1,
                  "uploadThroughput": -1})
    browser.send("Page.reload")
    browser.home()
    new_class(browser, CLASS)
    start(browser)
    check(browser.evaluate("location.href") == url, "not the page of the school's server")


def screenshot(browser, url, keys, out):
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 1920, "height": 1080, "deviceScaleFactor": 1, "mobile": False})
    browser.send("Page.navigate", {"url": url})
    names = browser.home()
    if keys is not None:
        if CLASS not in names:
            new_class(browser, CLASS)
        start(browser)
        browser.type(keys)
        time.sleep(1)
    else:
        time.sleep(0.5)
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
        if "--seat-change" in sys.argv:
            # The program's clock fixed, as faketime fixes the terminal's: 2026-12-21 08:00
            # UTC. Only the C library's clock_gettime gets it: the page's file system keeps
            # real times, by which its storage tells a file changed from one saved.
            browser.send("Page.addScriptToEvaluateOnNewDocument", {
                "source": "(() => { const now = Date.now; Date.now = () => /_clock_gettime/"
                          ".test(new Error().stack) ? Date.UTC(2026, 11, 21, 8, 0, 0) : now(); })();"})
            browser.send("Emulation.setTimezoneOverride", {"timezoneId": "UTC"})
            at = sys.argv.index("--seat-change")
            test_seat_change(browser, url, *sys.argv[at + 1:at + 4])
        elif "--school" in sys.argv:
            test_school(browser, sys.argv[sys.argv.index("--school") + 1])
        elif "--screenshot" in sys.argv:
            out = sys.argv[sys.argv.index("--screenshot") + 1]
            keys = sys.argv[sys.argv.index("--keys") + 1] if "--keys" in sys.argv else None
            screenshot(browser, url, keys, out)
        else:
            work = tempfile.mkdtemp(prefix="mixdesk-files-")
            try:
                test_moving_in(browser, url, work)
                test_folder_picker(browser, url, work)
            finally:
                shutil.rmtree(work, ignore_errors=True)
            test_class_list(browser, url)
            test_settings_and_reload(browser, url)
            test_scaled_canvas(browser, url)
            browser.send("Page.reload")
            test_input_method(browser, url)
            test_two_tabs(browser, url)
            test_storage_full(browser, url)
            check_quiet(browser, url)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
