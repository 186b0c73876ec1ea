#!/usr/bin/env bash
# Polling cost of the X11 capture source with two windows registered, on a private Xvfb with
# openbox: the program's and the X server's CPU time per poll, and both as a share of one
# core at the source's ten polls a second.
#   bash bench/capture-poll.sh [path to CaptureSourcePollBench]
# Target: under 0.5 % of a core (core_percent).
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${1:-build/release/bench/CaptureSourcePollBench}
if [ ! -x "$bench" ]; then
  echo "build first (cmake --preset release && cmake --build --preset release): $bench" >&2
  exit 2
fi

source bench/private-x.sh
start_private_x 1920x1080 openbox

"$bench" "${@:2}"
