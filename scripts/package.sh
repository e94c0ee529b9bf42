#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/sendaway_VERSION_ARCH.deb; then lists what lintian says about it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cpack --config build/CPackConfig.cmake -G DEB -B build
deb=$(ls -t build/sendaway_*.deb | head -n 1)
echo "Package: $deb"
lintian --allow-root --fail-on error "$deb"
