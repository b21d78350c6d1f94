#!/usr/bin/env bash
# Checks the real program from outside: build/orvel opens a graphic named
# on its command line under a virtual display (x11: Xvfb, wayland: headless
# weston), the screen is photographed, and the canvas picture that graphic
# must give is looked for pixel for pixel, at x3 (cached bitmap) and x4
# (back buffer).
# Usage: scripts/outside-screen-check.sh BUILD_DIR x11|wayland
set -euo pipefail
build=$(cd "$1" && pwd)
display=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# The settings file is looked for in the folder of argument 0.
ln -s "$build/orvel" "$work/orvel"
"$build/screen_check" write "$work/shown.brx"
export NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0

shoot_x11() {
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    "$1/orvel" "$1/shown.brx" & pid=$!
    sleep 3
    /usr/bin/import -window root "$1/shot.png"
    kill $pid' sh "$work"
}

shoot_wayland() {
  env -u DISPLAY GDK_BACKEND=wayland "$work/orvel" "$work/shown.brx" 2> >(without_seat_warnings) &
  local pid=$!
  sleep 3
  (cd "$work" && rm -f wayland-screenshot-*.png && weston-screenshooter && mv wayland-screenshot-*.png shot.png)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

if [ "$display" = wayland ]; then
  source "$here/weston-headless.sh"
  start_headless_weston
  trap 'stop_headless_weston; rm -rf "$work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
for zoom in 2 3; do
  printf '; outside check\nZoom=%s;\nAutoZoom=0;\n' "$zoom" >"$work/Brixelo.ini"
  "shoot_$display"
  "$build/screen_check" find "$work/shot.png" "$work/shown.brx" "$zoom"
done
