#!/usr/bin/env bash
# Times the onecid functions on a private PostgreSQL server beside what a DBA would write instead:
# the inline SQL expression, a PL/pgSQL function, the plain SQL script, and uuid_send as the floor
# for a trivial C function. One table of ROWS rows (10 million), each query RUNS times (median), on
# one core and with 4 parallel workers; per-row costs are net of the scan alone.
#   usage: run.sh [BUILD_DIR]   (default build/default; env: ROWS, RUNS, and PG_CONFIG, by
#   default the one the build was configured with)
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
source=$(readlink -f "$here/../..")
build=$(readlink -f "${1:-$source/build/default}")
rows=${ROWS:-10000000}
runs=${RUNS:-5}
pg_config=${PG_CONFIG:-$(sed -n 's/^PG_CONFIG:FILEPATH=//p' "$build/CMakeCache.txt")}
module=$build/postgresql/onecid.so
[ -f "$module" ] || { echo "run.sh: no $module: build the default preset first" >&2; exit 2; }

export PG_BINDIR PG_SHAREDIR PG_PKGLIBDIR ONECID_MODULE=$module ONECID_PLAIN_SQL=$source/postgresql/onecid_plain.sql
PG_BINDIR=$("$pg_config" --bindir) PG_SHAREDIR=$("$pg_config" --sharedir) PG_PKGLIBDIR=$("$pg_config" --pkglibdir)
version=$(sed -n "s/^default_version = '\(.*\)'$/\1/p" "$source/postgresql/onecid.control")
export ONECID_EXTENSION_FILES="$source/postgresql/onecid.control $source/postgresql/sql/onecid--$version.sql"
# The table stays in shared buffers; JIT compilation would add its own time to every query.
export PG_EXTRA_CONF="shared_buffers = '2GB'
jit = off
max_worker_processes = 16
max_parallel_workers = 8"
run=$build/bench/postgresql/server
trap '"$source/postgresql/test/server.sh" stop "$run"' EXIT
"$source/postgresql/test/server.sh" start "$run" >/dev/null
psql=("$(cat "$run/bindir")/psql" -X -q -v ON_ERROR_STOP=1 -h "$run" -U postgres -d onecid_extension)

echo "Filling a table of $rows rows ..." >&2
# The plain script beside the extension, in a schema of its own (and the extension it refuses to
# run beside renamed with it).
sed "s/\bonecid\./onecid_plain./g; s/SCHEMA IF NOT EXISTS onecid;/SCHEMA onecid_plain;/;
     s/SCHEMA onecid TO/SCHEMA onecid_plain TO/; s/'onecid'/'onecid_plain'/g" \
    "$ONECID_PLAIN_SQL" | "${psql[@]}" >/dev/null
"${psql[@]}" <<SQL
CREATE FUNCTION pgsql_ref(g uuid) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS \$\$
DECLARE t text := g::text;
BEGIN
    RETURN decode(substr(t, 20, 4) || substr(t, 25, 12) || substr(t, 15, 4) || substr(t, 10, 4)
        || substr(t, 1, 8), 'hex');
END
\$\$;
CREATE FUNCTION pgsql_guid(r bytea) RETURNS uuid LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS \$\$
DECLARE h text := encode(r, 'hex');
BEGIN
    RETURN (substr(h, 25, 8) || '-' || substr(h, 21, 4) || '-' || substr(h, 17, 4) || '-'
        || substr(h, 1, 4) || '-' || substr(h, 5, 12))::uuid;
END
\$\$;
CREATE TABLE t AS SELECT gen_random_uuid() AS guid, onecid.ref(gen_random_uuid()) AS _idrref
FROM generate_series(1, $rows);
ALTER TABLE t SET (parallel_workers = 4);
VACUUM ANALYZE t;
SQL

# name|expression: each is timed as SELECT count(expression) FROM t.
queries=(
    "scan alone (uuid column)|guid"
    "scan alone (bytea column)|_idrref"
    "uuid_send(uuid)|uuid_send(guid)"
    "onecid.ref(uuid)|onecid.ref(guid)"
    "onecid.guid(bytea)|onecid.guid(_idrref)"
    "plain SQL ref(uuid)|onecid_plain.ref(guid)"
    "plain SQL guid(bytea)|onecid_plain.guid(_idrref)"
    "inline SQL uuid to ref|decode(substr(guid::text, 20, 4) || substr(guid::text, 25, 12) || substr(guid::text, 15, 4) || substr(guid::text, 10, 4) || substr(guid::text, 1, 8), 'hex')"
    "inline SQL ref to uuid|(substr(encode(_idrref, 'hex'), 25, 8) || '-' || substr(encode(_idrref, 'hex'), 21, 4) || '-' || substr(encode(_idrref, 'hex'), 17, 4) || '-' || substr(encode(_idrref, 'hex'), 1, 4) || '-' || substr(encode(_idrref, 'hex'), 5, 12))::uuid"
    "PL/pgSQL uuid to ref|pgsql_ref(guid)"
    "PL/pgSQL ref to uuid|pgsql_guid(_idrref)"
    "cast alone (guid::text)|guid::text"
    "onecid.ref(text)|onecid.ref(guid::text)"
    "plain SQL ref(text)|onecid_plain.ref(guid::text)"
    "onecid.guid_to_internal(text)|onecid.guid_to_internal(guid::text)"
    "plain SQL guid_to_internal(text)|onecid_plain.guid_to_internal(guid::text)"
)

# Median of the runs, in ms, after one warm-up run.
time_query() {
    local workers=$1 expression=$2
    {
        echo "SET max_parallel_workers_per_gather = $workers;"
        echo "SELECT count($expression) FROM t;"
        echo '\timing on'
        for ((i = 0; i < runs; i++)); do echo "SELECT count($expression) FROM t;"; done
    } | "${psql[@]}" -A -t | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

declare -A ms big_ms
for workers in 0 4; do
    for q in "${queries[@]}"; do
        ms[$workers,${q%%|*}]=$(time_query "$workers" "${q#*|}")
        echo "  ${q%%|*}, $workers workers: ${ms[$workers,${q%%|*}]} ms" >&2
    done
done

# The positional functions on one long value kept out of line (no compression): only its first
# characters matter.
"${psql[@]}" <<SQL
CREATE TABLE big (v text);
ALTER TABLE big ALTER COLUMN v SET STORAGE EXTERNAL;
INSERT INTO big SELECT repeat('a8370030-4881-94cd-11d9-f4f79f2cc0e1', ${BIG_REPEAT:-3000000});
SQL
for f in onecid.guid_to_internal onecid_plain.guid_to_internal onecid.internal_to_guid; do
    big_ms[$f]=$({
        echo "SELECT $f(v) FROM big;"
        echo '\timing on'
        for ((i = 0; i < runs; i++)); do echo "SELECT $f(v) FROM big;"; done
    } | "${psql[@]}" -A -t | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
done

# Per-row cost net of the scan of the column the expression reads.
net() { awk -v t="$1" -v s="$2" -v n="$rows" 'BEGIN { printf "%.1f", (t - s) * 1e6 / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
echo
echo "$rows rows, median of $runs runs; ns per row net of the scan; one core and 4 parallel workers"
echo
echo "| query | 1 core, ms | ns/row | 4 workers, ms | ns/row | speed-up |"
echo "|---|---|---|---|---|---|"
for q in "${queries[@]}"; do
    name=${q%%|*} expression=${q#*|}
    scan="scan alone (uuid column)"
    [[ $expression == *_idrref* ]] && scan="scan alone (bytea column)"
    [[ $expression == *guid::text* && $name != cast* ]] && scan="cast alone (guid::text)"
    line="| $name | ${ms[0,$name]} |"
    [[ $name == scan* || $name == cast* ]] && line+=" |" || line+=" $(net "${ms[0,$name]}" "${ms[0,$scan]}") |"
    line+=" ${ms[4,$name]} |"
    [[ $name == scan* || $name == cast* ]] && line+=" |" || line+=" $(net "${ms[4,$name]}" "${ms[4,$scan]}") |"
    line+=" $(ratio "${ms[0,$name]}" "${ms[4,$name]}") |"
    echo "$line"
done
echo
for dir in "uuid to ref|onecid.ref(uuid)|uuid_send(uuid)|scan alone (uuid column)" \
           "ref to uuid|onecid.guid(bytea)|uuid_send(uuid)|scan alone (bytea column)"; do
    IFS='|' read -r what ours floor scan <<<"$dir"
    floor_scan="scan alone (uuid column)"
    c=$(net "${ms[0,$ours]}" "${ms[0,$scan]}")
    echo "$what, one core: inline SQL / $ours = $(ratio "$(net "${ms[0,inline SQL $what]}" "${ms[0,$scan]}")" "$c")," \
        "PL/pgSQL / $ours = $(ratio "$(net "${ms[0,PL/pgSQL $what]}" "${ms[0,$scan]}")" "$c")," \
        "$ours / uuid_send = $(ratio "$c" "$(net "${ms[0,$floor]}" "${ms[0,$floor_scan]}")")"
done
echo
size=$("${psql[@]}" -A -t -c "SELECT pg_size_pretty(sum(octet_length(v))) FROM big")
echo "one value of $size out of line, median of $runs runs: guid_to_internal ${big_ms[onecid.guid_to_internal]} ms," \
    "plain SQL guid_to_internal ${big_ms[onecid_plain.guid_to_internal]} ms, internal_to_guid ${big_ms[onecid.internal_to_guid]} ms"
