#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
varemo_install_missing
varemo_build -DVAREMO_BUILD_TESTS=ON
cd "$VAREMO_BUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
