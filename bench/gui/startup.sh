#!/usr/bin/env bash
# Start-up benchmark: onecid-gui beside other Qt windows, in one private Xvfb with openbox.
# Each round starts one program, waits until the window manager has mapped its window, closes it
# with Alt+F4 and waits for the process to end; the programs take turns. Prints the medians of
# start -> shown, start -> exited and peak RSS for each, and onecid-gui's ratios to each other one.
#
# Usage: [ROUNDS=20] [LAUNCHER=wine] bench/gui/startup.sh ONECID_GUI YARDSTICK...
#   e.g. bench/gui/startup.sh build/default/src/app/onecid-gui \
#            build/default/bench/gui/bench_bare_window build/default/bench/gui/bench_controls_window
#   or   LAUNCHER=wine WINEPREFIX=$PWD/build/default/wine/prefix bench/gui/startup.sh \
#            build/default/windows/i686/src/app/onecid-gui.exe \
#            build/default/bench/gui/bench_bare_window_win32.exe
# Under Wine one wineserver, started here, serves every round, so that no round pays for starting
# Wine's services; it is ended at exit.
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n '7,13s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
read -r -a launcher <<<"${LAUNCHER:-}"
programs=()
names=()
for program in "$@"; do
    programs+=("$(realpath "$program")")
    names+=("$(basename "$program")")
done
rounds=${ROUNDS:-20}
timeout=30

work=$(mktemp -d)
cleanup() {
    [ "${launcher[0]:-}" = wine ] && wineserver -k 2>/dev/null
    [ -n "${spy:-}" ] && kill "$spy" 2>/dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/display" 2>"$work/x.log" &
xvfb=$!
for _ in $(seq $((timeout * 10))); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/x.log")" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
mkdir -p "$work/wm" "$work/home/.runtime"
chmod 700 "$work/home/.runtime"
HOME="$work/wm" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq $((timeout * 10))); do
    wm_ready && break
    sleep 0.1
done
wm_ready || { echo "openbox did not start" >&2; exit 1; }

# The window manager's list of managed windows, printed on every change: a window appears in it
# when it is mapped and leaves it when it is closed, with no polling on our side.
mkfifo "$work/spy"
stdbuf -oL xprop -root -spy _NET_CLIENT_LIST >"$work/spy" &
spy=$!
exec {spy_fd}<"$work/spy"
listed=
next_change() { # waits up to $1 s for the next change of the list; sets $listed to its window ids
    local line
    IFS= read -r -t "$1" -u "$spy_fd" line || return 1
    listed=$(grep -o '0x[0-9a-f]*' <<<"$line" || true)
}
fail() { echo "$*" >&2; exit 1; }
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
next_change "$timeout" || fail "xprop -spy printed nothing"  # the initial, empty list

# One run of program $1; appends "shown_ms exited_ms peak_kb" to $work/$2.
run() {
    local start shown exited window
    start=$(now_ms)
    HOME="$work/home" XDG_RUNTIME_DIR="$work/home/.runtime" \
        /usr/bin/time -f %M -o "$work/rss" "${launcher[@]}" "$1" &
    local pid=$!
    next_change "$timeout" || fail "$1: no window in ${timeout}s"
    window=$(tail -n 1 <<<"$listed")
    [ -n "$window" ] || fail "$1: no window"
    shown=$(now_ms)
    local tries=0
    until [ -z "$listed" ]; do
        # A close that went astray is retried (and reported), rather than hanging the benchmark.
        [ $tries -lt 3 ] || fail "$1: window $window did not close"
        [ $tries -eq 0 ] || echo "$1: closing again" >&2
        timeout "$timeout" xdotool windowactivate --sync "$window" key alt+F4
        tries=$((tries + 1))
        while next_change 5 && [ -n "$listed" ]; do :; done
    done
    wait "$pid" || fail "$1: exit status $?"
    exited=$(now_ms)
    echo "$((shown - start)) $((exited - start)) $(cat "$work/rss")" >>"$work/$2"
}

median() { # column $1 of file $2
    cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

[ "${launcher[0]:-}" = wine ] && wineserver -p
for i in "${!programs[@]}"; do run "${programs[$i]}" warmup; done  # fill the page cache; not counted
for _ in $(seq "$rounds"); do
    for i in "${!programs[@]}"; do run "${programs[$i]}" "${names[$i]}"; done
done

printf '%-40s %10s %10s %10s   (medians of %d runs each)\n' program 'shown ms' 'exited ms' 'peak KiB' "$rounds"
for name in "${names[@]}"; do
    printf '%-40s %10s %10s %10s\n' "$name" "$(median 1 "$work/$name")" "$(median 2 "$work/$name")" "$(median 3 "$work/$name")"
done
ratio() { awk -v a="$(median "$1" "$work/${names[0]}")" -v b="$(median "$1" "$work/$2")" 'BEGIN { printf "%.3f", a / b }'; }
for name in "${names[@]:1}"; do
    printf '%-40s %10s %10s %10s\n' "${names[0]} / $name" "$(ratio 1 "$name")" "$(ratio 2 "$name")" "$(ratio 3 "$name")"
done
