#!/usr/bin/python3
"""The page's tools (名簿・規則・記録) in headless Chromium: a class folder prepared in the
page's storage, a class list imported through its preview, a seat change typed on the
canvas, the rules edited with a problem shown on its line, history and verify, a hand
move, and the chart drawn as SVG with its CSV saved; no request leaves the page and
nothing is thrown or logged.

Excel workbooks: the LibreOffice fixture of the desktop's tests gives the desktop's files
byte for byte (the desktop program, given as MIXDESK, imports it beside); a workbook of
two sheets offers the choice, its problems naming their cells.

Usage: tools_test.py PAGE.html MIXDESK [--screenshots FOLDER]
With --screenshots it also saves a 1920x1080 picture of each view.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import TIMEOUT, Browser, check, new_class, pick_files, start  # noqa: E402

CLASS = "3年2組"
FOLDER = "/classes/" + CLASS
CLASS_LIST = ("出席番号,氏名,ふりがな,性別\r\n"
              "1,青木 陽斗,あおき はると,男\r\n2,石井 結衣,いしい ゆい,女\r\n"
              "3,上田 蓮,うえだ れん,男\r\n4,江口 凛,えぐち りん,女\r\n"
              "5,大野 湊,おおの みなと,男\r\n6,加藤 陽菜,かとう ひな,女\r\n")
RULES_COMMENT = "# 前の席\n"
RULES_TYPED = "[[fixed]]\rstudent = 12\rrow = 1\rcolumn = 4\r"
FAULTY_RULES = RULES_COMMENT + RULES_TYPED.replace("\r", "\n")
LAYOUT = "1\r\n" + "-1\r\n" * 56  # a layout saved once: the seat change may start
WORKBOOK_CLASS = "2年1組"
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def js(value):
    return json.dumps(value, ensure_ascii=False)


class Tools:
    def __init__(self, browser, shots):
        self.browser = browser
        self.shots = shots

    def evaluate(self, expression):
        return self.browser.evaluate(expression)

    def query(self, data_id):
        return f"document.querySelector('[data-id={js(data_id)}]')"

    def click(self, data_id):
        check(self.evaluate(f"!!{self.query(data_id)}"), f"no {data_id} to press")
        self.evaluate(f"{self.query(data_id)}.click()")

    def fill(self, data_id, text):
        self.evaluate(f"(() => {{ const e = {self.query(data_id)}; e.value = {js(text)};"
                      " e.dispatchEvent(new Event('input')); })()")

    def text(self, data_id):
        return self.evaluate(f"{self.query(data_id)} ? {self.query(data_id)}.innerText : ''")

    def wait_text(self, data_id, text, what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            if text in self.text(data_id):
                return
            time.sleep(0.05)
        raise AssertionError(f"{what}: {text!r} not in {data_id}:\n{self.text(data_id)}")

    def view(self, name):
        self.evaluate(f"document.querySelector('.mt-tabs [data-view={js(name)}]').click()")

    def file(self, path):
        """The file's bytes, one character each."""
        return self.evaluate(
            f"Array.from(Module.FS.readFile({js(path)})).map(b => String.fromCharCode(b)).join('')")

    def shot(self, name):
        if not self.shots:
            return
        time.sleep(0.3)
        data = self.browser.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(os.path.join(self.shots, name + ".png"), "wb") as f:
            f.write(base64.b64decode(data))


def open_tools(browser, name=CLASS):
    browser.class_button(name, "名簿・規則・記録")
    browser.wait_until("!!document.querySelector('.mt-root')", "the tools of the class")


def two_sheet_workbook(path):
    """A cover sheet whose B3 holds a name Shift-JIS cannot hold, then the class."""
    import openpyxl
    book = openpyxl.Workbook()
    cover = book.active
    cover.title = "表紙"
    cover.append(["出席番号", "氏名"])
    cover.append([])
    cover.append([1, "𠮷田 優奈"])
    roster = book.create_sheet("名簿")
    roster.append(["出席番号", "氏名", "ふりがな"])
    roster.append([1, "青木 一郎", "あおき いちろう"])
    roster.append([2, "井上 花", "いのうえ はな"])
    book.save(path)


def test_workbooks(browser, tools, mixdesk, downloads):
    """A class list from Excel: the desktop's files byte for byte, a sheet chosen."""
    folder = "/classes/" + WORKBOOK_CLASS
    browser.click("document.getElementById('tools-back')", "back to the class list")
    browser.home()
    new_class(browser, WORKBOOK_CLASS)
    browser.home()
    open_tools(browser, WORKBOOK_CLASS)
    tools.view("import")
    # LibreOffice's workbook of the desktop's tests, imported by the desktop beside.
    fixture = os.path.abspath(os.path.join(FIXTURES, "class_calc.xlsx"))
    desktop = os.path.join(downloads, "desktop")
    os.mkdir(desktop)
    with open(os.path.join(desktop, "MIXDESK.CFG"), "w", newline="") as f:
        f.write(tools.file(folder + "/MIXDESK.CFG"))
    before = set(os.listdir(desktop))
    subprocess.run([mixdesk, "roster", "import", fixture], cwd=desktop, check=True,
                   stdout=subprocess.DEVNULL)
    written = sorted(set(os.listdir(desktop)) - before)
    check("SEITO.DAT" in written, f"the desktop's import wrote {written}")
    pick_files(browser, "[data-id=list-file]", [fixture])
    tools.wait_text("tools", "class_calc.xlsx（Excel のブック", "the workbook's preview")
    check(not tools.evaluate("!!document.querySelector('[data-id=list-sheet]')"),
          "a workbook of one sheet offers a choice of sheets")
    tools.shot("tools-import-xlsx")
    tools.click("list-apply")
    browser.wait_until(f"Module.FS.analyzePath({js(folder + '/SEITO.DAT')}).exists",
                       "the workbook's import wrote no roster")
    for name in written:
        with open(os.path.join(desktop, name), "rb") as f:
            expected = f.read().decode("latin-1")
        check(tools.file(f"{folder}/{name}") == expected,
              f"{name} from the workbook differs from the desktop's")
    # Two sheets: the first read, its problem at its cell; the class on the second.
    two = os.path.join(downloads, "名簿.xlsx")
    two_sheet_workbook(two)
    pick_files(browser, "[data-id=list-file]", [two])
    tools.wait_text("tools", "セル B3", "the first sheet's problem")
    check("名簿.xlsx" in tools.text("tools") and "表紙" in tools.text("tools"),
          "the first sheet's preview:\n" + tools.text("tools"))
    check(tools.evaluate("document.querySelector('[data-id=list-sheet]').value") == "表紙",
          "the sheet chosen first")
    tools.evaluate("(() => { const s = document.querySelector('[data-id=list-sheet]');"
                   " s.value = '名簿'; s.dispatchEvent(new Event('change')); })()")
    tools.wait_text("list-preview", "いのうえ はな", "the second sheet's preview")
    check("セル B3" not in tools.text("tools"), "the first sheet's problem stayed")
    tools.shot("tools-import-sheets")
    tools.click("list-replace")
    tools.click("list-apply")
    browser.wait_until(f"Module.FS.readFile({js(folder + '/SEITO.DAT')}).slice(0, 3)"
                       ".every((b, k) => b === [50, 13, 10][k])",
                       "the second sheet's roster of 2")
    browser.click("document.getElementById('tools-back')", "back to the class list")
    browser.home()


def run_test(browser, url, shots, downloads, mixdesk):
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 1920, "height": 1080, "deviceScaleFactor": 1, "mobile": False})
    browser.send("Browser.setDownloadBehavior",
                 {"behavior": "allow", "downloadPath": downloads}, session=False)
    browser.send("Page.navigate", {"url": url})
    tools = Tools(browser, shots)

    # A new class on the page's class list, with a layout saved once (the seat change may
    # start at once), and its tools opened from its row.
    browser.home()
    new_class(browser, CLASS)
    browser.home()
    # (Written while the tools hold the class: a tab saves only the classes it holds.)
    open_tools(browser)
    tools.evaluate(f"Module.FS.writeFile({js(FOLDER + '/MIXDESK.CFG')}, {js(LAYOUT)})")

    # The class list: its preview first (nothing written), then the import.
    tools.view("import")
    tools.fill("list-text", CLASS_LIST)
    tools.click("list-preview-button")
    tools.wait_text("list-preview", "石井 結衣", "the class list's preview")
    check("いしい ゆい" in tools.text("list-preview"), "the preview has no readings")
    check(not tools.evaluate(f"Module.FS.analyzePath({js(FOLDER + '/SEITO.DAT')}).exists"),
          "the preview wrote the roster")
    tools.shot("tools-import")
    # The same list as a Shift-JIS file opened with the file button: the same preview.
    listing = os.path.join(downloads, "名簿.csv")
    with open(listing, "wb") as f:
        f.write(CLASS_LIST.encode("cp932"))
    document = browser.send("DOM.getDocument")["root"]["nodeId"]
    node = browser.send("DOM.querySelector", {"nodeId": document,
                                              "selector": "[data-id=list-file]"})["nodeId"]
    browser.send("DOM.setFileInputFiles", {"nodeId": node, "files": [listing]})
    tools.wait_text("tools", "名簿.csv（CP932", "the opened file's preview")
    check("かとう ひな" in tools.text("list-preview"), "the opened file's readings")
    os.remove(listing)
    tools.click("list-apply")
    browser.wait_until(f"Module.FS.analyzePath({js(FOLDER + '/SEITO.DAT')}).exists",
                       "the import wrote no roster")
    check(tools.file(FOLDER + "/SEITO.DAT").startswith("6\r\n"), "the roster's count")

    # A seat change of the class on the canvas, started from the class list; back on the
    # list when it has ended, the tools again.
    browser.click("document.getElementById('tools-back')", "back to the class list")
    start(browser, CLASS)
    browser.type(" ")
    browser.wait_for("前に来たい人の人数は？", "the front-seat question")
    browser.type("\r")
    browser.type("999\r")
    browser.wait_until(f"Module.FS.analyzePath({js(FOLDER + '/ZASEKI.JSONL')}).exists",
                       "the seat change's journal")
    browser.type(" ")
    browser.wait_until("!document.getElementById('ended').hidden",
                       "the way back after the seat change")
    browser.click("document.getElementById('ended-back')", "back after the seat change")
    browser.home()
    open_tools(browser)

    # The rules: a student not in the class is a problem on its line; saved, `rules check`
    # says it too.
    # Typed as a teacher types: the keys reach the text box, not the console program.
    tools.view("rules")
    tools.evaluate(f"{tools.query('rules-text')}.focus()")
    browser.send("Input.insertText", {"text": RULES_COMMENT})
    for character in RULES_TYPED:
        if character == "\r":
            # Enter as a keyboard gives it to a text box: the key with its "\r".
            browser.send("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Enter",
                         "code": "Enter", "windowsVirtualKeyCode": 13, "text": "\r"})
            browser.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Enter"})
        else:
            browser.key(character)
    check(tools.evaluate(f"{tools.query('rules-text')}.value") == FAULTY_RULES,
          "the rules typed: " + repr(tools.evaluate(f"{tools.query('rules-text')}.value")))
    browser.wait_until("!!document.querySelector('[data-id=rules-problems] [data-line=\"3\"]')",
                       "no problem on line 3 of the rules:\n" + tools.text("rules-problems"))
    tools.shot("tools-rules")
    tools.click("rules-save")
    tools.wait_text("tools", "MIXDESK.RULES:3:", "rules check's answer")
    check(tools.file(FOLDER + "/MIXDESK.RULES") == FAULTY_RULES.encode().decode("latin-1"),
          "the rules file saved: " + repr(tools.file(FOLDER + "/MIXDESK.RULES")))
    tools.fill("rules-text", "")
    tools.click("rules-save")

    # History and verify: the seat change replayed through the real screens.
    tools.view("history")
    tools.wait_text("history-table", "6人", "the history table")
    tools.click("verify-1")
    tools.wait_text("history-output", "再現しました", "verify's verdict")
    tools.shot("tools-history")
    tools.click("show-1")
    tools.wait_text("history-output", "青木", "seat change 1's charts")

    # A hand move: students 1 and 2 swap seats, recorded in the journal.
    tools.view("hand")
    tools.fill("swap-a", "1")
    tools.fill("swap-b", "2")
    tools.fill("hand-reason", "黒板が見えにくい")
    tools.click("swap")
    tools.wait_text("hand-output", "入れ替え", "the swap's summary")
    journal = tools.file(FOLDER + "/ZASEKI.JSONL")
    check(len(journal.strip().split("\n")) == 2, "the journal after the swap:\n" + journal)
    tools.shot("tools-hand")

    # The chart: SVG with the names, and the CSV saved as the desktop writes it.
    tools.view("chart")
    names = tools.evaluate("Array.from(document.querySelectorAll('[data-id=chart-picture] svg text'))"
                           ".map(t => t.textContent)")
    check("青木 陽斗" in names and "教卓" in names, f"the chart's texts: {names}")
    tools.shot("tools-chart")
    csv = tools.evaluate("mixdeskTools.call({call: 'chart'}).csv")
    check(csv.startswith("\ufeff") and csv.count("\r\n") == 7, "the chart's CSV:\n" + csv)
    tools.click("chart-csv")
    end = time.time() + TIMEOUT
    saved = []
    while time.time() < end:
        saved = [n for n in os.listdir(downloads) if n.endswith(".csv")]
        if saved:
            break
        time.sleep(0.1)
    check(saved, "no CSV was saved")
    time.sleep(0.3)
    with open(os.path.join(downloads, saved[0]), "rb") as f:
        check(f.read() == csv.encode("utf-8"), "the saved CSV is not the chart's bytes")
    tools.click("chart-png")
    end = time.time() + TIMEOUT
    while time.time() < end and not [n for n in os.listdir(downloads) if n.endswith(".png")]:
        time.sleep(0.1)
    pngs = [n for n in os.listdir(downloads) if n.endswith(".png")]
    check(pngs, "no PNG was saved")

    # Printing: both views, each on an A4 landscape page of its own.
    tools.evaluate("window.print = () => {}")
    tools.click("chart-print")
    pdf = base64.b64decode(browser.send("Page.printToPDF", {"preferCSSPageSize": True})["data"])
    pages = pdf.count(b"/Type /Page") - pdf.count(b"/Type /Pages")
    check(pages == 2, f"the printed chart has {pages} pages")
    check(b"/MediaBox [0 0 841.91998 594.95996]" in pdf or b"841.92" in pdf or b"841.91" in pdf,
          "the printed page is not A4 landscape")
    check(not tools.evaluate("!!document.querySelector('.mt-print')"),
          "the printed sheet stayed after printing")

    # Cancelling the seat change, once the teacher has said yes to the question.
    tools.view("hand")
    tools.fill("void-reason", "やり直すため")
    tools.evaluate(f"setTimeout(() => {tools.query('void')}.click(), 0)")
    end = time.time() + TIMEOUT
    while not any(e["method"] == "Page.javascriptDialogOpening" for e in browser.events):
        check(time.time() < end, "the cancel's question never came")
        browser.read()
    browser.send("Page.handleJavaScriptDialog", {"accept": True})
    tools.wait_text("hand-output", "取り消", "the cancel's summary")
    journal = tools.file(FOLDER + "/ZASEKI.JSONL")
    check(len(journal.strip().split("\n")) == 3 and '"void"' in journal,
          "the journal after the cancel:\n" + journal)
    tools.view("history")
    tools.wait_text("history-table", "取り消し", "the cancelled seat change in the table")

    tools.evaluate("mixdeskTools.close()")
    check(not tools.evaluate("!!document.querySelector('.mt-root')"), "the tools stayed open")

    test_workbooks(browser, tools, mixdesk, downloads)

    # The C library's reason inside a command's Japanese message is Japanese too, as
    # the desktop's: a journal the page's file system will not let the command read.
    journal_path = FOLDER + "/ZASEKI.JSONL"
    tools.evaluate(f"Module.FS.chmod({js(journal_path)}, 0)")
    said = tools.evaluate("JSON.stringify(mixdeskTools.call({folder: " + js(FOLDER) +
                          ", call: 'command', args: ['history']}))")
    tools.evaluate(f"Module.FS.chmod({js(journal_path)}, 0o644)")
    check("許可がありません" in said and "Permission denied" not in said,
          "the reason of an unreadable journal: " + said)

    urls = [e["params"]["request"]["url"] for e in browser.events
            if e["method"] == "Network.requestWillBeSent"]
    strays = [u for u in urls if u != url and not u.startswith("blob:")]
    check(not strays, f"requests beyond the page: {strays}")
    thrown = [e for e in browser.events if e["method"] in ("Runtime.exceptionThrown",
                                                          "Log.entryAdded")]
    check(not thrown, "the page threw or logged:\n" + "\n".join(browser.console()))


def main():
    page = os.path.abspath(sys.argv[1])
    mixdesk = os.path.abspath(sys.argv[2])
    shots = sys.argv[sys.argv.index("--screenshots") + 1] if "--screenshots" in sys.argv else None
    profile = tempfile.mkdtemp(prefix="mixdesk-tools-")
    downloads = tempfile.mkdtemp(prefix="mixdesk-tools-saved-")
    browser = Browser(profile)
    try:
        browser.attach()
        run_test(browser, "file://" + page, shots, downloads, mixdesk)
    except Exception:
        print("the page's console:\n" + "\n".join(browser.console()), file=sys.stderr)
        raise
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(downloads, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
