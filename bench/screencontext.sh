#!/usr/bin/env bash
# The screen context's benchmarks on a private 1920x1080 Xvfb:
#   bash bench/screencontext.sh [build folder, default build/release]
# Goals: a frame without our windows at most 1.5 times a plain root grab; text of a 600x200
# area within 150 ms once the model is loaded; the screenshot shortcut to a pasted image
# within 1 s.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
for program in ScreenGrabBench OcrBench ScreenshotClipboardBench; do
  if [ ! -x "$build/bench/$program" ]; then
    echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $build/bench/$program" >&2
    exit 2
  fi
done

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension COMPOSITE >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$build/bench/ScreenGrabBench" --benchmark_format=console
"$build/bench/OcrBench" --benchmark_format=console
"$build/bench/ScreenshotClipboardBench"
