#!/usr/bin/env bash
# Makes the portable Windows zip of a cross build and checks it: its name and file list, and the
# programs run from the unpacked folder under Wine.
#   check_zip.sh CROSS_BUILD_DIR WORK_DIR NAME SOURCE_DIR WINE WITH_GUI [GUI_START_CHECK...]
# NAME is the zip's name without .zip (onecid-<version>-win32 or -win64); WITH_GUI is ON when the
# zip must hold onecid-gui.exe, which GUI_START_CHECK then starts (its path appended).
# Environment: the Wine prefix's (WINEPREFIX ...), ONECID_VERSION.
set -euo pipefail

cross=$1 work=$2 name=$3 source=$4 wine=$5 with_gui=$6
shift 6
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/unpacked"
(cd "$cross" && cpack -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail cpack; }
zip=$work/$name.zip
[ -f "$zip" ] || fail "no $name.zip in $work: $(ls "$work")"

expected=("$name/README.txt" "$name/onecid.exe")
case $with_gui in
ON | on | TRUE | true | 1) expected+=("$name/onecid-gui.exe") gui=1 ;;
*) gui=0 ;;
esac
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

if [ "$gui" = 1 ]; then
    [ $# -gt 0 ] || fail "the zip holds onecid-gui.exe, but no command to start it was given"
    "$@" "$dir/onecid-gui.exe" || fail "onecid-gui.exe from the zip"
fi
echo "$name.zip: $(stat -c %s "$zip") bytes; $(printf '%s ' "${expected[@]#"$name/"}")checked"
