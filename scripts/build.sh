#!/usr/bin/env bash
# Builds into build/ both programs (orvel, orvel-lean), the tests and the
# benchmarks; with "programs", only the two programs. The options are given
# every time, since CMake keeps those of the last configure.
# Usage: scripts/build.sh [all|programs]
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-all} in
  all)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBRIXELO_TESTS=ON -DBRIXELO_BENCH=ON >/dev/null
    cmake --build build -j"$(nproc)"
    ;;
  programs)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBRIXELO_TESTS=OFF -DBRIXELO_BENCH=OFF >/dev/null
    cmake --build build -j"$(nproc)" --target orvel orvel-lean
    ;;
  *)
    echo "usage: scripts/build.sh [all|programs]" >&2
    exit 2
    ;;
esac
