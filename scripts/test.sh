#!/usr/bin/env bash
# Installs what is needed, builds everything, lints the QML and runs every test: fuzzers
# briefly, the whole ctest suite, the whole suite again under the address, leak and
# undefined-behaviour sanitizers, and the tests of threaded code under the thread sanitizer.
# The first stage that fails ends the run; each ctest stage ends with its summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=${MOSK_JOBS:-$(nproc)}
bash scripts/fuzz.sh

cmake --preset ci
cmake --build --preset ci -j "$jobs"
# qmllint over every QML module and the gallery scenes: a new warning fails the run.
cmake --build --preset ci --target all_qmllint
# Tests point HOME and XDG_* at their own temporary folders; these are a second guard.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Every test runs once: tests wait for the effects they check, and the X11 tests count as two
# processors each (see tests/x11/CMakeLists.txt), which keeps the number of X stacks sane.
ctest --preset ci -j "$jobs" --timeout 300

# The same suite under AddressSanitizer, LeakSanitizer and UBSan: a test fails at its first
# report (halt_on_error, UBSan stack traces; see the asan test preset).
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 300

# The tests of threaded code (ctest label "threaded") under ThreadSanitizer.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target threaded_tests
ctest --preset tsan -j "$jobs" --timeout 300
