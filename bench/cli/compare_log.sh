#!/usr/bin/env bash
# Times onecid -t on generated logs of both profiles beside cat and the tools people use instead.
# usage: compare_log.sh ONECID [DATA_DIR]
#   env: LINES (1500000), RUNS (7), SLOW_RUNS (3), PROFILES ("tech mixed"),
#        BASE (another onecid, timed in the same runs as "onecid-base -t", e.g. a build of main)
# The corpora come from make_log_corpus beside onecid's build; input comes from the page cache.
# Prints medians, min-max, MB/s, each ratio to cat and to rg, first with output to /dev/null,
# then into a pipe (floor: cat | cat).
set -euo pipefail

onecid=$(realpath "${1:?usage: compare_log.sh ONECID [DATA_DIR]}")
build=$(dirname "$(dirname "$(dirname "$onecid")")")
dir=$(realpath -m "${2:-$(dirname "$onecid")/bench-data}")
lines=${LINES:-1500000}
runs=${RUNS:-7}
slow_runs=${SLOW_RUNS:-3}
profiles=${PROFILES:-tech mixed}
base=${BASE:+$(realpath "$BASE")}
mkdir -p "$dir"
cd "$dir"

for tool in hyperfine python3 perl rg sed; do
    command -v "$tool" >/dev/null || { echo "compare_log.sh: $tool is needed" >&2; exit 2; }
done

# The 0x literals written as GUIDs, as -t does with them; rg replaces them by a constant, as it
# cannot reorder.
hex='[0-9A-Fa-f]'
sql_groups="0x($hex{4})($hex{12})($hex{4})($hex{4})($hex{8})\\b"
names=(cat "onecid -t" "onecid -t -o mssql" "rg --passthru -r" "perl -pe" "sed -E")
commands=("cat"
    "'$onecid' -t"
    "'$onecid' -t -o mssql"
    "rg --passthru -r X '0x$hex{32}'"
    "perl -pe 's/\\b$sql_groups/\$5-\$4-\$3-\$1-\$2/g'"
    "sed -E 's/\\b$sql_groups/\\5-\\4-\\3-\\1-\\2/g'")
if [ -n "$base" ]; then
    names+=("onecid-base -t")
    commands+=("'$base' -t")
fi

run_set() { # title, suffix, floor name, floor command
    local title=$1 suffix=$2 fast=(-n "$3" "$4") slow=()
    for i in "${!names[@]}"; do
        [ "${names[$i]}" = cat ] && continue
        local command=(-n "${names[$i]}" "${commands[$i]} < '$log' $suffix")
        case ${names[$i]} in
        onecid* | rg*) fast+=("${command[@]}") ;;
        *) slow+=("${command[@]}") ;;
        esac
    done
    hyperfine -w 2 -r "$runs" --export-json "$dir/log-fast.json" "${fast[@]}" >/dev/null 2>&1
    hyperfine -r "$slow_runs" --export-json "$dir/log-slow.json" "${slow[@]}" >/dev/null 2>&1
    python3 - "$title" "$3" "$(stat -c %s "$log")" "$dir/log-fast.json" "$dir/log-slow.json" <<'PY'
import json, sys
title, floor, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
results = [r for path in sys.argv[4:] for r in json.load(open(path))["results"]]
median = {r["command"]: r["median"] for r in results}
print(f"\n{title}")
print(f"{'command':<22} {'median ms':>10} {'min-max ms':>15} {'MB/s':>7} {'x floor':>8} {'x rg':>6}")
for r in results:
    t = r["median"]
    print(f"{r['command']:<22} {t * 1000:>10.1f} {r['min'] * 1000:>7.0f}-{r['max'] * 1000:<7.0f} "
          f"{size / 1e6 / t:>7.0f} {median[floor] / t:>8.2f} {median['rg --passthru -r'] / t:>6.2f}")
PY
}

for profile in $profiles; do
    log=log-$profile-$lines.txt
    flag=
    [ "$profile" = mixed ] && flag=--mixed
    [ -s "$log" ] || "$build/bench/cli/make_log_corpus" $flag "$lines" >"$log"
    cat "$log" >/dev/null # into the page cache
    echo
    echo "$log ($profile profile): $(stat -c %s "$log") bytes, $lines lines; $(nproc) CPUs; $(uname -r)"
    run_set "Output to /dev/null ($runs runs; perl and sed $slow_runs)" "> /dev/null" cat "cat '$log' > /dev/null"
    run_set "Output into a pipe" "| cat > /dev/null" "cat | cat" "cat '$log' | cat > /dev/null"
done
