#!/usr/bin/env bash
# Start-up of the quib executable on a private Xvfb with openbox: time from process start to
# the overlay panel mapped, and resident memory after a few idle seconds (no web page open).
#   bash bench/startup.sh [path to quib] [runs]
# Targets: at most 300 ms to a visible overlay, at most 80 MB resident.
set -euo pipefail
cd "$(dirname "$0")/.."

quib=${1:-build/release/src/quib}
runs=${2:-5}
probe=$(dirname "$quib")/../bench/QuibStartupProbe
if [ ! -x "$quib" ] || [ ! -x "$probe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $quib, $probe" >&2
  exit 2
fi

source bench/private-x.sh
start_private_x 1920x1080 openbox

echo "quib start-up on $DISPLAY (Xvfb + openbox), $runs runs"
for run in $(seq "$runs"); do
  "$probe" "$quib" 3
done
