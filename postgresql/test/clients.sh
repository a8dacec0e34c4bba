#!/usr/bin/env bash
# The functions from every client encoding that PostgreSQL offers, with standard_conforming_strings
# on and off and each backslash_quote, in a database of each encoding: the plain script installs
# from each (it is reinstalled in every case), the results are those of a UTF-8 client with the
# defaults, and an unrecognised input is 22P02 with a message the client can be sent (a character
# it may have no equivalent for is shown as \xHH, never 22P05). One table for both
# implementations: expected/clients.out.
#   clients.sh RUN_DIR IMPLEMENTATION RESULTS_DIR     (IMPLEMENTATION: extension or plain)
# Environment: ONECID_PLAIN_SQL.
set -euo pipefail

run=$1 implementation=$2 results=$3
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$results"
psql=("$(cat "$run/bindir")/psql" -X -q -A -t -h "$run" -U postgres)
out=$results/clients.out

# The cases, in ASCII that every client can send under every setting (a backslash only in E''
# literals, a quote doubled); their results are the database's bytes in hex.
setup="\\set VERBOSITY sqlstate
\\set SHOW_CONTEXT never
-- A letter of the database's encoding outside ASCII, and text of GUID shape made of it.
CREATE FUNCTION pg_temp.c() RETURNS text LANGUAGE sql AS \$\$
SELECT convert_from(decode(CASE getdatabaseencoding() WHEN 'UTF8' THEN 'd096' WHEN 'EUC_JP' THEN 'a4a2'
    ELSE 'c6' END, 'hex'), getdatabaseencoding())
\$\$;
CREATE FUNCTION pg_temp.message(input text) RETURNS text LANGUAGE plpgsql AS \$\$
BEGIN
    PERFORM onecid.ref(input);
    RETURN 'recognised';
EXCEPTION WHEN OTHERS THEN
    RETURN SQLSTATE || ' ' || SQLERRM;
END
\$\$;
CREATE FUNCTION pg_temp.results() RETURNS text LANGUAGE sql AS \$\$
SELECT concat_ws(' ', encode(onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1'), 'hex'),
    encode(onecid.ref(E'\\\\x11d9f4f79f2cc0e194cd4881a8370030'), 'hex'),
    encode(onecid.ref(E'\\\\\\\\X11d9f4f79f2cc0e194cd4881a8370030'), 'hex'),
    encode(onecid.ref(E' \\t{a8370030-4881-94cd-11d9-f4f79f2cc0e1}\\t'), 'hex'),
    encode(onecid.ref('guid''a8370030-4881-94cd-11d9-f4f79f2cc0e1'''), 'hex'),
    encode(onecid.ref('0x11d9f4f79f2cc0e194cd4881a8370030'), 'hex'),
    encode(onecid.ref('e1c://srv/b#e1cib/data/X?ref=11d9f4f79f2cc0e194cd4881a8370030'), 'hex'),
    encode(onecid.ref('a8370030-4881-94cd-11d9-f4f79f2cc0e1'::uuid), 'hex'),
    onecid.guid(decode('11d9f4f79f2cc0e194cd4881a8370030', 'hex')),
    encode(convert_to(onecid.guid_to_internal(repeat(pg_temp.c(), 8) || '-4881-94cd-11d9-f4f79f2cc0e1'),
        getdatabaseencoding()), 'hex'),
    encode(convert_to(onecid.internal_to_guid(repeat(pg_temp.c(), 32)), getdatabaseencoding()), 'hex'),
    pg_temp.message(''), pg_temp.message('a8370030 4881-94cd-11d9-f4f79f2cc0e1'))
\$\$;
SELECT pg_temp.results() AS baseline \\gset
"
install=
if [ "$implementation" = plain ]; then
    install="\\set ECHO none
SET client_min_messages = warning;
\\i $ONECID_PLAIN_SQL
\\set installed :SQLSTATE
RESET client_min_messages;"
else
    install="\\set installed 00000"
fi

: >"$out"
for encoding in utf8 win1251 latin1 euc_jp sql_ascii; do
    database=onecid_$implementation
    [ "$encoding" = utf8 ] || database=${database}_$encoding
    clients=$("${psql[@]}" -d "$database" -c \
        "SELECT pg_encoding_to_char(i) FROM generate_series(0, 63) i WHERE pg_encoding_to_char(i) <> '' ORDER BY 1")
    {
        echo "$install"
        echo "$setup"
        echo "\\echo $encoding baseline: :baseline"
        for client in $clients; do
            echo "SET client_encoding = '$client';"
            echo "\\if :ERROR"
            echo "\\echo $encoding $client: no conversion"
            echo "\\else"
            for scs in on off; do
                for bq in safe_encoding on off; do
                    echo "SET standard_conforming_strings = $scs;"
                    echo "SET backslash_quote = $bq;"
                    echo "$install"
                    echo "SELECT CASE WHEN pg_temp.results() = :'baseline' THEN 'same' ELSE pg_temp.results() END AS results \\gset"
                    echo "SELECT onecid.ref(pg_temp.c() || ' x') \\g /dev/null"
                    echo "\\set refused :SQLSTATE"
                    echo "SELECT pg_temp.message(pg_temp.c() || ' x') AS message \\gset"
                    echo "\\echo $encoding $client scs=$scs backslash_quote=$bq: installed :installed, results :results, refused :refused, :message"
                done
            done
            echo "RESET ALL;"
            echo "\\endif"
        done
    } | "${psql[@]}" -d "$database" 2>/dev/null >>"$out" || true
done
if ! diff -u "$here/expected/clients.out" "$out" >"$results/clients.diff"; then
    head -50 "$results/clients.diff"
    echo "FAIL: $out differs from $here/expected/clients.out (diff in $results/clients.diff)" >&2
    exit 1
fi
echo "$implementation: $(grep -c 'installed 00000, results same, refused 22P02' "$out") cases as from a UTF-8 client"
