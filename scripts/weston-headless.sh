# Sourced by the scripts that run programs under Wayland: starts a private
# headless weston and sets XDG_RUNTIME_DIR and WAYLAND_DISPLAY for it; it is
# stopped, and its folder removed, when the calling script exits.

# Starts a weston whose runtime folder is $1 (made private here) and whose
# socket is $1/$2.
launch_weston() {
  local folder socket=$2
  folder=$(cd "$1" && pwd)
  chmod 700 "$folder"
  # The shell's animations off: a screenshot taken while the desktop fades in
  # from black, or a window zooms or fades, shows every colour scaled down.
  # Given by its absolute path, this file is read instead of any user's or
  # system weston.ini.
  cat >"$folder/weston.ini" <<'INI'
[shell]
startup-animation=none
animation=none
close-animation=none
focus-animation=none
INI
  # --debug lets weston-screenshooter take pictures; --idle-time=0 keeps the
  # output awake (asleep it stops repainting, and screenshots hang).
  XDG_RUNTIME_DIR=$folder weston --config="$folder/weston.ini" --backend=headless-backend.so --use-pixman \
    --debug --idle-time=0 --width=1280 --height=1024 --socket="$socket" >"$folder/weston.log" 2>&1 &
  echo $! >"$folder/weston.pid"
}

# Waits, at most 20 s, until the command after the first three arguments
# succeeds: a server NAME started in FOLDER (FOLDER/NAME_FILE.pid and .log)
# is then ready. Fails with the server's log when it ends or the time is up.
wait_server_ready() {
  local name=$1 folder=$2 file=$3
  shift 3
  for _ in $(seq 400); do
    "$@" && return 0
    process_alive "$(cat "$folder/$file.pid")" || break
    sleep 0.05
  done
  echo "$name did not start:" >&2
  cat "$folder/$file.log" >&2
  return 1
}

# Waits for the socket of a weston that launch_weston started.
wait_weston() {
  wait_server_ready weston "$1" weston test -S "$1/$2"
}

start_headless_weston() {
  weston_runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$weston_runtime
  export WAYLAND_DISPLAY=brixelo-$$
  launch_weston "$weston_runtime" "$WAYLAND_DISPLAY"
  trap stop_headless_weston EXIT
  wait_weston "$weston_runtime" "$WAYLAND_DISPLAY"
}

stop_headless_weston() {
  stop_pid_file "$weston_runtime/weston.pid"
  rm -rf "$weston_runtime"
}

# The process runs (a zombie that has exited does not).
process_alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Stops the process whose id the file holds: TERM, then KILL after 5 s.
stop_pid_file() {
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    process_alive "$pid" || break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# GTK complains on every window that the headless compositor has no seat,
# which says nothing about the program.
without_seat_warnings() {
  grep -v -e 'gdk_seat_get_' -e 'gdk_device_get_' -e '^$' >&2
}
