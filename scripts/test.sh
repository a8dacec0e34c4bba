#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, a bounded fuzzing run, then the
# sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)

# Tests that failed their first try and passed their second, for the summary at the end.
second_tries=()

run_preset() {
    cmake --preset "$1"
    cmake --build --preset "$1" -j "$jobs"
    # The tests apart from those that drive real windows (label window) and the Wine ones; then
    # those, one try each; then those that may lose a race with the window manager or with Wine's
    # start (label race), which get a second try. No other test gets one: output checks (the
    # command-line tables under Wine, the .deb) give the same bytes every run, and a fault that
    # shows only now and then must not pass on a second try.
    ctest --preset "$1-others" -j "$jobs"
    ctest --preset "$1-desktop" -j "$jobs"
    local log="build/$1/race.log"
    ctest --preset "$1-race" -j "$jobs" 2>&1 | tee "$log"
    # ctest's summary counts a test that passed its second try as passed: name each here.
    local name
    while read -r name; do
        second_tries+=("$1: $name")
    done < <(sed -n 's/^ *[0-9]*\/*[0-9]* *Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*/\1/p' "$log" | sort -u)
}

summary() {
    if [ ${#second_tries[@]} -gt 0 ]; then
        echo "Passed only on the second try (a lost race, or a fault that shows now and then):"
        printf '  %s\n' "${second_tries[@]}"
    fi
}
trap summary EXIT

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
