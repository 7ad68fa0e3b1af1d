#!/usr/bin/env bash
# Installs what is missing, builds and starts Varemo. Arguments go to varemo
# (for example a .vrx file). Without a display it runs under xvfb-run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
varemo_install_missing
varemo_build -DVAREMO_BUILD_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$VAREMO_BUILD/src/app/varemo" "$@"
fi
exec "$VAREMO_BUILD/src/app/varemo" "$@"
