#!/usr/bin/env bash
# Drives the real program as a user would, under a private Xvfb with a
# window manager: scenario draw, fill-paste, frames, quit, focus, colour-keys,
# keys-fr, keys-de, server-start, size-limit or slash-name.
# Usage: scripts/outside-user-check.sh BUILD_DIR SCENARIO
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
export NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0
source "$source_dir/scripts/displays.sh"
start_private_xvfb
"$build/user_check" "$2" "$build" "$source_dir"
