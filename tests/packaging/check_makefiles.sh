#!/usr/bin/env bash
# Configures, builds and installs the project with CMake's default generator (Unix Makefiles), as
# `cmake -S . -B build && cmake --build build` does, and checks the installed files.
#   check_makefiles.sh SOURCE_DIR WORK_DIR WINDOWS
# WINDOWS (ON or OFF) is ONECID_WINDOWS: whether the Windows cross builds are made too.
# Environment: as for check_installed.sh.
set -euo pipefail

source=$1 work=$2 windows=$3
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
log=$work.log
# The tests and benchmarks are not what differs between generators; the cross builds, each a
# build of its own with the same generator, are.
cmake -S "$source" -B "$work" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DONECID_TESTS=OFF -DONECID_BENCH=OFF -DONECID_WINDOWS="$windows" >"$log" 2>&1 ||
    { cat "$log" >&2; fail configure; }
cmake --build "$work" -j 4 >>"$log" 2>&1 || { tail -n 60 "$log" >&2; fail build; }
DESTDIR=$work/destdir cmake --install "$work" --prefix /usr >>"$log" 2>&1 || { cat "$log" >&2; fail install; }
(cd "$work/destdir" && find . ! -type d | sed 's|^\.||') | "$here/check_installed.sh" files
if [ "$windows" = ON ]; then
    for processor in i686 x86_64; do
        [ -f "$work/windows/$processor/src/cli/onecid.exe" ] || fail "no $processor onecid.exe"
    done
fi
echo "Unix Makefiles: configured, built and installed (Windows cross builds: $windows)"
