#!/usr/bin/env bash
# Memory and responsiveness of web tabs (bench/WebTabMemory.cpp) on a private Xvfb.
#   bash bench/webtab.sh [path to WebTabMemory]
# Targets: no WebEngine cost without a web tab; the first tab stalls the event loop at most
# 200 ms; closing every tab ends the page's renderer. Runs the program's way (the engine
# prepared ahead, as the web start screen does) and the cold way, twice each. Chromium's
# sandbox is off for root, so a root run also runs the program's way as the unprivileged user
# "nobody", with the sandbox on as users have it (when user namespaces allow it).
set -euo pipefail
cd "$(dirname "$0")/.."

probe=${1:-build/release/bench/WebTabMemory}
if [ ! -x "$probe" ]; then
  echo "build first (cmake --preset release -DMOSK_TESTS=ON && cmake --build --preset release): $probe" >&2
  exit 2
fi
source bench/private-x.sh
start_private_x 1920x1080
for way in prepared cold prepared cold; do
  echo "== $way"
  rm -rf "${TMPDIR:-/tmp}/quib-webtab-bench"
  "$probe" "$way" 2>/dev/null
done

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null &&
   setpriv --reuid=nobody --regid=nogroup --clear-groups unshare -U true 2>/dev/null; then
  user_home="$scratch/nobody"
  mkdir -p "$user_home"/{home,config,data,cache,runtime,tmp}
  chmod 755 "$scratch"
  chmod 700 "$user_home/runtime"
  chown -R nobody:nogroup "$user_home"
  for run in 1 2; do
    echo "== prepared, as nobody with Chromium's sandbox"
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH="$PATH" DISPLAY="$DISPLAY" \
      HOME="$user_home/home" XDG_CONFIG_HOME="$user_home/config" XDG_DATA_HOME="$user_home/data" \
      XDG_CACHE_HOME="$user_home/cache" XDG_RUNTIME_DIR="$user_home/runtime" TMPDIR="$user_home/tmp" \
      QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$(realpath "$probe")" prepared 2>/dev/null
    rm -rf "$user_home/tmp/quib-webtab-bench"
  done
fi
