#!/usr/bin/env python3
"""Starts the program many times on a live X display that other clients keep
busy, and counts how each start came out: its window seen on the display, a
clear end with exit code 2 (no display could be opened), or unseen (running
without a window: what must never happen). Run on demand, not by the tests:

    python3 bench/display_starts.py build/release/program/lirabel 1000

A private Xvfb is started on a display number it picks itself; POLLERS
processes ask it for its whole window tree over and over while the program
starts. Each start has its own home and runtime folder, is looked for by its
process id (xdotool search --pid), and is ended with SIGTERM once its window
shows. Prints one line per 100 starts and the counts at the end; exits 1 when
any start was unseen.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The private Xvfb of the end-to-end tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from screen import Display  # noqa: E402

POLLERS = 2
WINDOW_WAIT = 15.0  # seconds a start may take to show its window


def start_pollers(display):
    environment = dict(os.environ, DISPLAY=display)
    loop = "while :; do xwininfo -root -tree >/dev/null 2>&1; done"
    return [subprocess.Popen(["sh", "-c", loop], env=environment, start_new_session=True) for _ in range(POLLERS)]


def window_of(server, pid):
    return server.Run("search", "--onlyvisible", "--pid", str(pid))


def one_start(program, server, scratch, index):
    """'seen', 'exit 2' or 'unseen', and what the program wrote on standard error."""
    home = os.path.join(scratch, "home-%d" % index)
    runtime = os.path.join(scratch, "run-%d" % index)
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "XDG_RUNTIME_DIR": runtime,
                   "DISPLAY": server.name, "LANG": "en_US.UTF-8"}
    process = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + WINDOW_WAIT
    outcome = "unseen"
    while time.monotonic() < deadline:
        if process.poll() is not None:
            outcome = "exit %d" % process.returncode
            break
        if window_of(server, process.pid):
            outcome = "seen"
            break
        time.sleep(0.02)
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    errors = process.stderr.read().decode(errors="replace").strip()
    shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
    return outcome, errors


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: display_starts.py PROGRAM STARTS")
    program, starts = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            raise SystemExit(tool + " is needed")
    server = Display()
    display = server.name
    pollers = start_pollers(display)
    counts = {}
    unseen = []
    began = time.monotonic()
    try:
        with tempfile.TemporaryDirectory(prefix="lirabel-starts-") as scratch:
            for index in range(starts):
                outcome, errors = one_start(program, server, scratch, index)
                counts[outcome] = counts.get(outcome, 0) + 1
                if outcome != "seen":
                    unseen.append("start %d: %s %s" % (index + 1, outcome, errors))
                if (index + 1) % 100 == 0:
                    print("%d starts: %s" % (index + 1, counts), flush=True)
    finally:
        for poller in pollers:
            os.killpg(poller.pid, signal.SIGTERM)
        server.Stop()
    for line in unseen:
        print(line)
    print("%s: %d starts on %s with %d clients polling, %.0f s: %s" %
          (program, starts, display, POLLERS, time.monotonic() - began, counts))
    return 1 if counts.get("unseen", 0) else 0


if __name__ == "__main__":
    sys.exit(main())
