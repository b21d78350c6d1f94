#!/usr/bin/env bash
# Installs everything the build, the editor and the tests need on Debian 12.
set -euo pipefail
# --no-install-recommends leaves out what GTK only recommends but needs to
# draw its theme: librsvg2-common is the SVG picture loader, without which
# Adwaita's check, radio and other symbolic pictures are not drawn.
packages=(g++ make cmake pkg-config libwxgtk3.2-dev libgtk-3-dev librsvg2-common libgtest-dev libgmock-dev
          xvfb xauth openbox pasmo sdcc imagemagick gcc weston clang libclang-rt-14-dev x11-xkb-utils
          btrfs-progs dosfstools fusefat strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
