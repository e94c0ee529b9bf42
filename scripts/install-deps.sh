#!/usr/bin/env bash
# Installs the Debian packages Sendaway needs to build, test and run. Safe to run
# again: it only asks apt for what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
    libsqlite3-dev sqlite3
    unixodbc unixodbc-dev odbc-postgresql postgresql
    libgtest-dev libgmock-dev libbenchmark-dev
    dpkg-dev scdoc librsvg2-bin desktop-file-utils lintian
    poppler-utils zbar-tools libzint-dev
    libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev python3-openpyxl
    qt6-tools-dev qt6-documentation-tools libqt6sql6-sqlite python3
    xvfb xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
