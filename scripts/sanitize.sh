#!/usr/bin/env bash
# The test suite built with the address and undefined-behaviour sanitizers
# (the GUI tests in shards side by side, each on a display of its own), then every fuzz corpus replayed once through its
# libFuzzer target. Any sanitizer report fails the run.
# With --build-only it builds both and runs nothing (CI builds them while
# the main suite runs).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# Only the test binaries: the lean variant and the benchmarks add build time
# and nothing that the tests of the one variant do not already cover; -O1
# and line tables are all the reports need. The fuzz targets need clang.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DBRIXELO_SANITIZE=ON -DBRIXELO_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs" --target core_tests gui_tests
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIXELO_FUZZ=ON \
    -DBRIXELO_TESTS=OFF -DBRIXELO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets
[ "${1:-}" = --build-only ] && exit 0

# GLib and GTK have no frame pointers: only the slow unwinder follows an
# allocation's stack through them to the code that asked for it, which the
# leak suppressions need to tell the toolkit's own leaks from the project's.
# Sixteen frames reach past the toolkit's allocation functions; every frame
# more slows the GUI tests further.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=0:fast_unwind_on_malloc=0:malloc_context_size=16"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
source "$root/scripts/gtk-env.sh"

(cd build-sanitize && ./core_tests --gtest_brief=1)
# The GUI tests in one shard per core, side by side, each shard one process
# on a display of its own (an instrumented process takes seconds to start
# the toolkit, so a process per test would cost more than it runs). A shard
# that has not ended after 15 minutes is stopped.
(
  source scripts/displays.sh
  start_display_pool "$jobs"
  cd build-sanitize
  pids=()
  for ((i = 0; i < jobs; i++)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i timeout 900 bash ../scripts/own-display.sh ./gui_tests \
      --gtest_brief=1 >"gui-shard-$i.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for ((i = 0; i < jobs; i++)); do
    if wait "${pids[$i]}"; then
      grep -h "PASSED" "gui-shard-$i.log"
    else
      echo "GUI test shard $i of $jobs failed:"
      cat "gui-shard-$i.log"
      status=1
    fi
  done
  exit $status
)

# Each corpus input runs once (-runs=0).
for corpus in tests/fuzz/corpus/*/; do
    target=$(basename "$corpus")
    echo "replaying $corpus through ${target}_fuzz"
    ./build-fuzz/"${target}"_fuzz -runs=0 "$corpus"
done
