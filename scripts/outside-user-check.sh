#!/usr/bin/env bash
# Runs a command (one test of user_check, which drives the real program as a
# user would) under a private Xvfb of its own; the test starts its window
# manager itself. Listing the tests (--gtest_list_tests) needs no display.
# Usage: scripts/outside-user-check.sh COMMAND [ARG...]
set -euo pipefail
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done
here=$(cd "$(dirname "$0")" && pwd)
source "$here/gtk-env.sh"
source "$here/displays.sh"
start_private_xvfb
"$@"
