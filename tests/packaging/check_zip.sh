#!/usr/bin/env bash
# Makes the portable Windows zip of a cross build and checks it: its name and file list, and the
# programs run from the unpacked folder under Wine.
#   check_zip.sh CROSS_BUILD_DIR WORK_DIR NAME SOURCE_DIR WINE GUI_START_CHECK...
# NAME is the zip's name without .zip (onecid-<version>-win32 or -win64); WINE is the flavour's
# Wine loader; GUI_START_CHECK starts the zip's onecid-gui.exe (the loader and its path appended).
# Environment: the Wine prefix's (WINEPREFIX ...), ONECID_VERSION.
set -euo pipefail

cross=$1 work=$2 name=$3 source=$4 wine=$5
shift 5
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/unpacked"
(cd "$cross" && cpack -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail cpack; }
zip=$work/$name.zip
[ -f "$zip" ] || fail "no $name.zip in $work: $(ls "$work")"

expected=("$name/README.txt" "$name/onecid-gui.exe" "$name/onecid.exe")
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$listed" = "$wanted" ] || fail "$name.zip holds
$listed
instead of
$wanted"

(cd "$work/unpacked" && cmake -E tar xf "$zip")
dir=$work/unpacked/$name
cmp -s "$dir/README.txt" "$source/README.md" || fail "README.txt is not the README"

# Run from the unpacked folder, so that nothing of the build tree can help.
cd "$dir"
[ "$("$wine" onecid.exe --version)" = "onecid $ONECID_VERSION" ] || fail "onecid.exe --version"
converted=$(printf 'a8370030-4881-94cd-11d9-f4f79f2cc0e1\r\n' | "$wine" onecid.exe)
[ "$converted" = $'11d9f4f79f2cc0e194cd4881a8370030\r' ] || fail "onecid.exe converts to $converted"

[ $# -gt 0 ] || fail "no command to start onecid-gui.exe was given"
"$@" "$wine" "$dir/onecid-gui.exe" || fail "onecid-gui.exe from the zip"
echo "$name.zip: $(stat -c %s "$zip") bytes; $(printf '%s ' "${expected[@]#"$name/"}")checked"
