#!/usr/bin/env bash
# Instructions from process start to the first frame, counted by callgrind, of quib and of the
# minimal Qt Quick window it is compared with (bench/QuibStartupFloor), on a private Xvfb with
# openbox and a private session bus. Unlike the times of bench/startup.sh they do not depend on
# the machine's load. The profiles stay in the folder named, for callgrind_annotate.
#   bash bench/startup-instructions.sh [path to quib] [folder for the profiles]
set -euo pipefail
cd "$(dirname "$0")/.."

quib=${1:-build/release/src/quib}
out=${2:-$(mktemp -d)}
bench=$(dirname "$quib")/../bench
hook=$bench/libquib-first-frame-exit.so
if [ ! -x "$quib" ] || [ ! -x "$bench/quib-floor" ] || [ ! -f "$hook" ]; then
  echo "build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 2; }
mkdir -p "$out"
quib=$(realpath "$quib") floor=$(realpath "$bench/quib-floor") hook=$(realpath "$hook") out=$(realpath "$out")

source bench/private-x.sh
start_private_x 1920x1080 openbox
start_private_bus

count() {
  LD_PRELOAD=$hook valgrind --tool=callgrind --callgrind-out-file="$out/$1.callgrind" "$2" \
    >/dev/null 2>"$out/$1.log" || true
  rm -rf "${XDG_RUNTIME_DIR:?}"/* "${XDG_CONFIG_HOME:?}"/*
  grep -o 'Collected : [0-9]*' "$out/$1.log" | awk '{print $3}'
}
q=$(count quib "$quib")
f=$(count floor "$floor")
awk -v q="$q" -v f="$f" 'BEGIN {printf "instructions to the first frame: quib %.1f M, floor %.1f M, ratio %.2f\n", q / 1e6, f / 1e6, q / f}'
echo "profiles in $out"
