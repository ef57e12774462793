#!/usr/bin/env python3
"""Lists the longest function bodies of the tree's C++ files, longest first.

A function's opening and closing braces stand alone at the start of a line in
this tree's layout (.clang-format), so a body is counted from one to the
other. Usage: python3 tools/longest_functions.py [COUNT] [--with-tests]
"""
import os
import subprocess
import sys


def main():
    count = next((int(a) for a in sys.argv[1:] if a.isdigit()), 10)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = subprocess.run(["git", "-C", root, "ls-files", "*.cpp", "*.h", "*.c"], capture_output=True, text=True,
                           check=True).stdout.split()
    if "--with-tests" not in sys.argv:
        files = [f for f in files if not f.startswith("tests/")]
    rows = []
    for path in files:
        with open(os.path.join(root, path), errors="replace") as source:
            lines = source.read().split("\n")
        start = None
        for number, line in enumerate(lines):
            if line == "{":
                start = number
            elif start is not None and line == "}":
                head = start - 1
                while head > 0 and "(" not in lines[head]:
                    head -= 1
                rows.append((number - start + 1, f"{path}:{head + 1}", lines[head].strip()[:80]))
                start = None
    for length, place, head in sorted(rows, reverse=True)[:count]:
        print(f"{length:5d}  {place}  {head}")


if __name__ == "__main__":
    main()
