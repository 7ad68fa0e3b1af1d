#!/usr/bin/env bash
# Starts Varemo under xvfb-run with the accessibility bus and drives its form
# from outside (scripts/a11y_check.py): screen readers and automated checks
# find every control by its name.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
varemo_install_missing at-spi2-core python3-pyatspi dbus
varemo_build -DVAREMO_BUILD_TESTS=OFF

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/sub"
echo gleich > "$tree/a.txt"
echo gleich > "$tree/sub/c.txt"
echo anders > "$tree/b.txt"
export VAREMO_BIN="$VAREMO_BUILD/src/app/varemo" TREE="$tree" CHECK="$VAREMO_ROOT/scripts/a11y_check.py"
export U3_APP_DATA_PATH="$tree/settings"
mkdir -p "$U3_APP_DATA_PATH"
exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$VAREMO_BIN" &
    app=$!
    status=0
    /usr/bin/python3 "$CHECK" "$TREE" "*.txt" || status=$?
    kill $app 2>/dev/null || true
    exit $status'
