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

scratch=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 1

"$bench" "${@:2}"
