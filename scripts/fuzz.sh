#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and fuzzes the named ones (every
# target when none is named) for FUZZ_SECONDS each (600 by default), three
# at a time. New inputs go to build-fuzz/work/TARGET, anything found to
# build-fuzz/findings/, the fuzzer's output to build-fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIXELO_FUZZ=ON \
    -DBRIXELO_TESTS=OFF -DBRIXELO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j4 --target fuzz_targets
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for corpus in tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi
mkdir -p build-fuzz/logs build-fuzz/findings
# The allocator's periodic hand-back of memory can stall a run past the
# one-second hang limit.
export ASAN_OPTIONS=allocator_release_to_os_interval_ms=-1
status=0
run() {
    mkdir -p "build-fuzz/work/$1"
    ./build-fuzz/"$1"_fuzz -timeout=1 -rss_limit_mb=2048 -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$1-" "build-fuzz/work/$1" "tests/fuzz/corpus/$1" \
        >"build-fuzz/logs/$1.log" 2>&1
}
for ((i = 0; i < ${#targets[@]}; i += 3)); do
    pids=()
    for t in "${targets[@]:i:3}"; do
        run "$t" &
        pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || status=1; done
done
grep -h "DONE" build-fuzz/logs/*.log || true
exit $status
