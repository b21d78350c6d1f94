#!/usr/bin/env bash
# Sets up (every package of scripts/install-deps.sh), builds everything and
# runs the whole test suite, one test per process and as many at once as
# there are cores. Each GUI test runs on a display of its own, taken from a
# pool of Xvfb servers and headless westons (Wayland) that lives as long as
# this script; the tests that read the screen back run under both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh all
jobs=$(nproc)
source scripts/displays.sh
start_display_pool "$jobs"
cd build
# A test that hangs fails after two minutes at most (most have one).
ctest --output-on-failure -j"$jobs" --timeout 120
