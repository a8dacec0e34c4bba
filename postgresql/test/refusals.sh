#!/usr/bin/env bash
# The plain SQL script and the extension never replace each other: each refuses where the other
# is installed, with an error that names it and its SQLSTATE, and leaves every function as it
# was; the statement the extension's hint gives then lets CREATE EXTENSION through. Neither
# installs into a schema onecid that another role owns.
#   refusals.sh RUN_DIR RESULTS_DIR
# Environment: ONECID_PLAIN_SQL.
set -euo pipefail

run=$1 results=$2/refusals
mkdir -p "$results"
psql=("$(cat "$run/bindir")/psql" -X -q -v VERBOSITY=verbose -h "$run" -U postgres)
fail() { echo "FAIL: $*" >&2; exit 1; }

# Schema onecid's functions: each with its language and the extension that holds it, if any.
functions() {
    "${psql[@]}" -A -t -d "$1" -c "
        SELECT p.oid::regprocedure, l.lanname, coalesce(e.extname, '-')
        FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang
        LEFT JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid
                             AND d.deptype = 'e'
        LEFT JOIN pg_extension e ON e.oid = d.refobjid
        WHERE p.pronamespace = 'onecid'::regnamespace ORDER BY 1"
}
new_database() {
    "${psql[@]}" -d postgres -c 'SET client_min_messages = warning' \
        -c "DROP DATABASE IF EXISTS $1" \
        -c "CREATE DATABASE $1 TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'"
}
# psql -f as the README gives it, which goes on after an error: the script must stop by itself.
run_plain() { "${psql[@]}" -d "$1" -f "$ONECID_PLAIN_SQL" >"$2" 2>&1 || true; }
expect_one_error() { # OUTPUT TEXT
    grep -qF "ERROR:  $2" "$1" || fail "no error \"$2\" in $1: $(cat "$1")"
    [ "$(grep -c 'ERROR:' "$1")" = 1 ] || fail "more than one error in $1: $(cat "$1")"
}

# The plain script where the extension is.
db=onecid_refusals_plain
new_database $db
"${psql[@]}" -d $db -c 'CREATE EXTENSION onecid'
before=$(functions $db)
[ "$(grep -c '|c|onecid$' <<<"$before")" = 5 ] ||
    fail "the extension made other functions: $before"
run_plain $db "$results/plain_over_extension"
expect_one_error "$results/plain_over_extension" \
    '42710: the extension onecid is installed in this database: onecid_plain.sql replaces nothing'
grep -qF 'DROP EXTENSION onecid' "$results/plain_over_extension" ||
    fail "no hint in $results/plain_over_extension"
[ "$(functions $db)" = "$before" ] ||
    fail "the plain script changed the extension's functions: $(functions $db)"

# The extension where the plain script is, after it ran twice (it replaces its own functions).
db=onecid_refusals_extension
new_database $db
run_plain $db "$results/plain"
run_plain $db "$results/plain_again"
for f in plain plain_again; do
    ! grep -q 'ERROR' "$results/$f" || fail "the plain script failed: $(cat "$results/$f")"
done
before=$(functions $db)
[ "$(grep -c '|-$' <<<"$before")" = 8 ] || fail "the plain script made other functions: $before"
"${psql[@]}" -d $db -c 'CREATE EXTENSION onecid' >"$results/extension_over_plain" 2>&1 &&
    fail "CREATE EXTENSION ran over the plain functions"
expect_one_error "$results/extension_over_plain" \
    '42723: schema onecid holds the functions of onecid_plain.sql, the plain SQL script'
[ "$(functions $db)" = "$before" ] ||
    fail "CREATE EXTENSION changed the plain functions: $(functions $db)"
[ -z "$("${psql[@]}" -A -t -d $db -c "SELECT FROM pg_extension WHERE extname = 'onecid'")" ] ||
    fail "the extension is there"
drop=$(sed -n 's/^HINT: .*drop them first: //p' "$results/extension_over_plain")
[ -n "$drop" ] || fail "no DROP statement in the hint: $(cat "$results/extension_over_plain")"
"${psql[@]}" -d $db -c "$drop" -c 'CREATE EXTENSION onecid'
[ "$(grep -c '|c|onecid$' <<<"$(functions $db)")" = 5 ] ||
    fail "after the hint's statement, not the extension's functions: $(functions $db)"

# A schema onecid that a role owns which is neither a superuser nor the installing one: both
# refuse, naming the owner, and leave its functions and rights as they were; renamed as the hint
# says, it stays with its owner and both install.
db=onecid_refusals_owner
new_database $db
"${psql[@]}" -d postgres -c 'SET client_min_messages = warning' \
    -c 'DROP ROLE IF EXISTS onecid_squatter' -c 'CREATE ROLE onecid_squatter'
"${psql[@]}" -d $db -c 'CREATE SCHEMA onecid AUTHORIZATION onecid_squatter' \
    -c 'SET ROLE onecid_squatter' \
    -c 'CREATE FUNCTION onecid.private() RETURNS text LANGUAGE sql SECURITY DEFINER AS $$SELECT 1$$'
rights() {
    "${psql[@]}" -A -t -d $db -c "
        SELECT n.nspname, n.nspowner::regrole, n.nspacl,
               (SELECT string_agg(p.oid::regprocedure || ' ' || coalesce(p.proacl::text, '-'), ', ')
                FROM pg_proc p WHERE p.pronamespace = n.oid)
        FROM pg_namespace n WHERE n.nspname IN ('onecid', 'squatted') ORDER BY 1"
}
before=$(rights)
refused_with='42501: schema onecid is owned by role onecid_squatter, which is neither a superuser nor the installing role postgres'
"${psql[@]}" -d $db -c 'CREATE EXTENSION onecid' >"$results/extension_in_owned_schema" 2>&1 &&
    fail "CREATE EXTENSION installed into another role's schema"
expect_one_error "$results/extension_in_owned_schema" "$refused_with"
run_plain $db "$results/plain_in_owned_schema"
expect_one_error "$results/plain_in_owned_schema" "$refused_with"
for f in extension_in_owned_schema plain_in_owned_schema; do
    grep -qF 'HINT:  Whoever owns schema onecid can replace its functions.' "$results/$f" ||
        fail "no hint in $results/$f"
done
[ "$(rights)" = "$before" ] || fail "the refusals changed the schema: $before -> $(rights)"
"${psql[@]}" -d $db -c 'ALTER SCHEMA onecid RENAME TO squatted'
run_plain $db "$results/plain_after_rename"
! grep -q 'ERROR' "$results/plain_after_rename" || fail "the plain script failed: $(cat "$results/plain_after_rename")"
"${psql[@]}" -d $db -c 'SET client_min_messages = warning' -c 'DROP SCHEMA onecid CASCADE' \
    -c 'CREATE EXTENSION onecid'
[ "$(rights | grep '^squatted')" = "$(grep '^onecid' <<<"$before" | sed 's/^onecid/squatted/; s/onecid\.private/squatted.private/')" ] ||
    fail "the renamed schema changed: $(rights)"

# What DROP EXTENSION leaves, as the README says: the schema and its grant to PUBLIC, which
# DROP SCHEMA removes.
"${psql[@]}" -d $db -c 'DROP EXTENSION onecid'
[ "$(rights | grep '^onecid|')" = 'onecid|postgres|{postgres=UC/postgres,=U/postgres}|' ] ||
    fail "DROP EXTENSION left other than the schema and its grant: $(rights)"
"${psql[@]}" -d $db -c 'DROP SCHEMA onecid'
[ -z "$(rights | grep '^onecid|')" ] || fail "DROP SCHEMA left the schema"

"${psql[@]}" -d postgres -c 'DROP DATABASE onecid_refusals_plain' \
    -c 'DROP DATABASE onecid_refusals_extension' -c 'DROP DATABASE onecid_refusals_owner' \
    -c 'DROP ROLE onecid_squatter'
echo "each refuses the other and a schema another role owns, nothing replaced; the hints' statements work"
