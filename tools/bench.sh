#!/usr/bin/env bash
# Builds the release build and runs every benchmark under bench/, then prints
# one table of every figure beside its baseline, measured in the same run:
#
#   tools/bench.sh                  all benchmarks
#   tools/bench.sh --quick          one repetition each, for a first look
#
# The baselines are the plain work the figure is to be compared with (plain
# file I/O of the same bytes for the data file and for the save started on the
# way to the day entry dialog, the floor program of the same stack for the start,
# the near case for the far one, one full frame of drawing for paints and
# locale calls); tools/bench_table.py holds the pairs. The start is timed on
# a private Xvfb display (bench_app_startup). Peak memory comes from a
# headless start and exit of the program itself under /usr/bin/time -v
# (tools/bench_memory.py), with 100,000 entries beside an empty diary.
# LIRABEL_BENCH_DIR picks the file system the data file benchmarks write to
# (default /tmp). The start-up and day entry figures are medians of their
# own 21 repetitions, whatever --quick says.
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=5
[ "${1:-}" = --quick ] && repetitions=1

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for program in build/release/bench/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "running $name" >&2
  if ! "$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json >"$results/$name.log" 2>&1; then
    cat "$results/$name.log" >&2
    echo "$name failed" >&2
    exit 1
  fi
done
echo "running the program for its peak memory" >&2
python3 tools/bench_memory.py build/release/program/lirabel "$results/memory.json" "$repetitions"
python3 tools/bench_table.py "$results"/*.json
