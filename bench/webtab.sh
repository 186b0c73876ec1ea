#!/usr/bin/env bash
# Memory and responsiveness of web tabs (bench/WebTabMemory.cpp) on a private Xvfb.
#   bash bench/webtab.sh [path to WebTabMemory]
# Targets: no WebEngine cost without a web tab; the first tab stalls the event loop at most
# 200 ms; closing every tab ends the page's renderer. Runs the program's way (the engine
# prepared ahead, as the web start screen does) and the cold way, twice each.
set -euo pipefail
cd "$(dirname "$0")/.."

probe=${1:-build/release/bench/WebTabMemory}
if [ ! -x "$probe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $probe" >&2
  exit 2
fi
source bench/private-x.sh
start_private_x 1920x1080
for way in prepared cold prepared cold; do
  echo "== $way"
  rm -rf "${TMPDIR:-/tmp}/quib-webtab-bench"
  "$probe" "$way" 2>/dev/null
done
