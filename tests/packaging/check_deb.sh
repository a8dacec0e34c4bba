#!/usr/bin/env bash
# Builds the Debian packages from a build folder and checks them: their control fields, file lists,
# the installed files and documents, the programs run from the extracted tree, and lintian.
#   check_deb.sh BUILD_DIR WORK_DIR SOURCE_DIR
# Environment: as for check_installed.sh; with ONECID_PG_PACKAGE (the extension's package name),
# ONECID_PG_MAJOR, ONECID_PG_PKGLIBDIR and ONECID_PG_SHAREDIR, the extension's package too.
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
# A package's documents in /usr/share/doc: the changelog's latest entry is this version, and the
# copyright file carries LICENSE's text (continuation lines indented, empty ones a dot).
check_docs() {
    local doc=$1/usr/share/doc/$2 version
    version=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version) || fail "$2: the changelog"
    [ "$version" = "$ONECID_VERSION" ] || fail "$2: the changelog's latest entry is $version"
    sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' |
        cmp -s - <(sed -n '/^Permission/,$p' "$source/LICENSE") || fail "$2: copyright lacks LICENSE's text"
}
[ "$(field Package)" = onecid ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$ONECID_VERSION" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -gt 1 ] || fail "Description has no more than a summary: $(field Description)"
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
check_docs "$root" onecid
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, checked"

# The PostgreSQL extension's package: the module and the extension's files where pg_config says.
if [ -n "${ONECID_PG_PACKAGE:-}" ]; then
    pg_debs=("$work/${ONECID_PG_PACKAGE}"_*.deb)
    [ ${#pg_debs[@]} = 1 ] && [ -f "${pg_debs[0]}" ] || fail "expected one ${ONECID_PG_PACKAGE}_*.deb in $work"
    deb=${pg_debs[0]}
    [ "$(field Package)" = "$ONECID_PG_PACKAGE" ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$ONECID_VERSION" ] || fail "Version: $(field Version)"
    [ "$(field Description | wc -l)" -gt 1 ] || fail "$ONECID_PG_PACKAGE: Description has only a summary"
    for dep in "postgresql-$ONECID_PG_MAJOR" libc6 libstdc++6; do
        field Depends | grep -q "\b$dep\b" || fail "$ONECID_PG_PACKAGE: Depends lacks $dep: $(field Depends)"
    done
    expected=$(printf '%s\n' "$ONECID_PG_PKGLIBDIR/onecid.so" "$ONECID_PG_SHAREDIR/contrib/onecid_plain.sql" \
        "$ONECID_PG_SHAREDIR/extension/onecid--$ONECID_VERSION.sql" "$ONECID_PG_SHAREDIR/extension/onecid.control" \
        "/usr/share/doc/$ONECID_PG_PACKAGE/copyright" "/usr/share/doc/$ONECID_PG_PACKAGE/changelog.gz" | sort)
    actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort)
    [ "$actual" = "$expected" ] || fail "$ONECID_PG_PACKAGE holds $actual"$'\n'"instead of $expected"
    root=$work/pg-root
    dpkg-deb -x "$deb" "$root"
    module=$root$ONECID_PG_PKGLIBDIR/onecid.so
    file -b "$module" | grep -q ', stripped' || fail "$module is not stripped"
    nm -D --defined-only "$module" | grep -qw Pg_magic_func || fail "$module has no PG_MODULE_MAGIC"
    leaks=$(grep -rlF -e "$(readlink -f "$source")" -e "$(readlink -f "$build")" "$root" || true)
    [ -z "$leaks" ] || fail "files that name the build machine's trees: $leaks"
    check_docs "$root" "$ONECID_PG_PACKAGE"
    echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, checked"
fi

# Every package through lintian, as Debian's archive checks them: an error or a warning fails.
# As root it says so on standard error and runs.
command -v lintian >/dev/null || fail "lintian (Debian package lintian) is not installed"
lintian_report=$(lintian --fail-on error,warning "$work"/*.deb 2>&1) || {
    echo "$lintian_report" >&2
    fail lintian
}
if grep -E '^[EW]: ' <<<"$lintian_report" >&2; then fail "lintian reports errors or warnings"; fi
echo "lintian: no errors or warnings in $(cd "$work" && echo *.deb)"
