#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; the GUI tests get a
# virtual display from xvfb-run, and the tests that read the screen back run
# once more under a headless weston (Wayland) of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" --timeout 600
