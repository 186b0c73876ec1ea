#!/usr/bin/env bash
# Memory and responsiveness of web tabs (bench/WebTabMemory.cpp) on a private Xvfb.
#   bash bench/webtab.sh [path to WebTabMemory]
# Targets: no WebEngine cost without a web tab; the first tab stalls the event loop at most
# 200 ms; closing every tab ends the page's renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

probe=${1:-build/release/bench/WebTabMemory}
if [ ! -x "$probe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $probe" >&2
  exit 2
fi
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")" HOME="$scratch" TMPDIR="$scratch" QT_QPA_PLATFORM=xcb
"$probe" 2>/dev/null
