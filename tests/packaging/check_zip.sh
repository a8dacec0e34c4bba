#!/usr/bin/env bash
# Makes the portable Windows zip of a cross build and checks it: its name and file list, its text
# files, and the programs run from the unpacked folder under Wine, README.txt's examples too.
#   check_zip.sh CROSS_BUILD_DIR WORK_DIR NAME SOURCE_DIR WINE PYTHON GUI_START_CHECK...
# NAME is the zip's name without .zip (onecid-<version>-win32 or -win64); WINE is the flavour's
# Wine loader; PYTHON runs check_readme_windows.py; GUI_START_CHECK starts the zip's
# onecid-gui.exe (the loader and its path appended).
# Environment: the Wine prefix's (WINEPREFIX ...), ONECID_VERSION.
set -euo pipefail

cross=$1 work=$2 name=$3 source=$4 wine=$5 python=$6
shift 6
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/unpacked"
(cd "$cross" && cpack -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail cpack; }
zip=$work/$name.zip
[ -f "$zip" ] || fail "no $name.zip in $work: $(ls "$work")"

expected=("$name/LICENSE.txt" "$name/README.txt" "$name/onecid-gui.exe" "$name/onecid.exe")
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$listed" = "$wanted" ] || fail "$name.zip holds
$listed
instead of
$wanted"

(cd "$work/unpacked" && cmake -E tar xf "$zip")
dir=$work/unpacked/$name

# The text files as Windows editors show them: CR LF throughout, ASCII only (no code page can
# misread it); the licence is LICENSE's text.
for text in README.txt LICENSE.txt; do
    bad=$(LC_ALL=C grep -n -v $'\r$' "$dir/$text" | head -3) || true
    [ -z "$bad" ] && [ "$(tail -c 2 "$dir/$text" | od -An -c | tr -d ' ')" = '\r\n' ] ||
        fail "$text has lines without CR LF: $bad"
    bad=$(LC_ALL=C grep -n -P '[^\x00-\x7f]' "$dir/$text" | head -3) || true
    [ -z "$bad" ] || fail "$text is not ASCII: $bad"
done
tr -d '\r' <"$dir/LICENSE.txt" | cmp -s - "$source/LICENSE" || fail "LICENSE.txt is not LICENSE"

# Run from the unpacked folder, so that nothing of the build tree can help.
cd "$dir"

# README.txt's cmd examples, run by Wine's cmd as one batch file: each line "    > COMMAND" is
# typed, the indented lines after it are what it writes (output and reports, line ends aside);
# a PowerShell line "    PS> cmd /c "COMMAND"" runs COMMAND the same way. ids.txt is the file
# they read, as README.txt's "type ids.txt" shows it.
printf '%s\r\n' a8370030-4881-94cd-11d9-f4f79f2cc0e1 0x11D9F4F79F2CC0E194CD4881A8370030 >ids.txt
tr -d '\r' <README.txt | awk -v commands=examples.bat -v expected=examples.expected '
    /^    > / { sub(/^    > /, ""); print $0 "\r" > commands; shown = 1; next }
    /^    PS> cmd \/c "[^"]*"$/ {
        sub(/^    PS> cmd \/c "/, ""); sub(/"$/, ""); print $0 "\r" > commands; shown = 1; next }
    shown && /^    / { sub(/^    /, ""); print > expected; next }
    { shown = 0 }
    BEGIN { print "@echo off\r" > commands; printf "" > expected }'
[ "$(wc -l <examples.bat)" -gt 1 ] || fail "README.txt shows no cmd example"
# cmd's status is the last program's (echo leaves it): the output tells.
"$wine" cmd /c examples.bat >examples.out 2>&1 || true
tr -d '\r' <examples.out | diff -u examples.expected - >&2 ||
    fail "README.txt's cmd examples write something else (above: - README.txt, + onecid.exe)"
[ "$("$wine" onecid.exe --version)" = "onecid $ONECID_VERSION" ] || fail "onecid.exe --version"
converted=$(printf 'a8370030-4881-94cd-11d9-f4f79f2cc0e1\r\n' | "$wine" onecid.exe)
[ "$converted" = $'11d9f4f79f2cc0e194cd4881a8370030\r' ] || fail "onecid.exe converts to $converted"

[ $# -gt 0 ] || fail "no command to start onecid-gui.exe was given"
"$@" "$wine" "$dir/onecid-gui.exe" || fail "onecid-gui.exe from the zip"
# What README.txt says of the exit statuses and the window's arrows, against the programs.
"$python" "$here/check_readme_windows.py" README.txt "$wine" onecid.exe onecid-gui.exe ||
    fail "README.txt says otherwise than the programs do (above)"
echo "$name.zip: $(stat -c %s "$zip") bytes; $(printf '%s ' "${expected[@]#"$name/"}")checked, \
$(($(wc -l <examples.bat) - 1)) cmd examples of README.txt run"
