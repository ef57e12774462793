#!/usr/bin/env bash
# Writes the README's pictures (docs/calendar.png, docs/chart.png,
# docs/dayentry.png) from the headless screen: builds the test program and
# runs its screenshot scene (tests/app/readme_screenshots.cpp). Look at the
# pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test --target test_app
mkdir -p docs
LIRABEL_SCREENSHOTS="$PWD/docs" LIRABEL_TEST_TMP="$PWD/build/test/tests/tmp" \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  build/test/tests/test_app --gtest_also_run_disabled_tests --gtest_filter='ReadmeScreenshots.*'
ls -l docs/calendar.png docs/chart.png docs/dayentry.png
