#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing onecid need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config python3 clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # tests in a real X server
    xvfb xauth openbox xdotool xclip x11-utils imagemagick
    # Windows resources and cross builds, and Wine to run them (wine32 is an i386 package)
    binutils-mingw-w64-i686 g++-mingw-w64-i686 icoutils
    binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64
    wine wine64 wine32:i386
    # benchmarks
    time hyperfine mawk ripgrep
    # the PostgreSQL extension: server headers, and a server for its tests
    postgresql-server-dev-15 postgresql-15
    # fuzzing
    clang libclang-rt-14-dev
    # packaging: icons, the .deb and its checks
    librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db lintian
    # the ClickHouse tests and benchmark: the embedded engine chDB, installed from npm
    nodejs
)
# A Node.js that brings its own npm (NodeSource's) conflicts with Debian's npm package.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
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
