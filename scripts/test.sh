#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Warnings fail the build here, so that none creeps in.
if [ ! -f build/CMakeCache.txt ] || ! grep -q '^SENDAWAY_WERROR:BOOL=ON' build/CMakeCache.txt; then
    cmake --preset default -DSENDAWAY_WERROR=ON
fi
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --preset default "$@"
