#!/usr/bin/env bash
# Starts or stops a PostgreSQL server of its own for the tests:
#   scripts/pg-test-server.sh start DIR   initialises DIR, starts the server and
#                                         writes DIR/odbc.ini (data source SendawayPg)
#   scripts/pg-test-server.sh stop DIR    stops it and removes DIR
# The server listens only on a socket inside DIR and on no TCP port at all, so
# its port number only names the socket file and never meets another server's.
# It checks passwords (user sendaway, password sendaway), so that a wrong password
# is refused as on a laboratory's server. Run as root, the server runs as the
# system user postgres.
set -euo pipefail

action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop DIR" >&2
    exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ "$action" = start ]; then
    # Without the packages there is no server: the tests that need one skip,
    # saying why. scripts/install-deps.sh installs them.
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
        echo "SKIPPED: PostgreSQL server programs not found (package postgresql)"
        exit 0
    fi
    if ! odbcinst -q -d -n "PostgreSQL Unicode" >/dev/null 2>&1; then
        echo "SKIPPED: ODBC driver 'PostgreSQL Unicode' not installed (package odbc-postgresql)"
        exit 0
    fi
fi

as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_server() {
    if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
        as_server "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    if [ -f "$dir/socketdir" ]; then
        rm -rf "$(cat "$dir/socketdir")"
    fi
}

case "$action" in
start)
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir/data"
    # A socket path must stay short (about 100 characters): keep it in /tmp.
    socket=$(mktemp -d /tmp/sendaway-pg.XXXXXX)
    echo "$socket" >"$dir/socketdir"
    printf 'sendaway\n' >"$dir/pwfile"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres:postgres "$dir" "$socket"
        chmod 755 "$dir" "$socket"
    fi
    as_server "$bindir/initdb" -D "$dir/data" -U sendaway --pwfile="$dir/pwfile" \
        --auth-local=scram-sha-256 --auth-host=scram-sha-256 \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    port=5433
    as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-p $port -k $socket -c listen_addresses=''" start >/dev/null
    PGPASSWORD=sendaway "$bindir/psql" -h "$socket" -p "$port" -U sendaway -d postgres -q \
        -c "create database sendaway" >/dev/null
    # The host's types and functions, and the system manager's schema, for the
    # tests that speak the host dialect to the server.
    here=$(cd "$(dirname "$0")/.." && pwd)
    PGPASSWORD=sendaway "$bindir/psql" -h "$socket" -p "$port" -U sendaway -d sendaway -q \
        -v ON_ERROR_STOP=1 -f "$here/hoststub/postgres/host_types.sql" \
        -f "$here/hoststub/postgres/host_functions.sql" \
        -c "create schema qv" -f "$here/hoststub/postgres/due_date.sql" >/dev/null
    cat >"$dir/odbc.ini" <<INI
[SendawayPg]
Driver=PostgreSQL Unicode
Servername=$socket
Port=$port
Database=sendaway
Timeout=5
INI
    chmod 644 "$dir/odbc.ini"
    echo "$port" >"$dir/port"
    echo "PostgreSQL on socket $socket port $port; ODBCINI=$dir/odbc.ini"
    ;;
stop)
    stop_server
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
