#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo installation in demo/
# (once; remove the folder to start afresh) and starts Sendaway on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
demo="$PWD/demo"
if [ ! -f "$demo/odbc.ini" ]; then
    build/hoststub/sendaway-demohost "$demo"
fi
export WINDIR="$demo/windows"
export ODBCINI="$demo/odbc.ini"
exec build/src/sendaway "$@"
