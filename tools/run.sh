#!/usr/bin/env bash
# Builds the release build (installing what is missing) and starts the program
# from it, in its desktop window; arguments go to the program (--headless runs
# it on the in-memory screen, --help lists its options).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
exec build/release/program/lirabel "$@"
