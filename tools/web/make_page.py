#!/usr/bin/python3
"""Writes mixdesk.html: the page's shell with the program's script (its WebAssembly
inside) in place of the shell's <!-- program --> line, so that the page is one file.

Usage: make_page.py SHELL.html PROGRAM.js OUTPUT.html

The page's tools (tools.js beside the shell, the companion commands) follow the
program's script.
"""
import os
import sys

shell_path, script_path, out_path = sys.argv[1:4]
with open(shell_path, encoding="utf-8") as f:
    shell = f.read()
with open(script_path, encoding="utf-8") as f:
    script = f.read().replace("</script", "<\\/script")
marker = "<!-- program -->"
if shell.count(marker) != 1:
    raise SystemExit("make_page.py: the shell needs one " + marker)
program = "<script>\n" + script + "\n</script>"
tools_path = os.path.join(os.path.dirname(shell_path), "tools.js")
if os.path.exists(tools_path):
    with open(tools_path, encoding="utf-8") as f:
        program += "\n<script>\n" + f.read().replace("</script", "<\\/script") + "\n</script>"
with open(out_path, "w", encoding="utf-8") as f:
    f.write(shell.replace(marker, program))
