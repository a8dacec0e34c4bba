#!/usr/bin/env bash
# Installs the Debian packages that a command needs:
#   setup.sh run    building and showing the window (scripts/run.sh)
#   setup.sh test   everything: building, testing, benchmarking and packaging (the default)
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

what=${1:-test}
case $what in
run | test) ;;
*) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac

# One package a line, with the command that first needs it: a package for `run` is needed by
# `test` too.
packages=$(grep -v '^#' <<'EOF'
run  cmake
run  ninja-build
run  g++
run  qt6-base-dev
run  qt6-base-dev-tools
run  libgl-dev
# tests: GoogleTest, the scripts, the checks in a real X server
test pkg-config
test python3
test clang-format
test clang-tidy
test libgtest-dev
test libgmock-dev
test xvfb
test xauth
test openbox
test xdotool
test xclip
test x11-utils
test imagemagick
# the fonts the Win32 window is tested in (tests/wine/prefix.sh), metric-compatible with
# Windows' own: DejaVu Sans and Liberation Sans (Arial)
test fonts-dejavu-core
test fonts-liberation
# Windows resources and cross builds, and Wine to run them (wine32 is an i386 package)
test binutils-mingw-w64-i686
test g++-mingw-w64-i686
test icoutils
test binutils-mingw-w64-x86-64
test g++-mingw-w64-x86-64
test wine
test wine64
test wine32:i386
# benchmarks
test libbenchmark-dev
test time
test hyperfine
test mawk
test ripgrep
# the PostgreSQL extension: server headers, and a server for its tests
test postgresql-server-dev-15
test postgresql-15
# fuzzing
test clang
test libclang-rt-14-dev
# packaging: icons, the .deb and its checks
test librsvg2-bin
test dpkg-dev
test file
test desktop-file-utils
test appstream
test man-db
test lintian
# the page onecid.html: Emscripten builds it, its tests and benchmark drive a headless Chromium
test emscripten
test chromium
test chromium-driver
test python3-selenium
# the ClickHouse tests and benchmark: the embedded engine chDB, installed from npm
test nodejs
EOF
)

wanted=()
while read -r command package; do
    [ -n "$package" ] || continue
    if [ "$what" = test ] || [ "$command" = run ]; then
        wanted+=("$package")
    fi
done <<<"$packages"
# A Node.js that brings its own npm (NodeSource's) conflicts with Debian's npm package.
if [ "$what" = test ] && ! command -v npm >/dev/null; then
    wanted+=(npm)
fi

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
# The 32-bit Wine for the 32-bit Windows programs comes from Debian's i386 architecture.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
