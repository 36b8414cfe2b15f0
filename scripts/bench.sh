#!/usr/bin/env bash
# Builds the benchmarks without sanitizers and runs them; each prints its ratios to its peer.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"

build="${BUILD_DIR:-$top/build-bench}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRECEIPTS_TESTS=OFF -DRECEIPTS_BENCH=ON
cmake --build "$build" -j "$(nproc)"
for b in "$build"/bin/*Bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd "$(mktemp -d)" && "$b")
done
