#!/usr/bin/env bash
# Opening a note against a plain-text editor, by processor time, on the same files (17 k,
# 340 k and 1.7 M characters of a synthetic talk): the note editor as BigNoteBench opens it
# (offscreen: from asking for the note until all of it is in and a frame is drawn) and mousepad
# on a private Xvfb (what its running instance spends from being handed the file until it has
# been idle for a second). Each the median of three runs.
# Goal: the note editor at most 1.5 times mousepad's.
#   bash bench/open-note.sh [path to BigNoteBench]
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${1:-build/ci/bench/BigNoteBench}
if [ ! -x "$bench" ]; then
  echo "build first (cmake --build --preset ci --target BigNoteBench): $bench" >&2
  exit 2
fi
if ! command -v mousepad >/dev/null; then
  echo "needs mousepad (apt-get install mousepad)" >&2
  exit 2
fi

source bench/private-x.sh
start_private_x 1600x1000
start_private_bus
ticks=$(getconf CLK_TCK)

# Processor time (ms) of process $1: user and system, after its name in /proc/<pid>/stat.
cpu_ms() {
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo $(((${12} + ${13}) * 1000 / ticks))
}

# Waits until process $1 has used no processor time for a second; prints its time (ms).
settle() {
  local last=-1 now
  while :; do
    now=$(cpu_ms "$1")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 1
  done
  echo "$now"
}

# What opening $1 costs a running mousepad (ms): the file goes to it as to a running editor
# (a second `mousepad FILE` hands it over on the session bus and leaves).
mousepad_ms() {
  mousepad "$scratch/empty.md" >/dev/null 2>&1 &
  local pid=$! before after
  for _ in $(seq 400); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.05
  done
  before=$(settle "$pid")
  mousepad "$1" >/dev/null 2>&1
  after=$(settle "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $((after - before))
}

median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }

: > "$scratch/empty.md"
printf '%-10s %16s %16s %8s\n' chars "note editor ms" "mousepad ms" ratio
for size in 17000 340000 1700000; do
  file="$scratch/note-$size.md"
  "$bench" --write "$file" "$size"
  ours=()
  theirs=()
  for _ in 1 2 3; do
    ours+=("$("$bench" --open-cpu "$file")")
    theirs+=("$(mousepad_ms "$file")")
  done
  a=$(median "${ours[@]}")
  b=$(median "${theirs[@]}")
  printf '%-10s %16s %16s %8s\n' "$size" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
done
