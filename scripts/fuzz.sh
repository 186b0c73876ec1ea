#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short fixed time with a
# fixed seed, starting from the seeds in fuzz/corpus/<target> (never written to).
# Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${MOSK_FUZZ_SECONDS:-15}}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${MOSK_JOBS:-$(nproc)}"

shopt -s nullglob
targets=(build/fuzz/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets yet"
  exit 0
fi
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds="fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" -seed=1 -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work/" \
      "$work" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "fuzz: $name FAILED (artifacts in $work)"
    exit 1
  fi
  tail -n 1 "$work/log"
  rm -rf "$work"
done
