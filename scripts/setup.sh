#!/usr/bin/env bash
# Installs the Debian packages Varemo needs (only those missing), then
# configures and builds into build/. Sourced by run.sh and test.sh.
set -euo pipefail

VAREMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VAREMO_BUILD=${VAREMO_BUILD:-$VAREMO_ROOT/build}

VAREMO_PACKAGES=(
    build-essential cmake
    qt6-base-dev qt6-translations-l10n libgl-dev
    libgtest-dev libgmock-dev
    xvfb xauth
)

varemo_install_missing() {
    local missing=()
    for pkg in "${VAREMO_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

varemo_build() {
    cmake -S "$VAREMO_ROOT" -B "$VAREMO_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$VAREMO_BUILD" --parallel "$(nproc)"
}
