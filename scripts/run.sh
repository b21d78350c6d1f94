#!/usr/bin/env bash
# Sets up, builds and starts the editor; arguments are files to open. Only
# what building and running the two programs needs is installed and built
# (scripts/test.sh adds the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build.sh programs
exec ./build/orvel "$@"
