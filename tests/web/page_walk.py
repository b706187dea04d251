"""The walk every browser's smoke test takes through mixdesk.html: the class list shows,
a class is made and started, the program reaches its title screen, and after a reload
the class is still there and comes up chosen (the class folder kept in IndexedDB).

The browser given has navigate(url), evaluate(expression) and wait_until(expression,
what), whatever protocol drives it."""
import json

HOME = ("!document.getElementById('home').hidden && window.Module && Module.mixdeskSaved && "
        "!document.getElementById('ask').open")
CLASS = "3年2組"


def walk(browser, url, reload, at_title=None):
    """reload() loads the page again; at_title(browser), when given, runs on the title."""
    browser.navigate(url)
    browser.wait_until(HOME, "the class list")
    browser.evaluate("document.getElementById('new-class').click()")
    browser.wait_until("document.getElementById('ask').open", "the new class's question")
    browser.evaluate(f"document.getElementById('ask-input').value = {json.dumps(CLASS)}")
    browser.evaluate("document.getElementById('ask-ok').click()")
    start = ("Array.from(document.querySelectorAll('#classes tr')).filter(r => r.dataset.name === "
             f"{json.dumps(CLASS)}).flatMap(r => Array.from(r.querySelectorAll('button')))"
             ".find(b => b.textContent === '席替えを始める')")
    browser.wait_until(f"{HOME} && !!({start})", "the new class in the list")
    browser.evaluate(f"({start}).click()")
    browser.wait_until("mixdeskScreenRows().some(r => r.includes('PUSH SPACE KEY!!'))",
                       "the title screen")
    if at_title is not None:
        at_title(browser)
    # The class stays over a reload, and comes up chosen.
    reload()
    browser.wait_until(f"{HOME} && !!document.querySelector('#classes tr.chosen')",
                       "the class list after the reload")
    chosen = browser.evaluate("document.querySelector('#classes tr.chosen').dataset.name")
    if chosen != CLASS:
        raise AssertionError(f"the class chosen after the reload: {chosen!r}")
