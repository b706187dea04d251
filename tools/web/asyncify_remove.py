#!/usr/bin/python3
"""The functions of the given static libraries, as a list for emscripten's
-sASYNCIFY_REMOVE=@FILE: nothing in them waits for the browser, so Asyncify need not
instrument them (it would, wherever they call through a function pointer).

Usage: asyncify_remove.py NM OUT.json LIBRARY.a...
"""
import json
import subprocess
import sys


def main():
    nm, out, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    listing = subprocess.run([nm, "--defined-only", *libraries], check=True,
                             capture_output=True, text=True).stdout
    names = sorted({fields[2] for fields in (line.split() for line in listing.splitlines())
                    if len(fields) == 3 and fields[1] in ("T", "t")})
    if not names:
        sys.exit(f"no functions in {' '.join(libraries)}")
    with open(out, "w") as f:
        json.dump(names, f)


if __name__ == "__main__":
    main()
