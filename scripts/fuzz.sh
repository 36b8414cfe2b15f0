#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds on
# a copy of its seed corpus, so the repository stays as it is; the targets run
# side by side. Every input of the corpus runs first, the regression cases
# included. An input that breaks a target is kept in <build>/fuzz-findings/;
# add it to fuzz/corpus/<target>/ once the fault is fixed.
#   scripts/fuzz.sh <seconds> [target...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?seconds per target}"
shift
build="${BUILD_DIR:-$top/build-test}"
fuzzbuild="$build/fuzz"
findings="$build/fuzz-findings"

mkdir -p "$build"
if ! { cmake -S "$top/fuzz" -B "$fuzzbuild" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug &&
       cmake --build "$fuzzbuild" -j "$(nproc)"; } > "$build/fuzz-build.log" 2>&1; then
  cat "$build/fuzz-build.log"
  echo "fuzz: the build failed" >&2
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$top"/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi

work="$(mktemp -d)"
# The targets' scratch files, in memory when the machine has it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d -p /dev/shm receipts-fuzz-XXXXXX)"
else
  scratch="$work/scratch"
  mkdir -p "$scratch"
fi
export FUZZ_SCRATCH="$scratch"
# The image and PDF targets start Qt, which needs no display this way.
export QT_QPA_PLATFORM=offscreen
trap 'rm -rf "$work" "$scratch"' EXIT
mkdir -p "$findings"

run_target() {
  local target="$1"
  mkdir -p "$work/$target"
  cp -r "$top/fuzz/corpus/$target/." "$work/$target/"
  # -timeout: an input that takes longer counts as a hang.
  if "$fuzzbuild/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 "$work/$target" > "$work/$target.log" 2>&1; then
    echo "fuzz $target: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$work/$target.log" | tail -1), no finding"
  else
    echo "fuzz $target: FINDING (input in $findings/)"
    grep -aE 'invariant broken|^  [^ ]|ERROR: |SUMMARY' "$work/$target.log" | head -20
    return 1
  fi
}

passed=0
failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  if wait "$pid"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
