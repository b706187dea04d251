"""The page's figures for bench/run: mixdesk.html in headless Chromium (driven as the
browser cases drive it, tests/web/browser_test.py) beside a floor page, the least a page
showing one 640x400 picture on a canvas from file:// needs.

Start-up: from the navigation to the class list plus from the start button to the
program's first frame (the title), from the page's own performance marks. CPU: the
renderer's main-thread task time (DevTools Performance.getMetrics) over the idle time.
"""
import os
import shutil
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser_test  # noqa: E402

FLOOR_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="400"></canvas>
<script>
const context = document.getElementById("c").getContext("2d");
const image = context.createImageData(640, 400);
for (let i = 0; i < image.data.length; i += 4) image.data[i + 3] = 255;
context.putImageData(image, 0, 0);
performance.mark("floor-drawn");
</script></body></html>
"""


def _mark(browser, name):
    return browser.evaluate(f"(performance.getEntriesByName({name!r})[0] || {{}}).startTime")


def _task_seconds(browser):
    metrics = browser.send("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def _with_browser(action):
    profile = tempfile.mkdtemp(prefix="mixdesk-bench-")
    browser = browser_test.Browser(profile)
    try:
        browser.attach()
        browser.send("Performance.enable")
        return action(browser)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def mixdesk_start(page):
    """Milliseconds from the navigation to the title on the canvas (a class made first,
    in a fresh profile, then the page loaded again as a teacher opens it)."""
    def run(browser):
        url = "file://" + os.path.abspath(page)
        browser.send("Page.navigate", {"url": url})
        browser.home()
        browser_test.new_class(browser, browser_test.CLASS)
        browser.home()
        browser.send("Page.navigate", {"url": url})
        browser.home()
        home = _mark(browser, "mixdesk-home")
        browser.class_button(browser_test.CLASS, "席替えを始める")
        browser.wait_for("PUSH SPACE KEY!!", "the title")
        return home + _mark(browser, "mixdesk-first-frame") - _mark(browser, "mixdesk-start")
    return _with_browser(run)


def floor_start(folder):
    def run(browser):
        path = os.path.join(folder, "floor.html")
        with open(path, "w") as f:
            f.write(FLOOR_PAGE)
        browser.send("Page.navigate", {"url": "file://" + path})
        browser.wait_until("performance.getEntriesByName('floor-drawn').length > 0", "floor")
        return _mark(browser, "floor-drawn")
    return _with_browser(run)


def mixdesk_cpu(page, seconds, keys):
    """Main-thread task seconds over the idle time on the title (blinking) or, after the
    keys, on a still screen."""
    def run(browser):
        url = "file://" + os.path.abspath(page)
        browser.send("Page.navigate", {"url": url})
        browser.home()
        browser_test.new_class(browser, browser_test.CLASS)
        browser_test.start(browser)
        if keys:
            browser.type(keys)
            browser.wait_for("環 境 設 定", "the settings menu")
        time.sleep(1)
        before = _task_seconds(browser)
        time.sleep(seconds)
        return _task_seconds(browser) - before
    return _with_browser(run)


def floor_cpu(folder, seconds):
    def run(browser):
        path = os.path.join(folder, "floor.html")
        with open(path, "w") as f:
            f.write(FLOOR_PAGE)
        browser.send("Page.navigate", {"url": "file://" + path})
        browser.wait_until("performance.getEntriesByName('floor-drawn').length > 0", "floor")
        time.sleep(1)
        before = _task_seconds(browser)
        time.sleep(seconds)
        return _task_seconds(browser) - before
    return _with_browser(run)
