#!/usr/bin/env bash
# The reliability harness at full size: every fuzz target for the given minutes
# (default 10; all targets side by side), then 1,000 crash trials of the record
# file and 200 of the settings file, 4 processes x 10,000 operations on one
# record file and 4 x 1,000 keys on one data.ini.
#   scripts/fuzz-long.sh [minutes]        (or FUZZ_MINUTES; FUZZ_SECONDS wins over both)
# The sizes follow RELIABILITY_CRASH_TRIALS, RELIABILITY_SETTINGS_TRIALS,
# RELIABILITY_PROCESSES, RELIABILITY_OPS and RELIABILITY_SETTINGS_KEYS; a run
# repeats with RELIABILITY_SEED.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-${FUZZ_MINUTES:-10}}"
seconds="${FUZZ_SECONDS:-$((minutes * 60))}"
"$top/scripts/install-deps.sh"

build="${BUILD_DIR:-$top/build-test}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DRECEIPTS_SANITIZE=ON -DRECEIPTS_WERROR=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target test_reliability > /dev/null

status=0
BUILD_DIR="$build" "$top/scripts/fuzz.sh" "$seconds" || status=1

export RELIABILITY_CRASH_TRIALS="${RELIABILITY_CRASH_TRIALS:-1000}"
export RELIABILITY_SETTINGS_TRIALS="${RELIABILITY_SETTINGS_TRIALS:-200}"
export RELIABILITY_PROCESSES="${RELIABILITY_PROCESSES:-4}"
export RELIABILITY_OPS="${RELIABILITY_OPS:-10000}"
export RELIABILITY_SETTINGS_KEYS="${RELIABILITY_SETTINGS_KEYS:-1000}"
"$build/bin/test_reliability" | grep -vE '^\[ +(RUN|OK) +\]' || status=1
exit "$status"
