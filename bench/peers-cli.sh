#!/usr/bin/env bash
# peers-cli.sh - varemo-cli side by side with peer tools on the medium corpus, warm cache.
#
# Usage: peers-cli.sh [-r RUNS] [-w WARMUP] [-o OUTDIR] [-m] [VAREMO_CLI]
#   VAREMO_CLI  the program to measure (default: build/src/cli/varemo-cli of this checkout)
#   -m          also measure peak memory per result on 1,000,000 empty files
# The corpus is made once under ${CORPUS:-/tmp/varemo-bench/medium} with the shared generator
# (${GENERATOR:-/work/shared/bench/make_corpus.py}, preset medium, its default seed).
# Needs: hyperfine, fd-find, ripgrep, fdupes, jdupes, python3.
# Every command's stdout goes through a pipe (hyperfine --output=pipe); no shell is started
# between runs (-N). Results: OUTDIR/<task>.md and .json, OUTDIR/memory.txt.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=10
WARMUP=2
OUT=""
MEMORY=0
while getopts "r:w:o:m" opt; do
    case $opt in
        r) RUNS=$OPTARG ;;
        w) WARMUP=$OPTARG ;;
        o) OUT=$OPTARG ;;
        m) MEMORY=1 ;;
        *) sed -n '2,12p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
CLI=${1:-$HERE/../build/src/cli/varemo-cli}
[ -x "$CLI" ] || { echo "varemo-cli not found: $CLI (build it or pass its path)" >&2; exit 2; }
CLI=$(cd "$(dirname "$CLI")" && pwd)/$(basename "$CLI")
CORPUS=${CORPUS:-/tmp/varemo-bench/medium}
GENERATOR=${GENERATOR:-/work/shared/bench/make_corpus.py}
OUT=${OUT:-${TMPDIR:-/tmp}/peers-cli-$(date +%Y%m%d-%H%M%S)}
FD=$(command -v fdfind || command -v fd)
mkdir -p "$OUT"

if [ ! -d "$CORPUS" ]; then
    mkdir -p "$(dirname "$CORPUS")"
    python3 "$GENERATOR" "$CORPUS" --preset medium --summary "$CORPUS.summary.json" > /dev/null
fi

compare() {
    local task=$1
    shift
    hyperfine -N --output=pipe -w "$WARMUP" -r "$RUNS" \
        --export-markdown "$OUT/$task.md" --export-json "$OUT/$task.json" "$@"
}

# Warm the page cache once for everything below.
find "$CORPUS" -type f -exec cat {} + > /dev/null

echo "== names"
compare names \
    -n varemo-cli "$CLI -n '*.txt' $CORPUS" \
    -n fdfind "$FD -j1 -u -g '*.txt' $CORPUS" \
    -n find "find $CORPUS -name '*.txt'" \
    -n find-with-stat "find $CORPUS -name '*.txt' -printf '%h\t%f\t%s\t%TY-%Tm-%Td %TT\n'"

echo "== content"
compare content \
    -n varemo-cli "$CLI -s Demo,Test $CORPUS" \
    -n rg "rg -j1 -uuu -a -F -l -i -e Demo -e Test $CORPUS"

echo "== duplicates"
compare duplicates \
    -n varemo-cli "$CLI --duplicates $CORPUS" \
    -n fdupes "fdupes -r -q $CORPUS" \
    -n jdupes "jdupes -r -q $CORPUS"

{
    echo "rows: names $("$CLI" -n '*.txt' "$CORPUS" | wc -l)," \
         "content $("$CLI" -s Demo,Test "$CORPUS" | wc -l)," \
         "duplicates $("$CLI" --duplicates "$CORPUS" | wc -l)"
} | tee "$OUT/rows.txt"

if [ "$MEMORY" = 1 ]; then
    MILLION=${MILLION:-/tmp/varemo-bench/million}
    [ -d "$MILLION" ] || python3 "$HERE/make-million.py" "$MILLION"
    /usr/bin/time -v "$CLI" "$MILLION" 2> "$OUT/memory.txt" | wc -l > "$OUT/memory-rows.txt"
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$OUT/memory.txt")
    rows=$(cat "$OUT/memory-rows.txt")
    echo "peak RSS ${kb} KiB for ${rows} rows: $((kb * 1024 / rows)) bytes per result" | tee -a "$OUT/memory.txt"
fi
echo "results in $OUT"
