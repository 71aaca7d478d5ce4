#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Hexbloom need,
# and only those that are missing.
#   tools/deps.sh            the desktop build and its tests
#   tools/deps.sh web        the browser build (make web) and its unit tests under node
#   tools/deps.sh web-test   the browser tests (headless Chromium)
#   tools/deps.sh format     clang-format, for make format
set -euo pipefail

DESKTOP=(
    build-essential cmake pkg-config
    libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri libx11-dev libxext-dev
    libopenal-dev
    libstb-dev fonts-dejavu-core fontconfig libfontconfig-dev
    nlohmann-json3-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils
    desktop-file-utils appstream
)
WEB=(
    cmake make python3
    emscripten binaryen
    nlohmann-json3-dev libgtest-dev libstb-dev
    fonts-dejavu-core fonttools
    zopfli
)
WEB_TEST=(chromium)
FORMAT=(clang-format)

case "${1:-desktop}" in
    desktop) PACKAGES=("${DESKTOP[@]}") ;;
    web) PACKAGES=("${WEB[@]}") ;;
    web-test) PACKAGES=("${WEB_TEST[@]}") ;;
    format) PACKAGES=("${FORMAT[@]}") ;;
    *) echo "deps: unknown list '$1' (desktop, web, web-test, format)" >&2; exit 2 ;;
esac
# npm comes with some node builds and as its own package with Debian's.
if [ "${1:-}" = web-test ] && ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi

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
