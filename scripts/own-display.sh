#!/usr/bin/env bash
# Runs one command (one GUI test) on a display that no other command uses
# meanwhile, so that tests run side by side without sharing a screen, a
# pointer or the keyboard focus. BRIXELO_DISPLAY chooses x11 (Xvfb, the
# default) or wayland (headless weston). When BRIXELO_DISPLAY_POOL names a
# pool (scripts/displays.sh, started by scripts/test.sh), a free display of
# it is taken and held for the run; otherwise a private one is started and
# stopped. Listing the tests (--gtest_list_tests) needs no display.
# Usage: scripts/own-display.sh COMMAND [ARG...]
set -euo pipefail
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done
here=$(cd "$(dirname "$0")" && pwd)
kind=${BRIXELO_DISPLAY:-x11}
source "$here/gtk-env.sh"

# Takes a free display of the pool: its lock is held on fd 9 until this
# script exits (the command itself gets no copy of it, so nothing it leaves
# behind can keep the display taken). Gives up after 60 s.
take_from_pool() {
  local slot
  for _ in $(seq 600); do
    for slot in "$BRIXELO_DISPLAY_POOL/$kind"-*/; do
      [ -f "$slot/slot" ] || continue
      exec 9>"$slot/lock"
      if flock -n 9; then
        pool_slot=$slot
        return 0
      fi
      exec 9>&-
    done
    sleep 0.1
  done
  echo "no free $kind display in $BRIXELO_DISPLAY_POOL after 60 s" >&2
  return 1
}

source "$here/displays.sh"
if [ -n "${BRIXELO_DISPLAY_POOL:-}" ] && [ -d "$BRIXELO_DISPLAY_POOL" ]; then
  take_from_pool
  case $kind in
    x11) export DISPLAY=:$(cat "$pool_slot/slot") ;;
    wayland)
      export XDG_RUNTIME_DIR=${pool_slot%/}
      WAYLAND_DISPLAY=$(cat "$pool_slot/slot")
      export WAYLAND_DISPLAY
      ;;
  esac
else
  case $kind in
    x11) start_private_xvfb ;;
    wayland) start_headless_weston ;;
  esac
fi

status=0
case $kind in
  x11) "$@" 9>&- || status=$? ;;
  wayland) env -u DISPLAY GDK_BACKEND=wayland "$@" 9>&- 2> >(without_seat_warnings) || status=$? ;;
  *)
    echo "BRIXELO_DISPLAY must be x11 or wayland, not $kind" >&2
    status=2
    ;;
esac
exit $status
