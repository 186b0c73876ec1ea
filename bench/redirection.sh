#!/usr/bin/env bash
# What the redirection of other clients' windows costs the X server, on a private 1920x1080
# Xvfb: memory and processor time with 30 windows, one repainting 30 times a second, with and
# without it.
#   bash bench/redirection.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -x "$build/bench/RedirectionCostProbe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $build/bench/RedirectionCostProbe" >&2
  exit 2
fi
source bench/private-x.sh
start_private_x 1920x1080
"$build/bench/RedirectionCostProbe" "${private_x_pids[0]}"
