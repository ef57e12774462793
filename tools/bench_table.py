#!/usr/bin/env python3
"""Prints one table of benchmark figures, each with its ratio to its baseline.

Reads Google Benchmark JSON files (tools/bench.sh writes them) and takes each
figure's median over the repetitions. A figure's baseline is the first rule
below that matches its name and whose baseline was measured in the same run;
figures no rule names are compared with one full frame of drawing.
"""
import json
import os
import platform
import re
import sys

# (figure pattern, baseline template): \\1 in the template is the figure's
# first group, so "Save.../1000" is compared with "PlainWrite.../1000".
RULES = [
    (r"SaveDataFileBenchmark/(\d+)$", r"PlainWriteFsyncBenchmark/\1"),
    (r"LoadDataFileBenchmark/(\d+)$", r"PlainReadParseBenchmark/\1"),
    (r"PredictCalendarPage/(\d+)$", r"PredictCalendarPage/1"),
    (r"BM_CalendarPaint_CycleStartFiftyYearsEarlier$", r"BM_CalendarPaint_CycleStartInShownMonth"),
    (r"BM_CellDecisions_CycleStartFiftyYearsEarlier$", r"BM_CellDecisions_CycleStartInShownMonth"),
    (r"BM_DayNumberDrawnAgain$", r"BM_StringNeverDrawnBefore"),
    # Start until drawn (bench_app_startup, named with its repetitions): every
    # diary beside the floor of any start on the same stack.
    (r"FloorProgram(/.*)?$", r"FloorProgram\1"),
    (r"StartToFirstFrame/\d+(/.*)?$", r"FloorProgram\1"),
    # Key to the day entry dialog's first frame (bench_app_dayentry) beside a
    # plain write and fsync of the same data file: the disk's part of it.
    (r"KeyToDayDialogFrame/(\d+)(/.*)?$", r"PlainWriteFsyncOfTheDataFile/\1\2"),
    # Peak memory of a headless start and exit (tools/bench_memory.py): a diary of N entries beside an empty one.
    (r"(PeakMemory\w*)/(\d+)$", r"\1/0"),
    # The HTML viewer: a plain full-screen paint of a window, in the same program.
    (r"BM_(EndOfSource30KB|ScrollStepRepaint)$", r"BM_PlainFullScreenPaint"),
    # Every other figure: one full frame of the handheld screen.
    (r"(.*)$", r"BM_FrameIntoMemoryAndOntoTheScreen"),
]
MEMORY_COUNTERS = re.compile(r"(peak|rss|memory|bytes_used)", re.IGNORECASE)
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def ReadFigures(paths):
    """{name: seconds} of the medians, and {name: {counter: value}} of memory counters."""
    times, counters, context = {}, {}, {}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            data = json.load(file)
        context = data.get("context", context)
        for run in data.get("benchmarks", []):
            if run.get("error_occurred"):
                times[run["run_name"] if "run_name" in run else run["name"]] = None
                continue
            aggregate = run.get("aggregate_name")
            if aggregate not in (None, "median"):
                continue
            name = run.get("run_name", run["name"])
            times[name] = run["real_time"] * UNITS[run.get("time_unit", "ns")]
            for key, value in run.items():
                if MEMORY_COUNTERS.search(key) and isinstance(value, (int, float)):
                    counters.setdefault(name, {})[key] = value
    return times, counters, context


def BaselineOf(name, times):
    for pattern, template in RULES:
        match = re.match(pattern, name)
        if match:
            baseline = match.expand(template)
            if baseline in times and times[baseline]:
                return baseline
    return None


def FormatTime(seconds):
    if seconds is None:
        return "failed"
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3g %s" % (seconds / scale, unit)
    return "%.3g ns" % (seconds / 1e-9)


def FormatRatio(ratio):
    return "%.2f" % ratio if ratio >= 0.1 else "%.2g" % ratio


def Machine(context):
    model = ""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as file:
            for line in file:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %s CPUs, %s %s, %s" % (model or platform.processor(), context.get("num_cpus", os.cpu_count()),
                                       platform.system(), platform.release(), context.get("date", ""))


def main(paths):
    times, counters, context = ReadFigures(paths)
    rows = []
    for name in sorted(times):
        baseline = BaselineOf(name, times)
        if baseline == name:
            ratio = "1.00 (reference)"
        elif baseline and times[name]:
            ratio = FormatRatio(times[name] / times[baseline])
        else:
            ratio = "-"
        rows.append((name, FormatTime(times[name]), baseline or "-", ratio))
    for name in sorted(counters):
        baseline = BaselineOf(name, times)
        for key, value in sorted(counters[name].items()):
            base = counters.get(baseline, {}).get(key) if baseline else None
            ratio = FormatRatio(value / base) if base else "-"
            rows.append(("%s [%s]" % (name, key), "%.1f MiB" % (value / 1048576.0), baseline or "-", ratio))
    header = ("Figure", "Median", "Baseline", "Ratio")
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(4)]
    print("Machine: " + Machine(context))
    print("Load average at the start: %s" % " ".join("%.1f" % x for x in context.get("load_avg", [])))
    print()
    for row in [header, tuple("-" * w for w in widths)] + rows:
        print("| " + " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)) + " |")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: bench_table.py RESULT.json...")
    main(sys.argv[1:])
