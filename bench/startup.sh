#!/usr/bin/env bash
# Start-up of the quib executable on a private Xvfb with openbox and a private session bus: time
# from process start to the overlay panel mapped, and resident memory after a few idle seconds
# (no web page open).
#   bash bench/startup.sh [path to quib] [runs]
# Each run is followed by one of bench/QuibStartupFloor (a minimal Qt Quick window made the same
# way), and the medians are compared.
# Targets: at most 300 ms to a visible overlay and at most 1.3 times the minimal window's time;
# at most 80 MB resident.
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
# Both programs get a session bus, as on a desktop: launching one of their own would add tens
# of ms to both and flatter the ratio.
start_private_bus

floor=$(dirname "$probe")/quib-floor
echo "quib start-up on $DISPLAY (Xvfb + openbox), $runs runs, each next to a minimal Qt Quick window"
# The machine's load: figures from a busy machine are slower for both programs, and noisier.
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
results="$scratch/results"
for run in $(seq "$runs"); do
  "$probe" "$quib" 3 | tee -a "$results.quib"
  if [ -x "$floor" ]; then
    "$probe" "$floor" 1 | sed 's/^/floor: /' | tee -a "$results.floor"
  fi
done
# Medians of the time to the mapped window, and quib's as a multiple of the floor's (goal: at most 1.3).
median() { grep -o '"mappedMs": [0-9.]*' "$1" | awk '{print $2}' | sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
if [ -s "$results.floor" ]; then
  q=$(median "$results.quib")
  f=$(median "$results.floor")
  awk -v q="$q" -v f="$f" 'BEGIN {printf "median to mapped: quib %.1f ms, floor %.1f ms, ratio %.2f\n", q, f, q / f}'
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
