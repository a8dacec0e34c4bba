#!/usr/bin/env bash
# Times onecid's ClickHouse functions on chDB beside what users write by hand: the substring
# expression, replaceRegexpAll with \b, and ClickHouse's own UUID functions. ROWS rows (10
# million), each query RUNS times (median).
#   usage: run.sh [BUILD_DIR]   (default build/default; env: ROWS, RUNS, THREADS)
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
source=$(readlink -f "$here/../..")
build=$(readlink -f "${1:-$source/build/default}")
onecid=$build/src/cli/onecid
[ -x "$onecid" ] || { echo "run.sh: no $onecid: build the default preset first" >&2; exit 2; }
engine=$build/bench/clickhouse/chdb
"$source/clickhouse/test/setup.sh" "$engine" "$onecid"
mkdir -p "$build/bench/clickhouse/workdir"
cd "$build/bench/clickhouse/workdir"
ONECID_CHDB_DIR=$engine exec node "$here/run.js" "$build/bench/clickhouse/session"
