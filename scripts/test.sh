#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then each fuzz target for a
# few seconds.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"

build="${BUILD_DIR:-$top/build-test}"
jobs="$(nproc)"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DRECEIPTS_SANITIZE=ON -DRECEIPTS_WERROR=ON
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600)

# The program on a real X server with a window manager, driven through the keyboard.
"$top/scripts/smoke-x.sh" "$build/bin/receipts"

# A smoke run of every fuzz target on its seed corpus (the long run is scripts/fuzz-long.sh).
BUILD_DIR="$build" "$top/scripts/fuzz.sh" "${FUZZ_SMOKE_SECONDS:-5}"
