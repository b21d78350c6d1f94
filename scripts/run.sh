#!/usr/bin/env bash
# Sets up, builds and starts the editor; arguments are files to open.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/orvel "$@"
