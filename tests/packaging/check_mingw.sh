#!/usr/bin/env bash
# Cross-builds the library and the command-line tool for 32-bit Windows with mingw-w64 and checks
# the PE files: 32-bit, console subsystem, no DLLs beyond the ones Windows has, the resources.
#   check_mingw.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail

source=$1 work=$2 version=$3
objdump=i686-w64-mingw32-objdump
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
log=$work/build.log
cmake -S "$source" -B "$work" -G Ninja --toolchain "$source/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DONECID_GUI=OFF -DONECID_TESTS=OFF -DONECID_BENCH=OFF >"$log" ||
    { cat "$log" >&2; fail configure; }
targets=(onecid_conversion)
[ -f "$source/src/cli/CMakeLists.txt" ] && targets+=(onecid)
cmake --build "$work" --target "${targets[@]}" >>"$log" || { cat "$log" >&2; fail build; }

lib=$(find "$work" -name 'libonecid_conversion.a')
$objdump -f "$lib" | grep -q 'file format pe-i386' || fail "$lib holds no i386 objects"

if [[ " ${targets[*]} " == *" onecid "* ]]; then
    exe=$(find "$work" -name onecid.exe)
    headers=$($objdump -p "$exe")
    grep -q 'file format pei-i386' <<<"$headers" || fail "$exe is not a 32-bit PE"
    grep -Eq '^Subsystem[[:space:]]+0*3[[:space:]]' <<<"$headers" || fail "$exe is not a console program"
    # Standalone: only DLLs that every Windows has, none of the mingw runtime's.
    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
    for dll in $dlls; do
        case $dll in
        kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | api-ms-win-*) ;;
        *) fail "$exe needs $dll" ;;
        esac
    done
    resources=$(wrestool -l "$exe")
    for resource in "--type=14 --name='MAINICON'" "--type=14 --name='APPICON'" \
        '--type=16 --name=1 --language=1033' '--type=24 --name=1 --language=1033' \
        '--type=24 --name=1 --language=1049'; do
        grep -q -- "$resource" <<<"$resources" || fail "$exe lacks the resource $resource"
    done
    # The version record's strings are UTF-16: drop the zero bytes to find the version.
    wrestool -x --raw --type=16 "$exe" | tr -d '\0' | grep -aqF "$version" ||
        fail "the version record of $exe does not say $version"
    echo "$(basename "$exe"): $(stat -c %s "$exe") bytes, PE32 console, standalone"
fi
echo "$(basename "$lib"): i386 objects"
