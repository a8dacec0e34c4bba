#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, a bounded fuzzing run, then the
# sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)

run_preset() {
    cmake --preset "$1"
    cmake --build --preset "$1" -j "$jobs"
    # The tests apart from those that drive real windows (label window) and the Wine ones; then
    # those, which now and then lose a race to a loaded machine or to Wine: their presets give a
    # second try, which tells such a loss from a fault (ctest lists both). The rest get none, so
    # that a fault that only some random inputs show is not hidden by new inputs.
    ctest --preset "$1-others" -j "$jobs"
    ctest --preset "$1-windows" -j "$jobs"
}

run_preset default

# Bounded fuzzing of the conversion, the line converter and the in-text converter; the corpus
# grows in the build tree and a failing input is left in build/fuzz/artifacts (never in the
# sources).
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
mkdir -p build/fuzz/artifacts
for target in fuzz_conversion fuzz_line_converter fuzz_in_text; do
    mkdir -p "build/fuzz/corpus/$target"
    if ! "build/fuzz/fuzz/$target" -max_total_time="${FUZZ_SECONDS:-30}" -artifact_prefix=build/fuzz/artifacts/ \
        "build/fuzz/corpus/$target" "fuzz/seeds/$target" >"build/fuzz/$target.log" 2>&1; then
        tail -n 80 "build/fuzz/$target.log" >&2
        exit 1
    fi
    echo "$target: $(tail -n 1 "build/fuzz/$target.log")"
done

run_preset sanitize
