#!/usr/bin/env bash
# The "Quib" window's costs on a private 1920x1080 Xvfb (see bench/ShareWindowProbe.cpp).
# Goals: idle, no frames and under 0.5 % of a core; the first frame after a capturer redirects
# the window within 100 ms; one window repainting: at most 30 frames a second and 10 % of a
# core for the program and the X server together; a composed frame at most 0.5x a root GetImage.
#   bash bench/share-window.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -x "$build/bench/ShareWindowProbe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $build/bench/ShareWindowProbe" >&2
  exit 2
fi
source bench/private-x.sh
start_private_x 1920x1080
"$build/bench/ShareWindowProbe" "${private_x_pids[0]}"
