#!/usr/bin/env bash
# The desktop's windows and the microphone users: a snapshot of 50 windows under openbox on a
# private Xvfb, one tick of the share policy over them, and a microphone-user query against a
# private PulseAudio with two recordings.
#   bash bench/windows-microphone.sh [build folder, default build/release]
# Targets: Unchanged at most 1 ms with round_trips 0; a policy tick at most 1 ms; Warm under 10 ms.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
for program in "$build/bench/WindowInventoryBench" "$build/bench/ShareTargetBench" "$build/bench/MicrophoneUsersBench"; do
  if [ ! -x "$program" ]; then
    echo "build first (cmake --preset release -DMOSK_BENCH=ON && cmake --build --preset release): $program" >&2
    exit 2
  fi
done

source bench/private-x.sh
start_private_x 1920x1080 openbox

"$build/bench/WindowInventoryBench" "${@:2}"
"$build/bench/ShareTargetBench" "${@:2}"

mkdir -p "$scratch/pulse"
cat > "$scratch/pulse/server.pa" <<PA
load-module module-native-protocol-unix socket=$scratch/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=speaker rate=16000 channels=1
load-module module-remap-source master=speaker.monitor source_name=microphone
set-default-source microphone
PA
PULSE_RUNTIME_PATH="$scratch/pulse" PULSE_STATE_PATH="$scratch/pulse" \
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes --log-level=error \
  -F "$scratch/pulse/server.pa" &
private_x_pids+=($!)
export PULSE_SERVER="unix:$scratch/pulse/native"
for _ in $(seq 100); do [ -S "$scratch/pulse/native" ] && break; sleep 0.05; done
parec -d microphone > /dev/null &
private_x_pids+=($!)
parec -d speaker.monitor > /dev/null &
private_x_pids+=($!)
sleep 0.5
"$build/bench/MicrophoneUsersBench" "${@:2}"
