#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: its control fields, its file list,
# the installed files, and the programs run from the extracted tree.
#   check_deb.sh BUILD_DIR WORK_DIR SOURCE_DIR
# Environment: as for check_installed.sh.
set -euo pipefail

build=$1 work=$2 source=$3
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail cpack; }
debs=("$work"/onecid_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one onecid_*.deb in $work"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = onecid ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$ONECID_VERSION" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The dependencies come from the binaries (dpkg-shlibdeps), not from a hand-written list.
for lib in libc6 libstdc++6 libqt6widgets6; do
    field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done

# Files and symbolic links only; every one where it belongs, nothing else.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | "$here/check_installed.sh" files

root=$work/root
dpkg-deb -x "$deb" "$root"
for check in desktop metainfo; do "$here/check_installed.sh" "$check" "$root"; done
for exe in "$root"/usr/bin/*; do
    file -b "$exe" | grep -q ', stripped' || fail "$exe is not stripped"
done
# No installed file may refer to the source or build tree (a run path, a config file's path).
leaks=$(grep -rlF -e "$(readlink -f "$source")" -e "$(readlink -f "$build")" "$root" || true)
[ -z "$leaks" ] || fail "files that name the build machine's trees: $leaks"

"$here/check_installed.sh" manpage "$root"
"$root/usr/bin/onecid" --version | grep -qF "$ONECID_VERSION" || fail "onecid --version"
[ "$(echo a8370030-4881-94cd-11d9-f4f79f2cc0e1 | "$root/usr/bin/onecid")" = 11d9f4f79f2cc0e194cd4881a8370030 ] ||
    fail "onecid from the package does not convert"
"$source/tests/x11/check_gui.py" "$root/usr/bin/onecid-gui" || fail "the packaged onecid-gui"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, checked"
