# Sourced by the scripts that run programs under Wayland: starts a private
# headless weston and sets XDG_RUNTIME_DIR and WAYLAND_DISPLAY for it; it is
# stopped, and its folder removed, when the calling script exits.
start_headless_weston() {
  weston_runtime=$(mktemp -d)
  chmod 700 "$weston_runtime"
  export XDG_RUNTIME_DIR=$weston_runtime
  export WAYLAND_DISPLAY=brixelo-$$
  # --debug lets weston-screenshooter take pictures; --idle-time=0 keeps the
  # output awake (asleep it stops repainting, and screenshots hang).
  weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 --width=1280 --height=1024 \
    --socket="$WAYLAND_DISPLAY" >"$weston_runtime/weston.log" 2>&1 &
  weston_pid=$!
  trap stop_headless_weston EXIT
  for _ in $(seq 100); do
    [ -S "$weston_runtime/$WAYLAND_DISPLAY" ] && return 0
    sleep 0.1
  done
  echo "weston did not start:" >&2
  cat "$weston_runtime/weston.log" >&2
  return 1
}

stop_headless_weston() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -rf "$weston_runtime"
}

# GTK complains on every window that the headless compositor has no seat,
# which says nothing about the program.
without_seat_warnings() {
  grep -v -e 'gdk_seat_get_' -e 'gdk_device_get_' -e '^$' >&2
}
