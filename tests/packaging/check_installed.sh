#!/usr/bin/env bash
# Checks an installed onecid tree (a DESTDIR install or an extracted .deb) with the tools a
# distribution uses.
#   check_installed.sh files            < list of installed paths (/usr/...), one per line
#   check_installed.sh desktop|metainfo|manpage ROOT
# Environment: ONECID_LIBDIR (lib by default), ONECID_VERSION.
set -euo pipefail

id=io.github.onecid.Onecid
libdir=${ONECID_LIBDIR:-lib}
sizes=(32 48 64 128 256)
fail() { echo "FAIL: $*" >&2; exit 1; }

expected_files() {
    echo /usr/bin/onecid-gui
    for h in conversion description identifier layout lines scan sink text; do
        echo "/usr/include/onecid/$h.h"
    done
    echo "/usr/$libdir/libonecid_conversion.a"
    for f in onecidConfig onecidConfigVersion onecidTargets 'onecidTargets-*'; do
        echo "/usr/$libdir/cmake/onecid/$f.cmake"
    done
    echo "/usr/share/applications/$id.desktop"
    echo "/usr/share/metainfo/$id.metainfo.xml"
    for s in "${sizes[@]}"; do echo "/usr/share/icons/hicolor/${s}x$s/apps/$id.png"; done
    echo "/usr/share/icons/hicolor/scalable/apps/$id.svg"
    echo /usr/bin/onecid
    echo /usr/share/man/man1/onecid.1.gz
    echo /usr/share/man/man1/onecid-gui.1.gz
    echo /usr/share/doc/onecid/copyright
    echo /usr/share/doc/onecid/changelog.gz
}

# Every path matches exactly one expected entry (a glob) and every entry is matched exactly once.
check_files() {
    mapfile -t patterns < <(expected_files)
    mapfile -t paths
    declare -A seen=()
    local path pattern hit
    for path in "${paths[@]}"; do
        hit=
        for pattern in "${patterns[@]}"; do
            # shellcheck disable=SC2053 # the pattern is a glob on purpose
            if [[ $path == $pattern ]]; then
                [ -z "${seen[$pattern]:-}" ] || fail "$pattern matched twice, again by $path"
                seen[$pattern]=1
                hit=1
            fi
        done
        [ -n "$hit" ] || fail "unexpected file $path"
    done
    for pattern in "${patterns[@]}"; do
        [ -n "${seen[$pattern]:-}" ] || fail "missing $pattern"
    done
    echo "files: ${#paths[@]} as expected"
}

check_desktop() {
    local root=$1 entry=$1/usr/share/applications/$id.desktop
    desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"
    # The menu finds the icon by the entry's Icon=, which must be the id the icons are named by.
    grep -qx "Icon=$id" "$entry" || fail "Icon= is not $id"
    local exec
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not an installed program"
    local s png
    for s in "${sizes[@]}"; do
        png=$root/usr/share/icons/hicolor/${s}x$s/apps/$id.png
        file -b "$png" | grep -q "PNG image data, $s x $s, 8-bit/color RGBA" || fail "$png: $(file -b "$png")"
    done
    file -b "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" | grep -q '^SVG' || fail "the SVG icon"
    echo "desktop entry and icons: valid"
}

check_metainfo() {
    local root=$1 metainfo=$1/usr/share/metainfo/$id.metainfo.xml
    # --strict: warnings and infos fail too; only pedantic remarks are let through.
    appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli: $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
    [ -f "$root/usr/share/applications/$id.desktop" ] || fail "the launchable is not installed"
    grep -q "<release version=\"$ONECID_VERSION\"" "$metainfo" || fail "no release $ONECID_VERSION"
    echo "metainfo: valid"
}

check_manpage() {
    local root=$1 program page warnings
    for program in onecid onecid-gui; do
        page=$root/usr/share/man/man1/$program.1.gz
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page"
        [ -z "$warnings" ] || fail "$program.1 warnings: $warnings"
    done
    # onecid's page is written from --help: every long option there must be described, spelt with
    # ASCII hyphens (\- in roff) so that it can be copied from the rendered page.
    local text option
    text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$root/usr/share/man/man1/onecid.1.gz")
    for option in $("$root/usr/bin/onecid" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "the man page lacks $option"
    done
    echo "man pages: render cleanly; onecid(1) covers --help"
}

case ${1:-} in
files) check_files ;;
desktop | metainfo | manpage) "check_$1" "$2" ;;
*) fail "usage: $0 files|desktop|metainfo|manpage [ROOT]" ;;
esac
