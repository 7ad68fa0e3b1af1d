#!/usr/bin/env bash
# Time of a content search and of a duplicate search over files that are
# appended to while they are read (logs being written).
#
#   bench/growing-file.sh PROGRAM [LIMIT_SECONDS]
#
# Makes two 200 MiB files of equal content in a fresh temporary directory,
# starts one writer per file that appends 4 MiB blocks without pause (each
# stops at 6 GiB, after LIMIT_SECONDS, or when the search ends), and times
#   PROGRAM --strings absent DIR      (content search)
#   PROGRAM --duplicates DIR          (duplicate search)
# with /usr/bin/time, each cut off after LIMIT_SECONDS (default 120).
# Needs up to 12 GiB of free space; the directory is removed at the end.
set -euo pipefail

program=${1:?usage: growing-file.sh PROGRAM [LIMIT_SECONDS]}
limit=${2:-120}
dir=$(mktemp -d "${TMPDIR:-/tmp}/varemo-growing.XXXXXX")
writers=()
cleanup() {
    for pid in "${writers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

# exec: the background job is the writer itself, so that kill reaches it.
append_forever() {
    exec python3 - "$1" "$limit" <<'EOF'
import sys, time
block = (b"2026-12-13 log line of a busy service\n" * 110376)[: 4 << 20]
end = time.monotonic() + float(sys.argv[2])
with open(sys.argv[1], "ab", buffering=0) as log:
    while log.tell() < 6 << 30 and time.monotonic() < end:
        log.write(block)
EOF
}

run() {
    local label=$1
    shift
    head -c $((200 << 20)) /dev/zero | tr '\0' 'a' >"$dir/one.log"
    cp "$dir/one.log" "$dir/two.log"
    sync
    append_forever "$dir/one.log" &
    writers=($!)
    append_forever "$dir/two.log" &
    writers+=($!)
    local start end status=0
    start=$(date +%s.%N)
    timeout "$limit" "$program" "$@" "$dir" >/dev/null 2>"$dir.err" || status=$?
    end=$(date +%s.%N)
    for pid in "${writers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    printf '%-18s %7.1f s  exit %s%s  (files grew to %s MiB)\n' "$label" "$(echo "$end - $start" | bc)" "$status" \
        "$([ "$status" = 124 ] && echo ' = cut off')" "$(( $(stat -c %s "$dir/one.log") >> 20 ))"
    rm -f "$dir.err"
}

run "content search" --strings absent
run "duplicate search" --duplicates
