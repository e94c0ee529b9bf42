#!/usr/bin/env bash
# The full load run: 1, 2, 4 and 8 workstations at once, each a process of its
# own (sendaway-workstation load) doing ROUNDS rounds of shipping, closing and
# correcting through the program's own writes, on a fresh embedded host and on
# a fresh PostgreSQL host. After every run the host is checked (no item out
# twice, statuses following the work orders, whole clicks, no edit lost) and
# the run's figures are printed: clicks per second, p50 and p95 time per click,
# and the clicks refused (items out meanwhile, rows changed meanwhile, busy).
#
#   bench/load-run.sh [BUILD_DIR [ROUNDS]]     (defaults: build, 200)
#
# Needs the built programs sendaway-workstation and sendaway-demohost, and for
# the server runs the PostgreSQL packages (scripts/pg-test-server.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-200}
workstation="$build/tests/sendaway-workstation"
demohost="$build/hoststub/sendaway-demohost"
for program in "$workstation" "$demohost"; do
    if [ ! -x "$program" ]; then
        echo "$program is not built" >&2
        exit 2
    fi
done

work=$(mktemp -d /tmp/sendaway-load.XXXXXX)
# The server runs as the system user postgres, which must reach its folder.
chmod 755 "$work"
cleanup() {
    "$here/scripts/pg-test-server.sh" stop "$work/pg" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

server=no
if "$here/scripts/pg-test-server.sh" start "$work/pg" | grep -q '^PostgreSQL'; then
    server=yes
    socket=$(cat "$work/pg/socketdir")
    port=$(cat "$work/pg/port")
else
    echo "No PostgreSQL server: the server runs are left out." >&2
fi

# A fresh host of the engine; prints the data-source file to use.
fresh_host() {
    local engine=$1
    rm -rf "$work/$engine"
    if [ "$engine" = embedded ]; then
        "$demohost" "$work/$engine" --force >/dev/null
    else
        "$demohost" "$work/$engine" --force --postgres \
            "host=$socket port=$port dbname=sendaway user=sendaway password=sendaway" >/dev/null
    fi
    echo "$work/$engine/odbc.ini"
}

printf '%-9s %3s %8s %12s %8s %8s %9s  %s\n' engine N clicks clicks/s p50_ms p95_ms refused \
    "refused by kind"
engines=embedded
[ "$server" = yes ] && engines="embedded server"
status=0
for engine in $engines; do
    for n in 1 2 4 8; do
        odbcini=$(fresh_host "$engine")
        export ODBCINI=$odbcini
        "$workstation" prepare SendawayDemo
        logs=()
        pids=()
        for id in $(seq 1 "$n"); do
            logs+=("$work/ws-$engine-$n-$id.log")
            "$workstation" load SendawayDemo "$rounds" "$id" "${logs[-1]}" &
            pids+=($!)
        done
        for pid in "${pids[@]}"; do
            wait "$pid" || status=1
        done
        report=$("$workstation" check SendawayDemo "${logs[@]}") || status=1
        if grep -q '^FAILED' <<<"$report"; then
            grep '^FAILED' <<<"$report" >&2
        fi
        figures=$(grep '^FIGURES' <<<"$report")
        field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$figures"; }
        kinds=$(grep '^REFUSED' <<<"$report" | sed 's/^REFUSED //' | paste -sd, - || true)
        printf '%-9s %3s %8s %12s %8s %8s %9s  %s\n' "$engine" "$n" "$(field clicks)" \
            "$(field clicks_per_second)" "$(field p50_ms)" "$(field p95_ms)" "$(field refused)" \
            "${kinds:--}"
    done
done
exit $status
