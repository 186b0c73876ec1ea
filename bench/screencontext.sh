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

source bench/private-x.sh
start_private_x 1920x1080 -- +extension COMPOSITE

"$build/bench/ScreenGrabBench" --benchmark_format=console
"$build/bench/OcrBench" --benchmark_format=console
"$build/bench/ScreenshotClipboardBench"
