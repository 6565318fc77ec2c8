#!/bin/sh
# Builds the fuzz targets with clang (ASan + UBSan) and runs each one from
# its seed corpus for a fixed number of inputs (about a minute each here;
# every input is drawn on two back ends).
# FUZZ_SECONDS bounds each run's time; FUZZ_RUNS overrides the counts.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-180}
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALINE_SANITIZE=address -DTESSALINE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for src in "$root"/tests/fuzz/*_fuzz.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src" _fuzz.cpp)
    work=$(mktemp -d)
    [ -d "$root/tests/fuzz/corpus/$name" ] && cp -r "$root/tests/fuzz/corpus/$name/." "$work/"
    dict=""
    [ -f "$root/tests/fuzz/$name.dict" ] && dict="-dict=$root/tests/fuzz/$name.dict"
    case $name in
        json_input) runs=12000 ;;
        rule_input) runs=50000 ;;
        statistics_input) runs=3000 ;;
        *) runs=50000 ;;
    esac
    runs=${FUZZ_RUNS:-$runs}
    echo "fuzzing $name: $runs inputs, seed 1"
    if ! "$build/bin/tessaline-$name-fuzz" -seed=1 -runs="$runs" -max_total_time="$seconds" -print_final_stats=0 \
        $dict "$work" \
        >"$build/fuzz-$name.log" 2>&1; then
        tail -60 "$build/fuzz-$name.log"
        status=1
    fi
    rm -rf "$work"
done
exit $status
