#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Hexbloom need,
# and only those that are missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config
    libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri
    libopenal-dev
    libstb-dev fonts-dejavu-core fontconfig libfontconfig-dev
    nlohmann-json3-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth
    desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "deps: installing ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
