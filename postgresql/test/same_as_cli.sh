#!/usr/bin/env bash
# The functions give what the onecid executable gives on the same inputs: random GUIDs and
# references, each written in every shape and with one character changed, through onecid's real
# stdin and stdout. An input onecid does not recognise it writes back unchanged; the function's
# error stands for that here.
#   same_as_cli.sh RUN_DIR DATABASE ONECID RESULTS_DIR
set -euo pipefail

run=$1 database=$2 onecid=$3 results=$4/same_as_cli
mkdir -p "$results"
psql=("$(cat "$run/bindir")/psql" -X -q -A -t -v ON_ERROR_STOP=1 -h "$run" -U postgres -d "$database")
fail() { echo "FAIL: $*" >&2; exit 1; }

# Inputs: each id in each shape (with blanks around, Unicode ones too), then a copy with one
# character replaced by a random one from a set that can make or break a shape.
"${psql[@]}" >"$results/inputs" <<'SQL'
WITH ids AS (
    SELECT gen_random_uuid()::text AS g, encode(uuid_send(gen_random_uuid()), 'hex') AS i
    FROM generate_series(1, 2000)
), shapes AS (
    SELECT s FROM ids, LATERAL (VALUES (g), (upper(g)), (i), (upper(i)), ('{' || g || '}'),
        ('urn:uuid:' || g), ('0x' || upper(i)), ('\x' || i), ('\\x' || i), ('guid''' || g || ''''),
        ('123:' || g), ('7:' || i),
        ('e1cib/data/Справочник.Контрагенты?ref=' || i), ('e1c://srv/base#e1cib/data/X?ref=' || i),
        (' ' || g || E'\t'), (E'\u00a0' || g || E'\u3000'), (E'\u2000\t' || i || E' \u202f')) AS v(s)
)
SELECT s FROM shapes
UNION ALL
SELECT overlay(s PLACING substr(c, 1 + floor(random() * length(c))::int, 1)
               FROM 1 + floor(random() * length(s))::int FOR 1)
FROM shapes, (VALUES ('0aF-{}:x\#?/ gЖ''' || E'\u00a0\u3000')) AS r(c);
SQL

# ref(text) as onecid -o internal writes it, or the input where it is no identifier.
"${psql[@]}" >"$results/ref_text" <<SQL
CREATE FUNCTION pg_temp.internal_or_input(input text) RETURNS text LANGUAGE plpgsql AS \$\$
BEGIN
    RETURN encode(onecid.ref(input), 'hex');
EXCEPTION WHEN invalid_text_representation THEN
    RETURN input;
END
\$\$;
CREATE TEMP TABLE inputs (n serial, s text);
\\copy inputs (s) FROM '$results/inputs' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02')
SELECT pg_temp.internal_or_input(s) FROM inputs ORDER BY n;
SQL
"$onecid" -o internal --lower <"$results/inputs" >"$results/ref_text.cli" 2>/dev/null || [ $? = 1 ] ||
    fail "onecid failed"
cmp "$results/ref_text.cli" "$results/ref_text" || fail "ref(text) differs from onecid: diff $results/ref_text.cli $results/ref_text"

# The positional conversions as onecid -i and -g convert every line.
for f in guid_to_internal:-i internal_to_guid:-g; do
    "${psql[@]}" >"$results/${f%:*}" <<SQL
CREATE TEMP TABLE inputs (n serial, s text);
\\copy inputs (s) FROM '$results/inputs' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02')
SELECT onecid.${f%:*}(s) FROM inputs ORDER BY n;
SQL
    "$onecid" "${f#*:}" <"$results/inputs" >"$results/${f%:*}.cli"
    cmp "$results/${f%:*}.cli" "$results/${f%:*}" || fail "${f%:*} differs from onecid ${f#*:}"
done

# ref(uuid) and guid(bytea) on the GUIDs of the bare shapes.
"${psql[@]}" >"$results/pairs" <<SQL
CREATE TEMP TABLE inputs (n serial, s text);
\\copy inputs (s) FROM '$results/inputs' WITH (FORMAT csv, DELIMITER E'\x01', QUOTE E'\x02')
SELECT s, encode(onecid.ref(s::uuid), 'hex'), onecid.guid(onecid.ref(s::uuid))
FROM inputs WHERE s ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' ORDER BY n;
SQL
[ "$(wc -l <"$results/pairs")" -gt 1000 ] || fail "too few GUIDs"
cut -d '|' -f 1 "$results/pairs" | "$onecid" >"$results/pairs.internal.cli"
cut -d '|' -f 2 "$results/pairs" | cmp - "$results/pairs.internal.cli" || fail "ref(uuid) differs from onecid"
cut -d '|' -f 2 "$results/pairs" | "$onecid" >"$results/pairs.guid.cli"
cut -d '|' -f 3 "$results/pairs" | cmp - "$results/pairs.guid.cli" || fail "guid(bytea) differs from onecid"
echo "$database: $(wc -l <"$results/inputs") inputs, the same as onecid gives"
