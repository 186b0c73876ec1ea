#!/usr/bin/env bash
# CPU the shown, idle overlay costs: quib on a private Xvfb with openbox and a private session
# bus, the overlay on its home screen (the animated logo in its header) and nothing touched.
# After a few seconds to settle, the CPU time of quib and of the X server is read from /proc
# over the measuring window, and given as a share of one core.
#   bash bench/idle-cpu.sh [path to quib] [seconds] [runs]
# Target: at most 1 % of a core for quib and the X server together.
set -euo pipefail
cd "$(dirname "$0")/.."

quib=${1:-build/release/src/quib}
seconds=${2:-10}
runs=${3:-3}
if [ ! -x "$quib" ]; then
  echo "build first (cmake --preset release && cmake --build --preset release): $quib" >&2
  exit 2
fi

source bench/private-x.sh
start_private_x 1920x1080 openbox
start_private_bus
xserver=${private_x_pids[0]}

# utime + stime of a process, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

echo "quib idle and shown on $DISPLAY (Xvfb + openbox), ${seconds} s per run, $runs runs"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  rm -rf "$XDG_CONFIG_HOME/Mosk" "$XDG_DATA_HOME/Mosk"
  "$quib" >"$scratch/quib.log" 2>&1 &
  pid=$!
  # Up when its overlay is mapped; then a few seconds for start-up work to end.
  for _ in $(seq 200); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.05
  done
  sleep 4
  q0=$(ticks "$pid"); x0=$(ticks "$xserver"); t0=$(date +%s.%N)
  sleep "$seconds"
  q1=$(ticks "$pid"); x1=$(ticks "$xserver"); t1=$(date +%s.%N)
  awk -v q=$((q1 - q0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v run="$run" 'BEGIN {
    wall = t1 - t0
    qp = 100 * q / hz / wall; xp = 100 * x / hz / wall
    printf "run %d: quib %.2f %%, X server %.2f %%, together %.2f %% of a core\n", run, qp, xp, qp + xp }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
