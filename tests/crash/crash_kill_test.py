#!/usr/bin/env python3
"""Crash safety of the data file: the real program, headless, saves over and
over (--test-save-loop: each round rewrites the note of 2000-01-01 and
deactivates the main window) on a diary of a few hundred entries, and is
killed with SIGKILL at random moments, again and again in one home folder.
After every kill the data file must be there with mode 0600, well-formed
(xmllint), load in the program (--export-csv), hold the diary exactly as it
was apart from the note being rewritten, and hold one of the last two states
the program saved; temporary files of the saves must not pile up.

    crash_kill_test.py --program build/test/program/lirabel [--kills 1000] [--seed N]

Start reading at main().
"""

import argparse
import os
import random
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

FLAGS = ["doctor", "cramps", "pms", "love", "protection", "secret"]
MARKER_DATE = "2000-1-1"  # the day the save loop writes its note on
ENTRIES = 300
START_KILLS_EVERY = 10  # one kill in this many lands during the start, before any save is reported
SAVE_LINE = re.compile(r"saved (\d+)\n")


def fail(message):
    print("crash test: " + message, file=sys.stderr)
    sys.exit(1)


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def make_diary(rng):
    """A data file of ENTRIES days with every kind of field, as the program writes it."""
    days = set()
    while len(days) < ENTRIES:
        days.add((rng.randint(2001, 2026), rng.randint(1, 12), rng.randint(1, 28)))
    entries = []
    for year, month, day in sorted(days):
        parts = []
        if rng.random() < 0.6:
            parts.append("<fluid>%d</fluid>" % rng.randint(1, 6))
        if rng.random() < 0.7:
            parts.append("<temperature>%d</temperature>" % rng.randint(1, 45))
        flags = [name for name in FLAGS if rng.random() < 0.3]
        if flags:
            parts.append("<flags>" + "".join("<%s/>" % name for name in flags) + "</flags>")
        if rng.random() < 0.5:
            note = "Day %d, <%s> & \"%s\" café" % (day, "x" * rng.randint(0, 40), "y" * rng.randint(0, 200))
            parts.append("<note>%s</note>" % escape(note))
        entries.append('<id date="%d-%d-%d">%s</id>' % (year, month, day, "".join(parts)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<lirabel><preferences><cyclelength>31</cyclelength>'
            "<fertileperiod>6</fertileperiod><menstrualperiod>4</menstrualperiod>"
            "<lutealphaselength>13</lutealphaselength><goal>2</goal><temperatureformat>1</temperatureformat>"
            '</preferences><cycles><cycledate date="2026-11-30"/></cycles><diary>%s</diary></lirabel>'
            % "".join(entries))


def read_state(path):
    """The file's whole content as comparable values: preferences, cycles, and the diary by date."""
    root = ElementTree.parse(path).getroot()
    preferences = tuple((child.tag, child.text) for child in root.find("preferences"))
    cycles = tuple(sorted(child.get("date") for child in root.find("cycles")))
    diary = {}
    for day in root.find("diary"):
        fields = {child.tag: child for child in day}
        flags = tuple(child.tag for child in fields["flags"]) if "flags" in fields else ()
        value = lambda tag: fields[tag].text if tag in fields else None
        if day.get("date") in diary:
            fail("%s: the day %s is written twice" % (path, day.get("date")))
        diary[day.get("date")] = (value("fluid"), value("temperature"), flags, value("note"))
    return preferences, cycles, diary


def export_csv(program, environment, work):
    """The diary as the program loads it: its CSV export, without the marker day's row."""
    target = os.path.join(work, "export.csv")
    result = subprocess.run([program, "--export-csv", target], env=environment, capture_output=True, timeout=60)
    if result.returncode != 0:
        fail("the program cannot load the data file: %s" % result.stderr.decode(errors="replace"))
    with open(target, "rb") as file:
        rows = file.read().split(b"\r\n")
    return [row for row in rows if not row.startswith(b"2000-01-01,")]


class Diary:
    """One home folder and the states its data file may hold."""

    def __init__(self, program, work, rng):
        self.program = program
        self.work = work
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        self.documents = os.path.join(home, "Documents")
        self.backups = os.path.join(home, ".local", "share", "lirabel", "backups")
        os.makedirs(self.documents)
        os.makedirs(runtime, mode=0o700)
        self.data_file = os.path.join(self.documents, "lirabel.xml")
        with open(self.data_file, "w", encoding="utf-8") as file:
            file.write(make_diary(rng))
        os.chmod(self.data_file, 0o600)
        self.environment = {key: value for key, value in os.environ.items()
                            if not key.startswith("XDG_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.environment.update(HOME=home, XDG_RUNTIME_DIR=runtime, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        preferences, cycles, diary = read_state(self.data_file)
        self.fixed = (preferences, cycles, diary)  # what no save may change
        self.marker_note = None  # the marker's note in the file now (None: no marker day)
        self.fixed_csv = export_csv(program, self.environment, work)
        self.kills_leaving_temporary = 0
        self.temporaries = set()
        self.kills_before_report = 0  # the file held a save whose report the kill cut off

    def run_and_kill(self, rng, kill_at_start):
        """Starts the save loop, kills it at a random moment; the last save it reported and its pid."""
        log_path = os.path.join(self.work, "saves.log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen([self.program, "--headless", "--test-save-loop"], env=self.environment,
                                       stdout=log, stderr=subprocess.DEVNULL)
        try:
            if kill_at_start:
                time.sleep(rng.uniform(0, 0.5))
            else:
                deadline = time.monotonic() + 60
                while os.path.getsize(log_path) == 0:
                    if process.poll() is not None or time.monotonic() > deadline:
                        fail("the save loop reported no save (exit code %s)" % process.poll())
                    time.sleep(0.005)
                time.sleep(rng.uniform(0, 0.2))
        finally:
            process.send_signal(signal.SIGKILL)
            process.wait()
        if process.returncode != -signal.SIGKILL:
            fail("the program ended by itself with exit code %d before the kill" % process.returncode)
        with open(log_path) as log:
            lines = log.read()
        saves = SAVE_LINE.findall(lines)
        if "".join("saved %s\n" % round for round in saves) != lines:
            fail("the save loop's report is garbled: %r" % lines[-200:])
        return (int(saves[-1]) if saves else 0), process.pid

    def check(self, last_saved, pid):
        """The data file after a kill: whole, well-formed, loadable, one of the last two saved states."""
        info = os.lstat(self.data_file)
        if not stat.S_ISREG(info.st_mode) or stat.S_IMODE(info.st_mode) != 0o600:
            fail("the data file is not a regular file of mode 0600: %o" % info.st_mode)
        lint = subprocess.run(["xmllint", "--noout", self.data_file], capture_output=True)
        if lint.returncode != 0:
            fail("the data file is not well-formed: %s" % lint.stderr.decode(errors="replace"))
        preferences, cycles, diary = read_state(self.data_file)
        marker = diary.pop(MARKER_DATE, None)
        if (preferences, cycles, diary) != self.fixed:
            fail("the data file lost or changed what no save touched")
        note = marker[3] if marker is not None else None
        if marker is not None and marker[:3] != (None, None, ()):
            fail("the marker day holds more than its note: %r" % (marker,))
        # The save reported last is in the file, or the next one that may have
        # been renamed into place just before the kill; before the first
        # report, the previous run's state may still be there.
        allowed = {"save %d %d" % (pid, last_saved + 1)}
        allowed.add("save %d %d" % (pid, last_saved) if last_saved > 0 else self.marker_note)
        if note not in allowed:
            fail("the data file holds %r; the last save reported was %d of process %d" % (note, last_saved, pid))
        self.marker_note = note
        if note == "save %d %d" % (pid, last_saved + 1):
            self.kills_before_report += 1
        if export_csv(self.program, self.environment, self.work) != self.fixed_csv:
            fail("the program loads a different diary from the data file")
        self.check_folders(last_saved)

    def check_folders(self, last_saved):
        """A kill may leave the temporary file of the save it cut short; any save
        that completes removes those of earlier runs, so they never pile up."""
        names = os.listdir(self.documents)
        temporaries = {name for name in names if name.startswith("lirabel.xml.tmp-")}
        others = set(names) - temporaries - {"lirabel.xml"}
        if others:
            fail("unexpected files beside the data file: %s" % sorted(others))
        if last_saved > 0 and temporaries & self.temporaries:
            fail("a completed save left earlier temporary files: %s" % sorted(temporaries & self.temporaries))
        self.kills_leaving_temporary += len(temporaries - self.temporaries)
        self.temporaries = temporaries
        if os.path.isdir(self.backups):
            strays = [name for name in os.listdir(self.backups)
                      if not re.fullmatch(r"lirabel-\d{4}-\d\d-\d\d\.xml", name)]
            if strays:
                fail("stray files among the backups: %s" % strays)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--seed", type=int, default=None)
    arguments = parser.parse_args()
    seed = arguments.seed if arguments.seed is not None else random.randrange(1 << 32)
    print("crash test: seed %d (--seed %d repeats this run)" % (seed, seed))
    rng = random.Random(seed)
    parent = os.environ.get("LIRABEL_TEST_TMP")
    if parent:
        os.makedirs(parent, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="lirabel-crash-", dir=parent) as work:
        diary = Diary(os.path.abspath(arguments.program), work, rng)
        reported = 0
        for kill in range(arguments.kills):
            last_saved, pid = diary.run_and_kill(rng, kill % START_KILLS_EVERY == START_KILLS_EVERY - 1)
            diary.check(last_saved, pid)
            reported += last_saved
        print("crash test: %d kills after %d reported saves, each file whole and as saved; %d kills fell "
              "between a save and its report, %d left a temporary file that the next save removed"
              % (arguments.kills, reported, diary.kills_before_report, diary.kills_leaving_temporary))


if __name__ == "__main__":
    main()
