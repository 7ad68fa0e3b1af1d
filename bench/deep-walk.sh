#!/usr/bin/env bash
# deep-walk.sh - varemo-cli on deep trees under low limits: every case must find
# the one file at the bottom; prints wall time and peak memory of each.
#
# Usage: deep-walk.sh [VAREMO_CLI]
#   VAREMO_CLI  the program to run (default: build/src/cli/varemo-cli of this checkout)
# The trees are made once under ${WORK:-/tmp/varemo-deep} (remove them with rm -rf).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
CLI=${1:-$HERE/../build/src/cli/varemo-cli}
[ -x "$CLI" ] || { echo "varemo-cli not found: $CLI (build it or pass its path)" >&2; exit 2; }
WORK=${WORK:-/tmp/varemo-deep}
mkdir -p "$WORK"

tree() {
    [ -d "$WORK/$1" ] || python3 "$HERE/make-deep.py" "${@:4}" "$WORK/$1" "$2" "$3"
}
tree deep1500 1500 8
tree deep5000 5000 100
tree deep5000s 5000 8
tree flat5000 5000 100 --flat

failed=0
run() {
    local label=$1 limits=$2 dir=$3
    local out
    out=$(bash -c "$limits; exec /usr/bin/time -f '%e s, %M KiB' '$CLI' -n deepest.txt '$WORK/$dir'" 2> "$WORK/err")
    if [ "$(printf '%s' "$out" | grep -c deepest)" = 1 ] && ! grep -qv ' s, ' "$WORK/err"; then
        echo "ok    $label: $(tail -1 "$WORK/err")"
    else
        echo "FAIL  $label: $(tail -3 "$WORK/err" | tr '\n' ' ')"
        failed=1
    fi
}
run "1,500 levels, ulimit -n 1024" "ulimit -n 1024" deep1500
run "5,000 levels of 100-character names" ":" deep5000
run "5,000 levels, ulimit -n 256 -s 1024" "ulimit -n 256; ulimit -s 1024" deep5000s
run "flat, 5,000 directories of 100-character names" ":" flat5000
exit $failed
