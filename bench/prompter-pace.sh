#!/usr/bin/env bash
# Auto-scroll pace of the prompter on a private Xvfb with the software renderer: over 10 s at
# speed 5 the text must move 700 pt ± 2 %; also prints frames per second and the worst gap.
#   bash bench/prompter-pace.sh [path to PrompterPaceProbe]
set -euo pipefail
cd "$(dirname "$0")/.."

probe=${1:-build/ci/bench/PrompterPaceProbe}
if [ ! -x "$probe" ]; then
  echo "build first (cmake --build --preset ci --target PrompterPaceProbe): $probe" >&2
  exit 2
fi

scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$probe"
