#!/usr/bin/env bash
# Installs what is needed, builds everything, lints the QML and runs every test: fuzzers
# briefly, then the whole ctest suite (its summary is the last thing printed).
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
