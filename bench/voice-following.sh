#!/usr/bin/env bash
# Voice following on two synthesised voices: the bench's own (espeak-ng en-us, 165 words a
# minute) and a faster, lower one (en-us+m3, 185 words a minute, pitch 35). The speech is made
# by espeak-ng each time, so no audio is kept in the repository. Each run takes about as long
# as the speech (two minutes) plus a minute; pass --offline to leave out the real-time part.
#   bash bench/voice-following.sh [path to VoiceFollowingBench] [--offline]
# Targets: latency 90th percentile under 600 ms, every sentence end marked, word error rate
# at most 12 %, on both voices.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${1:-build/release/bench/VoiceFollowingBench}
if [ ! -x "$bench" ]; then
  echo "build first (cmake --preset release && cmake --build --preset release): $bench" >&2
  exit 2
fi

"$bench" bench/voice/script.md "${@:2}"
echo
"$bench" bench/voice/script.md --voice en-us+m3 --speed 185 --pitch 35 "${@:2}"
