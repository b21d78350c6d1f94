# Sourced by the scripts that run programs under a virtual display.
#
# start_private_xvfb: a private Xvfb for the calling script; DISPLAY is set
# for it, and it is stopped when the script exits.
# start_display_pool N: N Xvfb servers and N headless westons, one pair for
# each test that may run at once; BRIXELO_DISPLAY_POOL names the folder that
# describes them (scripts/own-display.sh takes a free one from there). They
# are stopped, and the folder removed, when the script exits.
#
# Every start is bounded: a server that is not ready within 20 s fails the
# start with its log.

displays_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$displays_here/weston-headless.sh"

# Starts an Xvfb in folder $1 that picks a free display number itself
# (-displayfd), so that servers started side by side never take the same one;
# prints the number once the server accepts connections.
launch_xvfb() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  echo $! >"$folder/xvfb.pid"
}

# Xvfb writes the number and a line break when it is ready; read into the
# caller's number.
display_number_written() {
  read -r number 2>/dev/null <"$1/display"
}

wait_xvfb() {
  local number
  wait_server_ready Xvfb "$1" xvfb display_number_written "$1" || return 1
  echo "$number"
}

start_private_xvfb() {
  xvfb_folder=$(mktemp -d)
  launch_xvfb "$xvfb_folder"
  trap stop_private_xvfb EXIT
  local number
  number=$(wait_xvfb "$xvfb_folder") || return 1
  export DISPLAY=:$number
}

stop_private_xvfb() {
  stop_pid_file "$xvfb_folder/xvfb.pid"
  rm -rf "$xvfb_folder"
}

start_display_pool() {
  local count=$1 i
  BRIXELO_DISPLAY_POOL=$(mktemp -d)
  trap stop_display_pool EXIT
  # Started side by side; each then waited for.
  for ((i = 0; i < count; i++)); do
    mkdir -p "$BRIXELO_DISPLAY_POOL/x11-$i" "$BRIXELO_DISPLAY_POOL/wayland-$i"
    launch_xvfb "$BRIXELO_DISPLAY_POOL/x11-$i"
    launch_weston "$BRIXELO_DISPLAY_POOL/wayland-$i" "brixelo-pool-$$-$i"
  done
  for ((i = 0; i < count; i++)); do
    wait_xvfb "$BRIXELO_DISPLAY_POOL/x11-$i" >"$BRIXELO_DISPLAY_POOL/x11-$i/slot.tmp" || return 1
    mv "$BRIXELO_DISPLAY_POOL/x11-$i/slot.tmp" "$BRIXELO_DISPLAY_POOL/x11-$i/slot"
    wait_weston "$BRIXELO_DISPLAY_POOL/wayland-$i" "brixelo-pool-$$-$i" || return 1
    echo "brixelo-pool-$$-$i" >"$BRIXELO_DISPLAY_POOL/wayland-$i/slot"
  done
  export BRIXELO_DISPLAY_POOL
}

stop_display_pool() {
  local folder
  for folder in "$BRIXELO_DISPLAY_POOL"/*/; do
    stop_pid_file "$folder/xvfb.pid"
    stop_pid_file "$folder/weston.pid"
  done
  rm -rf "$BRIXELO_DISPLAY_POOL"
}
