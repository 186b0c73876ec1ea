# Sourced by the benchmark scripts: a private Xvfb (and optionally openbox) with a private home,
# stopped and removed when the script exits.
#   start_private_x WIDTHxHEIGHT [openbox] [-- extra Xvfb arguments]
# Sets DISPLAY, HOME, the XDG folders, TMPDIR and QT_QPA_PLATFORM=xcb; $scratch is the folder.
start_private_x() {
  local size=$1
  shift
  local with_openbox=""
  if [ "${1:-}" = openbox ]; then
    with_openbox=1
    shift
  fi
  [ "${1:-}" = -- ] && shift

  scratch=$(mktemp -d)
  private_x_pids=()
  trap stop_private_x EXIT
  exec 3> "$scratch/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" >/dev/null 2>&1 &
  private_x_pids+=($!)
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$scratch/display")"
  export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
         XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" \
         QT_QPA_PLATFORM=xcb
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  if [ -n "$with_openbox" ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    private_x_pids+=($!)
    sleep 1
  fi
}

# A session bus of its own, as every desktop has: without one a Qt program launches one through
# dbus-launch while it starts (its accessibility bridge asks for it). Call after start_private_x;
# sets DBUS_SESSION_BUS_ADDRESS and stops the bus with the server.
start_private_bus() {
  dbus-daemon --session --address="unix:path=$scratch/bus" --nofork --nopidfile >/dev/null 2>&1 &
  private_x_pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/bus"
  for _ in $(seq 100); do [ -S "$scratch/bus" ] && break; sleep 0.05; done
}

# Newest first, so the server goes last.
stop_private_x() {
  local i
  for ((i = ${#private_x_pids[@]} - 1; i >= 0; i--)); do
    kill "${private_x_pids[$i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
