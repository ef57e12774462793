#!/usr/bin/env python3
"""Peak memory of the program: a headless start and exit (load, first frame,
the close request, the save at exit) under /usr/bin/time -v, on a diary of
100,000 entries and on an empty one, its baseline. Writes the figures as a
Google Benchmark JSON file for tools/bench_table.py:

    bench_memory.py PROGRAM OUT.json [REPETITIONS]

Each run has a fresh home folder. The close request (SIGTERM) is sent once the
program answers on its single-instance socket, which it opens after loading
the data file and before it makes its window; the message loop takes the
request only after the first frame.
"""
import datetime
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (0, 100000)
MAX_RSS = re.compile(r"Maximum resident set size \(kbytes\): (\d+)")


def WriteDiary(path, entries):
    """A data file of entries consecutive days with a temperature and a note
    each, and a fluid on most, byte for byte as the program writes it."""
    first = datetime.date(1750, 1, 1)
    days = []
    for index in range(entries):
        day = first + datetime.timedelta(days=index)
        fluid = "<fluid>%d</fluid>" % (index % 7) if index % 7 else ""
        days.append('<id date="%d-%d-%d">%s<temperature>%d</temperature><note>Day %d</note></id>'
                    % (day.year, day.month, day.day, fluid, 1 + index % 45, index))
    diary = "<diary>%s</diary>" % "".join(days) if days else "<diary/>"
    with open(path, "w", encoding="utf-8") as file:
        file.write('<?xml version="1.0" encoding="UTF-8"?>\n<lirabel><preferences><cyclelength>28</cyclelength>'
                   "<fertileperiod>5</fertileperiod><menstrualperiod>5</menstrualperiod>"
                   "<lutealphaselength>14</lutealphaselength><goal>1</goal><temperatureformat>1</temperatureformat>"
                   '</preferences><cycles><cycledate date="2026-12-1"/></cycles>%s</lirabel>\n' % diary)
    os.chmod(path, 0o600)


def ProgramPid(time_pid):
    """The program: the one child of /usr/bin/time."""
    for _ in range(2000):
        try:
            with open("/proc/%d/task/%d/children" % (time_pid, time_pid)) as file:
                children = file.read().split()
            if children:
                return int(children[0])
        except OSError:
            pass
        time.sleep(0.005)
    sys.exit("bench_memory: the program did not start")


def MeasureOnce(program, entries):
    """(seconds from start to exit, peak resident bytes) of one headless start and exit."""
    with tempfile.TemporaryDirectory(prefix="lirabel-memory-") as work:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(os.path.join(home, "Documents"))
        os.makedirs(runtime, mode=0o700)
        if entries:
            WriteDiary(os.path.join(home, "Documents", "lirabel.xml"), entries)
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith("XDG_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        environment.update(HOME=home, XDG_RUNTIME_DIR=runtime, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        socket = os.path.join(runtime, "lirabel", "LirabelClass.sock")
        started = time.monotonic()
        timer = subprocess.Popen(["/usr/bin/time", "-v", program, "--headless"], env=environment,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        pid = ProgramPid(timer.pid)
        while not os.path.exists(socket):
            if timer.poll() is not None or time.monotonic() - started > 120:
                sys.exit("bench_memory: the program did not open its socket")
            time.sleep(0.002)
        os.kill(pid, signal.SIGTERM)
        _, report = timer.communicate(timeout=120)
        elapsed = time.monotonic() - started
        if timer.returncode != 0:
            sys.exit("bench_memory: the program ended with %d:\n%s" % (timer.returncode, report))
        return elapsed, int(MAX_RSS.search(report).group(1)) * 1024


def main(program, output, repetitions):
    benchmarks = []
    for entries in SIZES:
        runs = [MeasureOnce(program, entries) for _ in range(repetitions)]
        name = "PeakMemoryHeadlessStartAndExit/%d" % entries
        benchmarks.append({"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                           "real_time": statistics.median(run[0] for run in runs), "time_unit": "s",
                           "peak_rss_bytes": statistics.median(run[1] for run in runs)})
    with open(output, "w", encoding="utf-8") as file:
        json.dump({"benchmarks": benchmarks}, file)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: bench_memory.py PROGRAM OUT.json [REPETITIONS]")
    main(os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 3)
