#!/usr/bin/env bash
# Installs the Debian 12 packages that one of the commands needs:
#   scripts/install-deps.sh run    building and running the editor (scripts/run.sh)
#   scripts/install-deps.sh [test] those and everything the tests use (scripts/test.sh, CI)
set -euo pipefail
kind=${1:-test}
# --no-install-recommends leaves out what GTK only recommends but needs to
# draw its theme: librsvg2-common is the SVG picture loader, without which
# Adwaita's check, radio and other symbolic pictures are not drawn.
run_packages=(g++ make cmake pkg-config libwxgtk3.2-dev libgtk-3-dev librsvg2-common)
test_packages=(libgtest-dev libgmock-dev xvfb xauth openbox pasmo sdcc imagemagick gcc weston clang
               libclang-rt-14-dev x11-xkb-utils btrfs-progs dosfstools fusefat strace)
case $kind in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
