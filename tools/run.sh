#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts Lirabel.
# Arguments are handed to the program (for example --help).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lirabel
exec build/release/program/lirabel "$@"
