#!/usr/bin/env bash
# Installs what is needed, runs the fuzzers briefly, builds everything once under the address,
# leak and undefined-behaviour sanitizers with warnings as errors, lints the QML, runs the whole
# ctest suite in that build, and runs the tests of threaded code under the thread sanitizer.
# The first stage that fails ends the run; each ctest stage ends with its summary, and the run
# ends with the time each stage took.
# MOSK_JOBS sets the number of parallel jobs (default: the processors this process may use).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${MOSK_JOBS:-$(nproc)}
# ccache takes the header list from the compiler's own dependency output instead of running
# the preprocessor a second time, and accepts the precompiled headers of these presets.
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}

stages=()
report() {
  local line
  for line in "${stages[@]}"; do
    echo "test.sh: $line"
  done
}
trap report EXIT
# The processor time (user + system, clock ticks) of this script's finished child processes.
children_cpu() {
  local fields
  read -ra fields < "/proc/$$/stat"
  echo $((fields[15] + fields[16]))
}
# stage NAME COMMAND...: runs the command and notes its wall-clock and processor time.
stage() {
  local name=$1 start=$SECONDS cpu
  cpu=$(children_cpu)
  shift
  echo "test.sh: $name"
  "$@"
  stages+=("$(printf '%-11s %5d s wall %6d s CPU' "$name" $((SECONDS - start)) $((($(children_cpu) - cpu) / $(getconf CLK_TCK))))")
}

stage deps bash scripts/install-deps.sh
stage fuzz bash scripts/fuzz.sh

# One build of everything (program, tests, gallery, benchmarks) with AddressSanitizer,
# LeakSanitizer and UBSan at -O1, warnings as errors (see the asan preset).
# An X11 test case counts as two processors (tests/x11/CMakeLists.txt); with two jobs or fewer
# it counts as one, so that two of them run at once.
x11_processors=2
if [ "$jobs" -le 2 ]; then
  x11_processors=1
fi
stage asan-build eval 'cmake --preset asan -DMOSK_X11_TEST_PROCESSORS=$x11_processors && cmake --build --preset asan -j "$jobs"'
# qmllint over every QML module and the gallery scenes: a new warning fails the run.
stage qmllint cmake --build --preset asan --target all_qmllint
# Tests point HOME and XDG_* at their own temporary folders; these are a second guard.
scratch=$(mktemp -d)
trap 'report; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Every test runs once, the window tests' repeats under icewm, fluxbox and xfwm4 (label
# window_managers) included; a test fails at the first sanitizer report (halt_on_error, UBSan
# stack traces; see the asan test preset). Tests wait for the effects they check, and the X11
# tests count as two processors each but on two cores (see above), which keeps the number of
# X stacks sane.
stage asan-tests ctest --preset asan -j "$jobs" --timeout 300

# The tests of threaded code (ctest label "threaded") under ThreadSanitizer.
stage tsan-build eval 'cmake --preset tsan && cmake --build --preset tsan -j "$jobs" --target threaded_tests'
stage tsan-tests ctest --preset tsan -j "$jobs" --timeout 300
