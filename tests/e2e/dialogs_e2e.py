#!/usr/bin/env python3
"""End-to-end tests of the dialogs: the built program under a private Xvfb,
driven with xdotool like a user with stylus and keyboard, checked through its
window title, its pixels, its data file and its exit codes.

  dialogs_e2e.py PROGRAM GOLDEN_FOLDER OUTPUT_FOLDER

Each run starts from an empty home folder. The screenshots of every step are
written to OUTPUT_FOLDER for review. Exit code 77 (skipped) when Xvfb,
xdotool or xwd is missing. Start reading at Main.
"""
import datetime
import os
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402

# Window coordinates of what the steps tap, as the templates place it.
MENU_BUTTON = (64, 307)
VIEW_BUTTON = (20, 307)
MENU_SECURITY = (90, 195)
MENU_ABOUT = (80, 282)
MENU_CYCLE_HISTORY = (90, 235)
VIEW_CHART = (40, 221)
VIEW_TEMPERATURE_SHIFT = (60, 241)
VIEW_HELP = (35, 261)
NAVBAR_OK = (225, 13)
DAYENTRY = {"cramps": (15, 145), "fluid": (75, 53), "temperature": (75, 97), "note": (100, 215),
            "done": (51, 262), "cancel": (148, 262)}
SECURITY = {"password": (80, 63), "again": (80, 117), "require": (20, 158), "done": (51, 252)}
UNLOCK = {"password": (92, 157), "done": (51, 252), "cancel": (148, 252)}
ABOUT_CLOSE = (155, 250)
HISTORY = {"use_median": (60, 229)}
# The chart's plot, where the temperature shift's red coverline and ring lie.
CHART_PLOT = (66, 60, 206, 240)
# The area above the menu-bar band, where a dialog lies.
DIALOG_AREA = (0, 0, 240, 294)
# Pixels of another renderer's text edges that may differ from a golden image.
MAX_DIFFERING = 40


class Run:
    """One run's world: the display, a fresh home folder, the outputs."""

    def __init__(self, program, golden, output):
        self.program = program
        self.golden = golden
        self.output = output
        self.display = screen.Display()
        self.home = tempfile.mkdtemp(prefix="lirabel-e2e-")
        runtime = os.path.join(self.home, "run")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=self.display.name, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"), LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        # The desktop libraries under Xvfb keep caches to the end; the unit
        # suites check the program's own memory for leaks.
        self.env["ASAN_OPTIONS"] = "detect_leaks=0"
        self.processes = []
        self.shots = 0

    def Start(self):
        process = subprocess.Popen([self.program], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def DataFile(self):
        return os.path.join(self.home, "Documents", "lirabel.xml")

    def Shot(self, window, name):
        """The window's pixels, also written to the outputs for review."""
        pixels = window.SettledPixels()
        self.shots += 1
        screen.WritePng(pixels, os.path.join(self.output, "%02d_%s.png" % (self.shots, name)))
        return pixels

    def ExpectGolden(self, window, scene, region=DIALOG_AREA):
        golden = screen.ReadPng(os.path.join(self.golden, scene + ".png"))
        shown = screen.WaitFor(lambda: self._Matches(window, golden, region), what="the " + scene + " picture")
        screen.WritePng(shown, os.path.join(self.output, "%s_shown.png" % scene))

    def _Matches(self, window, golden, region):
        pixels = window.Pixels()
        return pixels if len(screen.DifferingPixels(pixels, golden, region=region)) <= MAX_DIFFERING else None

    def Deactivate(self, window):
        """Gives the X focus away, as switching to another program does."""
        self.display.Run("windowfocus", self.display.RootWindow())
        window.WaitForTitle(lambda title: title == "Tavrin", "the bare title of an inactive main window")

    def Stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.display.Stop()


def Check(condition, message):
    if not condition:
        raise AssertionError(message)


def WaitExit(process, seconds=20):
    return process.wait(seconds)


def Active(window):
    """The main window is active: its title carries the day after the program's name."""
    window.WaitForTitle(lambda title: title.startswith("Tavrin "), "the active main window")


def StartActive(run):
    """Starts the program and waits for its main window to be shown and active."""
    process = run.Start()
    window = screen.Window(run.display)
    window.Focus()
    Active(window)
    return process, window


def StoredNote(run):
    day = ElementTree.parse(run.DataFile()).getroot().find("diary/id")
    Check(day is not None, "the data file holds a diary day")
    return day


def DiaryEntryRoundTrip(run):
    program, window = StartActive(run)
    plain = window.SettledPixels()
    window.Keys("Return")  # the first Enter marks the cycle start on today
    before = window.ChangedPixels(plain)
    screen.WritePng(before, os.path.join(run.output, "cycle_start.png"))
    window.Keys("Return")  # now it opens the day
    window.WaitForTitle(lambda title: not title.startswith("Tavrin"), "the day entry dialog titled with the day")
    window.Tap(*DAYENTRY["cramps"])
    window.Tap(*DAYENTRY["fluid"])
    window.Keys("Down", "Down", "Return")  # "Normal Bleeding"
    window.Tap(*DAYENTRY["temperature"])
    window.Keys(*["Down"] * 12, "Return")  # 97.50 F, step 12
    window.Tap(*DAYENTRY["note"])
    window.Type("Caf\u00e9")
    window.Keys("Return")
    window.Type("walk")
    run.Shot(window, "day_entry_filled")
    window.Tap(*DAYENTRY["done"])
    Active(window)
    after = window.ChangedPixels(before)
    screen.WritePng(after, os.path.join(run.output, "day_marked.png"))
    changed = screen.DifferingPixels(before, after)
    Check(changed, "the day's cell shows its diary icons")
    xs = [x for x, _ in changed]
    ys = [y for _, y in changed]
    Check(max(xs) - min(xs) < 35 and max(ys) - min(ys) < 35, "only the edited day's cell changed: %s" %
          ((min(xs), min(ys), max(xs), max(ys)),))
    window.Keys("Return")
    window.WaitForTitle(lambda title: not title.startswith("Tavrin"), "the day entry dialog again")
    reopened = run.Shot(window, "day_entry_reopened")
    window.Tap(*DAYENTRY["cancel"])
    Active(window)
    program.send_signal(signal.SIGTERM)
    Check(WaitExit(program) == 0, "the program ends normally on SIGTERM")

    day = StoredNote(run)
    Check(day.findtext("fluid") == "2", "fluid 2 stored")
    Check(day.findtext("temperature") == "12", "temperature step 12 stored")
    Check(day.find("flags/cramps") is not None, "the cramps flag stored")
    Check(day.findtext("note") == "Caf\u00e9\r\nwalk", "the note with its accent and line break: %r" %
          day.findtext("note"))

    program, window = StartActive(run)
    window.Keys("Return")
    window.WaitForTitle(lambda title: not title.startswith("Tavrin"), "the day entry dialog after a new start")
    restarted = run.Shot(window, "day_entry_after_restart")
    Check(len(screen.DifferingPixels(reopened, restarted)) <= MAX_DIFFERING,
          "after a new start the day shows the same fluid, temperature, flag and two-line note")
    window.Tap(*DAYENTRY["cancel"])
    Active(window)
    program.send_signal(signal.SIGTERM)
    Check(WaitExit(program) == 0, "the second run ends normally")
    Check(StoredNote(run).findtext("note") == "Caf\u00e9\r\nwalk", "the note survives the second run's save")


def RedPixels(pixels, region):
    left, top, right, bottom = region
    return sum(1 for y in range(top, bottom) for x in range(left, right)
               if pixels[y][x][0] > 180 and pixels[y][x][1] < 80 and pixels[y][x][2] < 80)


def UnlockShown(run, window):
    run.ExpectGolden(window, "unlock", region=(0, 0, 240, 140))


def PasswordLock(run):
    first, window = StartActive(run)
    window.Tap(*MENU_BUTTON)
    window.Tap(*MENU_SECURITY)
    window.WaitForTitle(lambda title: title == "Tavrin", "the security dialog")
    window.Tap(*SECURITY["password"])
    window.Type("Rose")
    window.Tap(*SECURITY["again"])
    window.Type("Rose")
    window.Tap(*SECURITY["require"])
    run.Shot(window, "security")
    window.Tap(*SECURITY["done"])
    Active(window)

    run.Deactivate(window)
    second = run.Start()
    UnlockShown(run, window)
    window.Focus()
    window.Tap(*UNLOCK["password"])
    window.Type("rose")
    window.Tap(*UNLOCK["done"])
    # The error box with its red icon lies over the dialog.
    screen.WaitFor(lambda: RedPixels(window.Pixels(), (10, 140, 50, 175)) > 20, what="the wrong-password message")
    run.Shot(window, "wrong_password")
    window.Keys("Return")
    UnlockShown(run, window)
    Check(second.poll() is None, "the second launch waits while the unlock dialog stays open")
    window.Tap(*UNLOCK["password"])
    window.Keys("ctrl+a")
    window.Type("Rose")
    window.Tap(*UNLOCK["done"])
    Check(WaitExit(second) == 1, "the second launch ends with 1 once the first instance is unlocked")
    Active(window)
    Check(first.poll() is None, "the first instance runs on")

    run.Deactivate(window)
    third = run.Start()
    UnlockShown(run, window)
    window.Focus()
    window.Tap(*UNLOCK["cancel"])
    Check(WaitExit(third) == 1, "the third launch ends with 1 after the refusal")
    Check(WaitExit(first) == 0, "the refusal closes the first instance, which ends normally")
    Check(StoredNote(run).findtext("note") == "Caf\u00e9\r\nwalk", "the first instance saved the diary")


def HelpAndAbout(run):
    program, window = StartActive(run)
    window.Tap(*VIEW_BUTTON)
    window.Tap(*VIEW_HELP)
    run.ExpectGolden(window, "help")
    top = window.SettledPixels()
    window.Keys("Next", "Next")
    scrolled = run.Shot(window, "help_scrolled")
    Check(len(screen.DifferingPixels(top, scrolled, region=(0, 30, 225, 290))) > 2000, "Page Down scrolls the page")
    window.Tap(*NAVBAR_OK)
    Active(window)
    window.Tap(*MENU_BUTTON)
    window.Tap(*MENU_ABOUT)
    run.ExpectGolden(window, "about")
    window.Tap(*ABOUT_CLOSE)
    Active(window)
    program.send_signal(signal.SIGTERM)
    Check(WaitExit(program) == 0, "the program ends normally")


def HistoryDataFile(today):
    """The data file of the Cycle History's golden picture (the dialogs'
    StoreCycleHistory: marked starts and starts only the bleeding shows, four
    days of bleeding each, a gap), and in today's month low temperatures with
    a rise on the 14th that the three-over-six rule finds."""
    starts = [(0, True), (29, True), (27, True), (31, False), (29, False), (28, True), (113, True), (29, True),
              (30, False), (28, True), (27, True)]
    day = datetime.date(2003, 6, 2)
    marks, days = [], {}
    for length, marked in starts:
        day += datetime.timedelta(days=length)
        if marked:
            marks.append(day)
        first = day + datetime.timedelta(days=1 if marked else 0)
        for offset in range(4):
            days[first + datetime.timedelta(days=offset)] = "<fluid>%d</fluid>" % (3 if offset == 0 else 2)
    temperatures = [12, 11, 11, 10, 12, 11, 10, 11, 10, 9, 10, 9, 8, 14, 17, 19, 20]
    for number, temperature in enumerate(temperatures, start=1):
        days.setdefault(today.replace(day=number), "")
        days[today.replace(day=number)] += "<temperature>%d</temperature>" % temperature
    text = lambda date: "%d-%d-%d" % (date.year, date.month, date.day)
    return ("<lirabel><preferences><cyclelength>28</cyclelength></preferences><cycles>" +
            "".join('<cycledate date="%s"/>' % text(mark) for mark in marks) + "</cycles><diary>" +
            "".join('<id date="%s">%s</id>' % (text(date), body) for date, body in sorted(days.items())) +
            "</diary></lirabel>")


def CycleHistoryAndTemperatureShift(run):
    os.makedirs(os.path.dirname(run.DataFile()), exist_ok=True)
    with open(run.DataFile(), "w") as data:
        data.write(HistoryDataFile(datetime.date.today()))
    program, window = StartActive(run)
    window.Tap(*MENU_BUTTON)
    window.Tap(*MENU_CYCLE_HISTORY)
    run.ExpectGolden(window, "history")
    top = window.SettledPixels()
    window.Keys("Down", "Down")
    scrolled = run.Shot(window, "history_scrolled")
    Check(len(screen.DifferingPixels(top, scrolled, region=(5, 20, 225, 150))) > 200, "Down scrolls the list")
    window.Keys("Escape")
    Active(window)
    window.Tap(*MENU_BUTTON)
    window.Tap(*MENU_CYCLE_HISTORY)
    run.ExpectGolden(window, "history")
    window.Tap(*HISTORY["use_median"])
    Active(window)

    window.Tap(*VIEW_BUTTON)
    window.Tap(*VIEW_CHART)
    plain = window.SettledPixels()
    Check(RedPixels(plain, CHART_PLOT) == 0, "the chart shows no shift while the setting is off")
    window.Tap(*VIEW_BUTTON)
    window.Tap(*VIEW_TEMPERATURE_SHIFT)
    screen.WaitFor(lambda: RedPixels(window.Pixels(), CHART_PLOT) > 60, what="the coverline on the chart")
    run.Shot(window, "chart_shift")
    window.Tap(*VIEW_BUTTON)
    window.Tap(*VIEW_TEMPERATURE_SHIFT)
    screen.WaitFor(lambda: RedPixels(window.Pixels(), CHART_PLOT) == 0, what="the chart without the coverline")
    Check(len(screen.DifferingPixels(plain, window.SettledPixels(), region=CHART_PLOT)) == 0,
          "turned off again, the chart is as it was")
    window.Tap(*VIEW_BUTTON)
    window.Tap(*VIEW_TEMPERATURE_SHIFT)
    screen.WaitFor(lambda: RedPixels(window.Pixels(), CHART_PLOT) > 60, what="the coverline once more")
    program.send_signal(signal.SIGTERM)
    Check(WaitExit(program) == 0, "the program ends normally")
    root = ElementTree.parse(run.DataFile()).getroot()
    Check(root.findtext("preferences/cyclelength") == "29", "the median became the cycle length")
    Check(root.findtext("preferences/temperatureshift") == "1", "the temperature shift setting was saved")
    Check(len(root.findall("cycles/cycledate")) == 8, "every marked start was kept")


def ImportFromTheCommandLine(run):
    """--import-csv refuses while the program runs and merges once it has ended."""
    csv = os.path.join(run.home, "drip.csv")
    with open(csv, "w") as out:
        out.write("date,bleeding.value,temperature.value,note.value\n2003-06-03,1,97.50,kept as it was\n"
                  "2025-01-10,2,97.60,from drip\n2025-01-11,3,,\n")
    program, window = StartActive(run)
    before = open(run.DataFile(), "rb").read()
    refused = subprocess.run([run.program, "--import-csv", csv], env=run.env, capture_output=True, text=True)
    Check(refused.returncode == 1, "the import refuses while the program runs: %r" % refused.stderr)
    Check("Lirabel is running" in refused.stderr, "and says why: %r" % refused.stderr)
    Check(open(run.DataFile(), "rb").read() == before, "the refused import changed nothing")
    program.send_signal(signal.SIGTERM)
    Check(WaitExit(program) == 0, "the program ends normally")
    done = subprocess.run([run.program, "--import-csv", csv], env=run.env, capture_output=True, text=True)
    Check(done.returncode == 0, "the import runs once the program has ended: %r" % done.stderr)
    Check("2 days imported, 1 kept as you recorded them, 0 refused" in done.stdout, done.stdout)
    days = {day.get("date"): day for day in ElementTree.parse(run.DataFile()).getroot().findall("diary/id")}
    Check(days["2025-1-10"].findtext("note") == "from drip" and days["2025-1-11"].findtext("fluid") == "3",
          "the new days are in the data file")
    Check(days["2003-6-3"].findtext("note") is None, "her own day stays as she recorded it")
    backups = os.listdir(os.path.join(run.home, "data", "lirabel", "backups"))
    Check(any(name.endswith("-before-import.xml") for name in backups), "a copy was kept: %r" % backups)
    program, window = StartActive(run)
    program.send_signal(signal.SIGTERM)
    Check(WaitExit(program) == 0, "the program starts and ends normally with the imported days")


def Main(arguments):
    if len(arguments) != 4:
        print(__doc__)
        return 2
    missing = screen.MissingTools()
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    program, golden, output = arguments[1:]
    os.makedirs(output, exist_ok=True)
    run = Run(program, golden, output)
    try:
        for scenario in (DiaryEntryRoundTrip, PasswordLock, HelpAndAbout, CycleHistoryAndTemperatureShift,
                         ImportFromTheCommandLine):
            print("running " + scenario.__name__, flush=True)
            scenario(run)
    except AssertionError as failure:
        print("FAILED: %s (screenshots in %s)" % (failure, output))
        return 1
    finally:
        run.Stop()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv))
