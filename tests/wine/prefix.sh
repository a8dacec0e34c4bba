#!/usr/bin/env bash
# Starts or ends the wineserver of the Wine tests, in the prefix named by WINEPREFIX.
#   prefix.sh start|stop WINESERVER WINEBOOT
# start creates the prefix on its first use and boots it, so that the Windows services run before
# the first test starts a program, and fixes the windows' font; stop ends the server and every
# Wine process of the prefix. Needs the Wine loader wine on PATH.
set -euo pipefail

action=$1 wineserver=$2 wineboot=$3
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"

case $action in
start)
    mkdir -p "$WINEPREFIX"
    # A server left over from an interrupted run would keep its old state.
    "$wineserver" -k 2>/dev/null || true
    # The server and the services outlive this script: none of them may hold ctest's output pipe
    # open, or ctest would wait for them.
    # Beside the prefix, one log per prefix: the tests have more than one.
    log=${WINEPREFIX%/}.log
    "$wineserver" -p </dev/null >"$log" 2>&1
    if [ -f "$WINEPREFIX/system.reg" ]; then
        "$wineboot" </dev/null >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    else
        echo "Creating the Wine prefix $WINEPREFIX" >&2
        "$wineboot" --init </dev/null >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
        # A new prefix's first session goes on setting up after wineboot returns, and its windows
        # paint late meanwhile: end it, with its registry written, and boot the prefix again as
        # a later run finds it.
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w
        "$wineserver" -p </dev/null >>"$log" 2>&1
        "$wineboot" </dev/null >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    fi
    # The windows' font (MS Shell Dlg, that is Tahoma, which Wine does not ship) is DejaVu Sans,
    # whatever else is installed: Wine would take Liberation Sans when present. A test that wants
    # another font sets this value for the programs it starts.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /d 'DejaVu Sans' /f \
        </dev/null >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
stop)
    "$wineserver" -k 2>/dev/null || true
    # Until the server has gone, the prefix's registry may not be written yet.
    "$wineserver" -w
    ;;
*)
    echo "usage: $0 start|stop WINESERVER WINEBOOT" >&2
    exit 2
    ;;
esac
