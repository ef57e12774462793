#!/usr/bin/env python3
"""How long a later launch takes to bring the running window forward while
another process of the same user holds many idle connections to the
running instance's socket, beside the same launches without them, in one
run. Run on demand, not by the tests:

    python3 bench/channel_idle.py build/release/program/lirabel 20

On a private Xvfb the program runs, and xlogo takes the focus from it (so its
title is bare and a later launch finds it). Then each round launches the
program again, which must end with exit code 1 having brought the first
window forward (the focus is checked), and gives the focus back to xlogo.
The rounds run with no holder, with a holder that opened IDLE connections
once and keeps them, and with one that also opens a new one for each the
instance drops. Prints the median time of each set and its difference to
the first.
"""
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The private Xvfb of the end-to-end tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from screen import Display  # noqa: E402

IDLE = 1000


class Holder:
    """Idle connections to the socket, kept open; with refill, one made anew for each dropped."""

    def __init__(self, path, refill):
        self.path, self.refill = path, refill
        self.held = []
        self.stop = False
        self.thread = threading.Thread(target=self.run)

    def connect_more(self):
        while len(self.held) < IDLE:
            peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            peer.setblocking(False)
            try:
                peer.connect(self.path)
            except (BlockingIOError, OSError):
                peer.close()
                return
            self.held.append(peer)

    def run(self):
        self.connect_more()
        while not self.stop:
            if self.refill:
                alive = []
                for peer in self.held:
                    try:
                        gone = peer.recv(1, socket.MSG_PEEK) == b""
                    except BlockingIOError:
                        gone = False
                    except OSError:
                        gone = True
                    if gone:
                        peer.close()
                    else:
                        alive.append(peer)
                self.held = alive
                self.connect_more()
            time.sleep(0.002)
        for peer in self.held:
            peer.close()

    def __enter__(self):
        self.thread.start()
        time.sleep(0.5)
        return self

    def __exit__(self, *ignored):
        self.stop = True
        self.thread.join()


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: channel_idle.py PROGRAM ROUNDS")
    program, rounds = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    server = Display()
    display = server.name
    scratch = tempfile.mkdtemp(prefix="lirabel-channel-")
    runtime = os.path.join(scratch, "run")
    os.makedirs(runtime, mode=0o700)
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": scratch, "XDG_RUNTIME_DIR": runtime,
                   "DISPLAY": display, "LANG": "en_US.UTF-8"}
    first = subprocess.Popen([program], env=environment, stderr=subprocess.DEVNULL)
    logo = subprocess.Popen(["xlogo"], env=environment, stderr=subprocess.DEVNULL)
    results = {}
    try:
        window = server.Run("search", "--sync", "--onlyvisible", "--pid", str(first.pid)).split()[0]
        logo_window = server.Run("search", "--sync", "--onlyvisible", "--class", "xlogo").split()[0]
        socket_path = os.path.join(runtime, "lirabel", "LirabelClass.sock")
        for name, refill in (("no idle connections", None), ("%d idle connections held" % IDLE, False),
                             ("%d idle connections, dropped ones made anew" % IDLE, True)):
            times, failures = [], 0
            holder = Holder(socket_path, refill) if refill is not None else None
            if holder:
                holder.__enter__()
            try:
                for _ in range(rounds):
                    server.Run("windowfocus", "--sync", logo_window)
                    time.sleep(0.3)  # the first instance saves and shows its bare title
                    began = time.monotonic()
                    code = subprocess.run([program], env=environment, stderr=subprocess.DEVNULL, timeout=60).returncode
                    took = time.monotonic() - began
                    time.sleep(0.2)
                    forward = server.Run("getwindowfocus") == window
                    if code != 1 or not forward:
                        failures += 1
                    times.append(took)
            finally:
                if holder:
                    holder.__exit__()
            results[name] = (statistics.median(times), failures)
    finally:
        first.terminate()
        logo.terminate()
        first.wait()
        logo.wait()
        server.Stop()
    baseline = results["no idle connections"][0]
    print("%s, %d rounds each on %s:" % (program, rounds, display))
    for name, (median, failures) in results.items():
        print("  %-45s median %6.0f ms  (+%4.0f ms, ratio %.2f)  not brought forward: %d" %
              (name, median * 1000, (median - baseline) * 1000, median / baseline, failures))
    return 1 if any(failures for _, failures in results.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
