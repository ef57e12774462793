#!/usr/bin/env python3
"""Lists the includes that point upward in ARCHITECTURE.md's picture.

Each folder stands at a height; a file may include its own folder and any
folder lower down. A public header of the layer (platform/*.h) stands with
the folder that implements it. tests/ and bench/ stand above everything.
Exits 1 when an include points upward or a folder has no place in the
picture, 0 otherwise. Run from anywhere: python3 tools/include_layers.py
"""
import os
import re
import sys

HEIGHT = {
    "tests": 100, "bench": 100,
    "app": 90,
    "dialogs": 80, "views": 80,
    "shellstate": 70, "datafile": 70,
    "core": 60,
    "packaging": 57, "tools": 56, "resources": 55,
    "platform/process": 48, "platform/shell": 48, "platform/htmlview": 48,
    "platform/controls": 46,
    "platform/window": 44,
    "platform/gdi": 42,
    "platform/screen": 40, "platform/resources": 40, "platform/locale": 40, "platform/xml": 40,
    "platform/base": 38,
}
# The folder that implements each public header of the layer.
PUBLIC = {
    "commandbar": "controls", "controls": "controls", "datepicker": "controls", "menu": "controls",
    "dialog": "window", "window": "window", "gdi": "gdi", "shell": "shell", "htmlview": "htmlview",
    "process": "process", "resource": "resources", "locale": "locale", "xmldom": "xml", "headless": "screen",
}
SOURCE = (".cpp", ".h", ".c")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split("/")
    if parts[0] != "platform":
        return parts[0]
    if len(parts) == 2:  # a public header; the small ones stand with the base
        return "platform/" + PUBLIC.get(os.path.splitext(parts[1])[0], "base")
    return "platform/" + parts[1]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = []
    for directory, subdirectories, files in os.walk(root):
        subdirectories[:] = [d for d in subdirectories if not d.startswith((".", "build"))]
        for name in sorted(files):
            if not name.endswith(SOURCE):
                continue
            path = os.path.relpath(os.path.join(directory, name), root)
            if "/" not in path:
                continue
            mine = folder(path)
            if mine not in HEIGHT:
                problems.append(f"{path}: the folder {mine} has no place in the picture")
                continue
            with open(os.path.join(root, path), errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match or not os.path.exists(os.path.join(root, match.group(1))):
                        continue
                    theirs = folder(match.group(1))
                    if theirs != mine and HEIGHT.get(theirs, 0) > HEIGHT[mine]:
                        problems.append(f"{path}:{number}: {mine} includes {match.group(1)}, which stands above it")
    for problem in problems:
        print(problem)
    print(f"{len(problems)} places break the picture" if problems else "no include points upward")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
