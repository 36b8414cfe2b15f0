#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"

build="${BUILD_DIR:-$top/build-test}"
jobs="$(nproc)"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DRECEIPTS_SANITIZE=ON -DRECEIPTS_WERROR=ON
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
