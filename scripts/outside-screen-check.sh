#!/usr/bin/env bash
# Checks the real program from outside: build/orvel opens a graphic named
# on its command line under a virtual display (x11: Xvfb, wayland: headless
# weston), the screen is photographed, and the canvas picture that graphic
# must give is looked for pixel for pixel, at x3 (cached bitmap) and x4
# (back buffer). The screen is photographed again until the picture shows,
# for at most 10 s.
# Usage: scripts/outside-screen-check.sh BUILD_DIR x11|wayland
set -euo pipefail
build=$(cd "$1" && pwd)
display=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# The settings file is looked for in the folder of argument 0.
ln -s "$build/orvel" "$work/orvel"
"$build/screen_check" write "$work/shown.brx"
source "$here/gtk-env.sh"
source "$here/displays.sh"

shoot_x11() {
  /usr/bin/import -window root "$work/shot.png"
}

shoot_wayland() {
  (cd "$work" && rm -f wayland-screenshot-*.png && timeout 10 weston-screenshooter &&
    mv wayland-screenshot-*.png shot.png)
}

start_program() {
  if [ "$display" = wayland ]; then
    env -u DISPLAY GDK_BACKEND=wayland "$work/orvel" "$work/shown.brx" 2> >(without_seat_warnings) &
  else
    "$work/orvel" "$work/shown.brx" &
  fi
  echo $! >"$work/orvel.pid"
}

if [ "$display" = wayland ]; then
  start_headless_weston
  trap 'stop_pid_file "$work/orvel.pid"; stop_headless_weston; rm -rf "$work"' EXIT
else
  start_private_xvfb
  trap 'stop_pid_file "$work/orvel.pid"; stop_private_xvfb; rm -rf "$work"' EXIT
fi
for zoom in 2 3; do
  printf '; outside check\nZoom=%s;\nAutoZoom=0;\n' "$zoom" >"$work/Brixelo.ini"
  start_program
  found=0
  end=$((SECONDS + 10))
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    "shoot_$display" || continue
    if "$build/screen_check" find "$work/shot.png" "$work/shown.brx" "$zoom" 2>"$work/find.err"; then
      found=1
      break
    fi
  done
  stop_pid_file "$work/orvel.pid"
  if [ $found = 0 ]; then
    cat "$work/find.err" >&2
    echo "zoom index $zoom: the canvas did not show within 10 s" >&2
    exit 1
  fi
done
