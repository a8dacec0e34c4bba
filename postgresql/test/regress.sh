#!/usr/bin/env bash
# Runs one expected-output test the way pg_regress does: psql echoes test/sql/NAME.sql with its
# results, and the output must equal test/expected/NAME.out.
#   regress.sh RUN_DIR DATABASE NAME RESULTS_DIR
set -euo pipefail

run=$1 database=$2 name=$3 results=$4
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$results"
out=$results/$name.out
"$(cat "$run/bindir")/psql" -X -a -q -h "$run" -U postgres -d "$database" \
    <"$here/sql/$name.sql" >"$out" 2>&1 || true
if ! diff -u "$here/expected/$name.out" "$out" >"$results/$name.diff"; then
    cat "$results/$name.diff"
    echo "FAIL: $out differs from $here/expected/$name.out (diff in $results/$name.diff)" >&2
    exit 1
fi
echo "$name on $database: as expected"
