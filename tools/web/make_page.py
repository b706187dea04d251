#!/usr/bin/python3
"""Writes mixdesk.html: the page's shell with the program's script (its WebAssembly
inside) in place of the shell's <!-- program --> line, and the companions' script
(tools.js, when given and there) in place of /*TOOLS*/, so that the page is one file.

With --school FOLDER it also writes the same page as FOLDER/index.html with a service
worker, FOLDER/sw.js, for a school's web server: after the first visit the page starts
without the network. The worker keeps the page under a name made from its bytes, so a
new page on the server replaces the old one at the next visit.

Usage: make_page.py SHELL.html PROGRAM.js OUTPUT.html [--tools TOOLS.js] [--school FOLDER]
"""
import hashlib
import os
import sys

args = sys.argv[1:]


def option(name):
    if name not in args:
        return None
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


tools_path = option("--tools")
school = option("--school")
shell_path, script_path, out_path = args[:3]


def inline(text):
    return text.replace("</script", "<\\/script")


with open(shell_path, encoding="utf-8") as f:
    shell = f.read()
with open(script_path, encoding="utf-8") as f:
    script = inline(f.read())
tools = ""
if tools_path and os.path.exists(tools_path):
    with open(tools_path, encoding="utf-8") as f:
        tools = inline(f.read())
for marker in ("<!-- program -->", "<!-- school -->", "/*TOOLS*/"):
    if shell.count(marker) != 1:
        raise SystemExit("make_page.py: the shell needs one " + marker)
page = shell.replace("/*TOOLS*/", "\n" + tools + "\n")
page = page.replace("<!-- program -->", "<script>\n" + script + "\n</script>")
with open(out_path, "w", encoding="utf-8") as f:
    f.write(page.replace("<!-- school -->", ""))

if school:
    policy = "default-src 'none';"
    if page.count(policy) != 1:
        raise SystemExit("make_page.py: the shell's policy must start with " + policy)
    # The page may start its own worker from its own server, and nothing else.
    served = page.replace(policy, policy + " worker-src 'self';")
    register = """<script>
"use strict";
// Served from a web server: a service worker keeps this page for the times without it.
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch(error => console.error(error));
}
</script>"""
    served = served.replace("<!-- school -->", register)
    version = hashlib.sha256(served.encode("utf-8")).hexdigest()[:16]
    worker = """"use strict";
// mixdesk's service worker: keeps the page (index.html) and answers from what it kept,
// so that the page starts without the server; the name holds the page's version.
const kCache = "mixdesk-%s";
const kPage = new URL("index.html", self.registration.scope).href;

self.addEventListener("install", event => {
  event.waitUntil(caches.open(kCache).then(cache => cache.add(kPage)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith("mixdesk-") && name !== kCache)
                                    .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The folder's address and index.html are the same page.
  const wanted = request.mode === "navigate" ? kPage : request;
  event.respondWith(caches.open(kCache)
    .then(cache => cache.match(wanted, { ignoreSearch: true }))
    .then(kept => kept || fetch(request)));
});
""" % version
    os.makedirs(school, exist_ok=True)
    with open(os.path.join(school, "index.html"), "w", encoding="utf-8") as f:
        f.write(served)
    with open(os.path.join(school, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
