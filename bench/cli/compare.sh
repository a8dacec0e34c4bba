#!/usr/bin/env bash
# Times onecid beside cat and the one-liners people use instead, on 10 million generated lines.
# usage: compare.sh ONECID [DATA_DIR]   (env: LINES, RUNS for cat and onecid, SLOW_RUNS for the rest)
# Input comes from the page cache; output goes to /dev/null, then into a pipe. Prints medians,
# MB/s and each ratio to the floor (cat), the cost of one call beside /bin/true, and peak memory.
set -euo pipefail

onecid=$(realpath "${1:?usage: compare.sh ONECID [DATA_DIR]}")
dir=$(realpath -m "${2:-$(dirname "$onecid")/bench-data}")
lines=${LINES:-10000000}
runs=${RUNS:-7}
slow_runs=${SLOW_RUNS:-3}
mkdir -p "$dir"
cd "$dir"

for tool in hyperfine python3 perl; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool is needed" >&2; exit 2; }
done
awk=$(command -v mawk || command -v awk)

guids=guids-$lines.txt
internal=internal-$lines.txt
if [ ! -s "$guids" ] || [ ! -s "$internal" ]; then
    echo "Generating $lines random identifiers in $dir ..." >&2
    python3 - "$lines" "$guids" <<'PY'
import os, sys
n, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as out:
    for start in range(0, n, 1_000_000):
        h = os.urandom(16 * min(1_000_000, n - start)).hex()
        out.write("".join(f"{h[i:i+8]}-{h[i+8:i+12]}-{h[i+12:i+16]}-{h[i+16:i+20]}-{h[i+20:i+32]}\n"
                          for i in range(0, len(h), 32)))
PY
    "$onecid" -i <"$guids" >"$internal"
fi
cat "$guids" "$internal" >/dev/null # into the page cache

sed_expr='s/^(.{8})-(.{4})-(.{4})-(.{4})-(.{12})$/\4\5\3\2\1/'
awk_prog='{ print substr($0, 20, 4) substr($0, 25, 12) substr($0, 15, 4) substr($0, 10, 4) substr($0, 1, 8) }'
perl_prog='s/^(.{8})-(.{4})-(.{4})-(.{4})-(.{12})$/$4$5$3$2$1/'
python_prog='import sys
w = sys.stdout.write
for l in sys.stdin:
    w(l[19:23] + l[24:36] + l[14:18] + l[9:13] + l[0:8] + "\n")'

# Name, input file and command (reading stdin, writing stdout) of each contender.
names=() files=() commands=()
tool() { names+=("$1"); files+=("$2"); commands+=("$3"); }
tool "onecid -i" "$guids" "'$onecid' -i"
tool "onecid -g" "$internal" "'$onecid' -g"
tool "onecid (auto, GUIDs)" "$guids" "'$onecid'"
tool "onecid (auto, internal)" "$internal" "'$onecid'"
tool "onecid -t" "$guids" "'$onecid' -t"
tool "sed -E" "$guids" "sed -E '$sed_expr'"
tool "$(basename "$awk") substr" "$guids" "$awk '$awk_prog'"
tool "perl -pe" "$guids" "perl -pe '$perl_prog'"
tool "python3 loop" "$guids" "python3 -c '$python_prog'"

report() { # title, floor name, result files
    python3 - "$@" "$dir/sizes.txt" <<'PY'
import json, sys
title, floor, paths, sizes = sys.argv[1:5]
size = dict(line.rstrip("\n").split("\t") for line in open(sizes))
results = [r for path in paths.split() for r in json.load(open(path))["results"]]
for r in results:
    r["rate"] = int(size[r["command"]]) / 1e6 / r["median"]
base = next(r["rate"] for r in results if r["command"] == floor)
print(f"\n{title}")
print(f"{'command':<28} {'median ms':>10} {'MB/s':>8} {'x floor':>8}")
for r in results:
    print(f"{r['command']:<28} {r['median'] * 1000:>10.1f} {r['rate']:>8.0f} {r['rate'] / base:>8.2f}")
PY
}

# Bytes each contender reads, for its MB/s.
{
    for name in "cat" "cat | cat" "cat | wc -c"; do
        printf '%s\t%s\n' "$name" "$(stat -c %s "$guids")"
    done
    for i in "${!names[@]}"; do
        printf '%s\t%s\n' "${names[$i]}" "$(stat -c %s "${files[$i]}")"
    done
} >"$dir/sizes.txt"

run_set() { # title, floor name, floor command, suffix, [reference name, reference command]
    local title=$1 floor=$2 floor_cmd=$3 suffix=$4 fast=() slow=()
    fast+=(-n "$floor" "$floor_cmd")
    [ $# -gt 4 ] && fast+=(-n "$5" "$6")
    for i in "${!names[@]}"; do
        if [[ ${names[$i]} == onecid* ]]; then
            fast+=(-n "${names[$i]}" "${commands[$i]} < '${files[$i]}' $suffix")
        else
            slow+=(-n "${names[$i]}" "${commands[$i]} < '${files[$i]}' $suffix")
        fi
    done
    hyperfine -w 2 -r "$runs" --export-json "$dir/fast.json" "${fast[@]}" >/dev/null
    hyperfine -r "$slow_runs" --export-json "$dir/slow.json" "${slow[@]}" >/dev/null
    report "$title" "$floor" "$dir/fast.json $dir/slow.json"
}

run_set "Output to /dev/null ($lines lines, $runs runs)" "cat" "cat '$guids' > /dev/null" "> /dev/null"
# wc reads a pipe in smaller pieces than cat does, so cat | wc -c shows the cost of that reader.
run_set "Output into a pipe" "cat | cat" "cat '$guids' | cat > /dev/null" "| wc -c > /dev/null" \
    "cat | wc -c" "cat '$guids' | wc -c > /dev/null"

guid=$(head -n 1 "$guids")
hyperfine -N -w 50 -r 1000 --export-json "$dir/result.json" -n /bin/true /bin/true \
    -n "onecid ID" "$onecid $guid" >/dev/null
python3 - "$dir/result.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
t, o = r[0]["median"] * 1e3, r[1]["median"] * 1e3
print(f"\nOne call with one ID: /bin/true {t:.2f} ms, onecid {o:.2f} ms, ratio {o / t:.2f}")
PY

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
echo
echo "Locale: ${LC_ALL:-${LANG:-C}}; $(nproc) CPUs; $(uname -r)"
echo "Peak memory: $(peak "$onecid" <"$guids") KiB for the $lines lines," \
    "$(peak sh -c "head -c 1073741824 /dev/zero | '$onecid' 2>/dev/null") KiB for one 1 GiB line"
