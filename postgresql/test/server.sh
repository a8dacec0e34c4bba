#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server the extension's tests run on.
#   server.sh start RUN_DIR   copies the server's bin/, share/ and lib/ trees into RUN_DIR with
#                             the extension added, makes a cluster there and starts it on a Unix
#                             socket in RUN_DIR only, with the databases onecid_extension (CREATE
#                             EXTENSION onecid) and onecid_plain (the plain SQL script) in UTF8,
#                             the same two with _win1251, _latin1, _euc_jp and _sql_ascii after
#                             their names in those encodings, and onecid_caller, a role that is
#                             no superuser
#   server.sh stop RUN_DIR    stops it
# Environment: PG_BINDIR, PG_SHAREDIR, PG_PKGLIBDIR (pg_config's), ONECID_MODULE (the built .so),
# ONECID_EXTENSION_FILES (control and script files), ONECID_PLAIN_SQL; PG_EXTRA_CONF, lines for
# postgresql.conf.
# The server refuses to run as root: as root it runs as the user postgres, in RUN_DIR owned by it.
set -euo pipefail

action=${1:?usage: server.sh start|stop RUN_DIR} run=${2:?usage: server.sh start|stop RUN_DIR}
fail() { echo "server.sh: $*" >&2; exit 1; }

as_server=()
if [ "$(id -u)" -eq 0 ]; then
    as_server=(runuser -u postgres --)
fi
data=$run/data

stop() {
    if [ -f "$data/postmaster.pid" ]; then
        "${as_server[@]}" "$(cat "$run/bindir")/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
}

case $action in
stop)
    [ -f "$run/bindir" ] && stop
    exit 0
    ;;
start) ;;
*) fail "unknown action $action" ;;
esac

# A server left running by an interrupted run goes first.
[ -f "$run/bindir" ] && { stop || true; }
rm -rf "$run"
mkdir -p "$run"
run=$(readlink -f "$run")
data=$run/data
socket=$run/.s.PGSQL.5432
[ ${#socket} -lt 108 ] || fail "the socket path $socket is too long for a Unix socket; build in a shorter folder"

# The server finds share/ and lib/ relative to its own binary, by the layout pg_config names:
# the copy keeps the paths below the three trees' common prefix.
prefix=$PG_BINDIR
while [[ $PG_SHAREDIR/ != "$prefix"/* || $PG_PKGLIBDIR/ != "$prefix"/* ]]; do
    prefix=$(dirname "$prefix")
done
prefix=${prefix%/}
root=$run/pg
bindir=$root${PG_BINDIR#"$prefix"}
sharedir=$root${PG_SHAREDIR#"$prefix"}
libdir=$root${PG_PKGLIBDIR#"$prefix"}
mkdir -p "$bindir" "$sharedir" "$libdir"
cp -a "$PG_BINDIR/." "$bindir"
cp -a "$PG_SHAREDIR/." "$sharedir"
# The server's own modules (plpgsql and the rest) by link; ours as a copy the server can read, in
# place of the link to one installed there (cp would write through that link into the system).
for f in "$PG_PKGLIBDIR"/*; do ln -s "$f" "$libdir/"; done
cp --remove-destination "$ONECID_MODULE" "$libdir/"
# shellcheck disable=SC2086 # a list of files
cp $ONECID_EXTENSION_FILES "$sharedir/extension/"
echo "$bindir" >"$run/bindir"
if [ ${#as_server[@]} -gt 0 ]; then
    chown -R postgres: "$run"
    "${as_server[@]}" test -x "$run" || fail "the user postgres cannot enter $run: let others search (o+x) the folders above it"
fi

"${as_server[@]}" "$bindir/initdb" -D "$data" -U postgres --auth=trust --no-locale -E UTF8 --no-sync \
    >"$run/initdb.log" 2>&1 || { cat "$run/initdb.log" >&2; fail initdb; }
cat >>"$data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$run'
fsync = off
lc_messages = 'C'
timezone = 'UTC'
${PG_EXTRA_CONF:-}
CONF
"${as_server[@]}" "$bindir/pg_ctl" -D "$data" -l "$run/server.log" -w start >/dev/null ||
    { cat "$run/server.log" >&2; fail "the server did not start"; }

psql=("$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$run" -U postgres)
"${psql[@]}" -d postgres -c 'CREATE ROLE onecid_caller LOGIN'
for encoding in utf8 win1251 latin1 euc_jp sql_ascii; do
    suffix=_$encoding
    [ "$encoding" = utf8 ] && suffix=
    for database in onecid_extension$suffix onecid_plain$suffix; do
        "${psql[@]}" -d postgres \
            -c "CREATE DATABASE $database TEMPLATE template0 ENCODING '$encoding' LOCALE 'C'"
    done
    "${psql[@]}" -d "onecid_extension$suffix" -c 'CREATE EXTENSION onecid'
    "${psql[@]}" -d "onecid_plain$suffix" -f "$ONECID_PLAIN_SQL" >/dev/null
done
echo "server running in $run"
