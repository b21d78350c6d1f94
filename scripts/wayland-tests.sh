#!/usr/bin/env bash
# Runs the GUI tests that read the screen back (test suites whose names end
# in "OnScreen") under a private headless weston, so that what they check is
# proven on Wayland as well as on X11.
# Usage: scripts/wayland-tests.sh path/to/gui_tests [more gtest arguments]
set -euo pipefail
tests=$1
shift
source "$(dirname "$0")/gtk-env.sh"
source "$(dirname "$0")/weston-headless.sh"
start_headless_weston
env -u DISPLAY GDK_BACKEND=wayland "$tests" --gtest_filter='*OnScreen*' "$@" 2> >(without_seat_warnings)
