#!/usr/bin/env bash
# Drives the real program as a user would, under a private Xvfb with a
# window manager: one scenario of user_check (it lists them when run without
# arguments; CMakeLists.txt makes a test outside.User.SCENARIO of each).
# Usage: scripts/outside-user-check.sh BUILD_DIR SCENARIO
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/scripts/gtk-env.sh"
source "$source_dir/scripts/displays.sh"
start_private_xvfb
"$build/user_check" "$2" "$build" "$source_dir"
