#!/usr/bin/env bash
# Installs the Debian packages Varemo needs (only those missing), then
# configures and builds into build/ (or $VAREMO_BUILD). Sourced by run.sh,
# test.sh and fuzz.sh.
set -euo pipefail

VAREMO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VAREMO_BUILD=${VAREMO_BUILD:-$VAREMO_ROOT/build}

VAREMO_PACKAGES=(
    build-essential cmake
    qt6-base-dev qt6-translations-l10n libgl-dev
    libgtest-dev libgmock-dev
    xvfb xauth
    xdg-utils
    # The document helper (varemo-extract): PDF, zip and gzip, the sandbox;
    # python3 and qpdf write the document corpus its tests read.
    pkgconf libpoppler-cpp-dev libarchive-dev libseccomp-dev
    # Regular expressions in the content search (PCRE2, 8- and 16-bit).
    libpcre2-dev
    python3 qpdf
)
# What the gates beyond the quick test run need (scripts/test.sh --all):
# clang with its sanitizer and libFuzzer runtimes, and clang-tidy. gcc's
# sanitizer runtimes come with build-essential.
VAREMO_GATE_PACKAGES=(clang clang-tidy libclang-rt-14-dev)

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
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$VAREMO_ROOT" -B "$VAREMO_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
    cmake --build "$VAREMO_BUILD" --parallel "$(nproc)"
}
