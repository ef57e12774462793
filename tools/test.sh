#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UBSan,
# warnings as errors) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)" "$@"
