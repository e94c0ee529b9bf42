#!/usr/bin/env bash
# Configures (once) and builds Sendaway into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
    cmake --preset default
fi
cmake --build --preset default -j "$(nproc)"
