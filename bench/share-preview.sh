#!/usr/bin/env bash
# The live preview's cost on a private 1920x1080 Xvfb with openbox, while another client's
# window repaints 60 times a second: frames a second, the program's and the X server's CPU,
# with no viewer, of the display as it is, and of the "Quib" window's copy.
#   bash bench/share-preview.sh [path to SharePreviewProbe] [seconds]
# Target: at most 3 % of a core for both together; nothing composed or read with no viewer.
set -euo pipefail
cd "$(dirname "$0")/.."

probe=${1:-build/release/bench/SharePreviewProbe}
if [ ! -x "$probe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $probe" >&2
  exit 2
fi

source bench/private-x.sh
start_private_x 1920x1080 openbox

"$probe" "${@:2}"
