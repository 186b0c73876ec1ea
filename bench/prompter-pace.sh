#!/usr/bin/env bash
# Auto-scroll pace of the prompter on a private Xvfb with the software renderer: over 10 s at
# speed 5 the text must move 700 pt ± 2 %; also prints frames per second, the worst gap and the
# CPU share of a core, then the same for the floor (a plain Flickable scrolling the same text at
# the same speed). Goal: the prompter's CPU at most 1.5 times the floor's.
#   bash bench/prompter-pace.sh [path to PrompterPaceProbe]
set -euo pipefail
cd "$(dirname "$0")/.."

probe=${1:-build/ci/bench/PrompterPaceProbe}
if [ ! -x "$probe" ]; then
  echo "build first (cmake --build --preset ci --target PrompterPaceProbe): $probe" >&2
  exit 2
fi

source bench/private-x.sh
start_private_x 1280x800
"$probe"
"$probe" --floor
