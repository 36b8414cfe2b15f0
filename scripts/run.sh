#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"

build="${BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRECEIPTS_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# Executables land in bin/ beside the run-time loaded PDF engine.
"$top/scripts/install-desktop-entry.sh" "$build/bin/receipts"
exec "$build/bin/receipts" "$@"
