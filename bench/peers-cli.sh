#!/usr/bin/env bash
# peers-cli.sh - varemo-cli side by side with peer tools on the shared corpora.
#
# Usage: peers-cli.sh [-r RUNS] [-R LARGE_RUNS] [-w WARMUP] [-c COLD_RUNS] [-K LARGE_COLD_RUNS]
#                     [-C CORPORA] [-t TASKS] [-b BEFORE_CLI] [-o OUTDIR] [-M] [VAREMO_CLI]
#   VAREMO_CLI  the program to measure (default: build/src/cli/varemo-cli of this checkout)
#   -b          a second build, timed in the same hyperfine runs (for example the commit before)
#   -r / -R     timed runs per command on medium / on large (default 10 / 3; 0: no warm rows),
#               each after -w warm-up runs (default 2)
#   -c / -K     runs per command on medium / on large with the page cache dropped before each
#               (default 2 / 1; 0: no cold rows); COLD_TASKS limits which tasks run cold
#   -C          corpora under CORPUS_DIR (default "medium large")
#   -t          tasks (default "names size content dups floors")
#   -M          leave out the memory figures
# Env: CORPUS_DIR (/tmp/corpora), MILLION (CORPUS_DIR/million), COLD_TASKS (the tasks of -t),
#   VAREMO_HAS_J (1), BEFORE_HAS_J (0): a build without -j N runs the one-thread rows as it is
#   (pinned like every one-thread row).
# A missing corpus is made with the shared generator (GENERATOR, preset = corpus name, its
# default seed). Each row is timed twice: one thread (taskset -c 0, -j 1 / -j1) and all cores;
# then again after `sync; echo 3 > /proc/sys/vm/drop_caches` before every run (needs root).
# Every command's stdout goes through a pipe (--output=pipe); no shell between runs (-N).
# Results: OUTDIR/<corpus>-<task>-<1|N>-<warm|cold>.json and .md, OUTDIR/memory.tsv,
# OUTDIR/rows.txt, OUTDIR/summary.md (ratios of medians, printed at the end).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
COMMAND_LINE="$0 $*"
RUNS=10
LARGE_RUNS=3
WARMUP=2
COLD_RUNS=2
LARGE_COLD_RUNS=1
CORPORA="medium large"
TASKS="names size content dups floors"
BEFORE=""
OUT=""
MEMORY=1
while getopts "r:R:w:c:K:C:t:b:o:M" opt; do
    case $opt in
        r) RUNS=$OPTARG ;;
        R) LARGE_RUNS=$OPTARG ;;
        w) WARMUP=$OPTARG ;;
        c) COLD_RUNS=$OPTARG ;;
        K) LARGE_COLD_RUNS=$OPTARG ;;
        C) CORPORA=$OPTARG ;;
        t) TASKS=$OPTARG ;;
        b) BEFORE=$OPTARG ;;
        o) OUT=$OPTARG ;;
        M) MEMORY=0 ;;
        *) sed -n '2,24p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

absolute() {
    [ -x "$1" ] || { echo "varemo-cli not found: $1 (build it or pass its path)" >&2; exit 2; }
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}
CLI=$(absolute "${1:-$HERE/../build/src/cli/varemo-cli}")
[ -z "$BEFORE" ] || BEFORE=$(absolute "$BEFORE")
CORPUS_DIR=${CORPUS_DIR:-/tmp/corpora}
MILLION=${MILLION:-$CORPUS_DIR/million}
GENERATOR=${GENERATOR:-/work/shared/bench/make_corpus.py}
COLD_TASKS=${COLD_TASKS:-$TASKS}
VAREMO_HAS_J=${VAREMO_HAS_J:-1}
BEFORE_HAS_J=${BEFORE_HAS_J:-0}
OUT=${OUT:-${TMPDIR:-/tmp}/peers-cli-$(date +%Y%m%d-%H%M%S)}
FD=$(command -v fdfind || command -v fd)
PIN="taskset -c 0"
DROP="sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"
mkdir -p "$OUT"

SCAN=${TMPDIR:-/tmp}/varemo-bench-scan
if [ ! -x "$SCAN" ] || [ "$(dirname "$GENERATOR")/scan.c" -nt "$SCAN" ]; then
    cc -O2 -o "$SCAN" "$(dirname "$GENERATOR")/scan.c"
fi

{
    echo "command: $COMMAND_LINE"
    echo "env: CORPUS_DIR=$CORPUS_DIR VAREMO_HAS_J=$VAREMO_HAS_J BEFORE_HAS_J=$BEFORE_HAS_J COLD_TASKS=\"$COLD_TASKS\""
    date -u; uname -r; echo "cores: $(nproc)"; uptime
    echo "varemo: $CLI (-j: $VAREMO_HAS_J)"
    [ -z "$BEFORE" ] || echo "before: $BEFORE (-j: $BEFORE_HAS_J)"
    for t in "$FD" rg find jdupes fdupes hyperfine; do
        printf '%s: ' "$t"; { "$t" --version 2>&1 || true; } | head -1
    done
} > "$OUT/environment.txt"

# varemo_commands THREADS ARGS...: hyperfine -n/command pairs for each build under test
VAREMO=()
varemo_commands() {
    local threads=$1 name bin has_j prefix jarg
    shift
    VAREMO=()
    for name in varemo before; do
        if [ "$name" = varemo ]; then bin=$CLI; has_j=$VAREMO_HAS_J; else bin=$BEFORE; has_j=$BEFORE_HAS_J; fi
        [ -n "$bin" ] || continue
        prefix="" jarg=""
        if [ "$threads" = 1 ]; then
            prefix="$PIN "
            if [ "$has_j" = 1 ]; then jarg="-j 1 "; fi
        fi
        VAREMO+=(-n "$name" "$prefix$bin $jarg$*")
    done
}

# peer_commands TASK THREADS DIR: the peers' -n/command pairs for one row
PEERS=()
peer_commands() {
    local task=$1 threads=$2 d=$3 pin="" j1=""
    if [ "$threads" = 1 ]; then pin="$PIN " j1="-j1 "; fi
    case $task in
        names)
            PEERS=(-n "fdfind" "$pin$FD $j1-u -g '*.txt' $d")
            if [ "$threads" = 1 ]; then PEERS+=(-n "find" "$pin""find $d -name '*.txt'"); fi ;;
        size)
            PEERS=(-n "find" "$pin""find $d -type f -iname '*.txt' -size +10239c -printf '%h\t%f\t%s\t%TY-%Tm-%Td %TT\n'") ;;
        content)
            PEERS=(-n "rg" "$pin""rg $j1-uuu -a -F -l -i -e Demo -e Test $d") ;;
        dups)
            PEERS=(-n "jdupes" "$pin""jdupes -r -q $d")
            # fdupes is not in every set-up; its rows are left out without it.
            if [ "$threads" = 1 ] && command -v fdupes > /dev/null; then
                PEERS+=(-n "fdupes" "$pin""fdupes -r -q $d")
            fi ;;
        floors)
            PEERS=(-n "walk+stat" "$pin""find $d -printf '%s %T@\n'"
                   -n "walk" "$pin""find $d -printf ''"
                   -n "read" "$pin$SCAN read $d") ;;
    esac
}

varemo_args() {  # TASK DIR
    case $1 in
        names) echo "-n '*.txt' $2" ;;
        size) echo "-n '*.txt' --size-from 10K $2" ;;
        content) echo "-s Demo,Test $2" ;;
        dups) echo "--duplicates $2" ;;
    esac
}

runs_for() {  # CORPUS CACHE
    case $1-$2 in
        large-warm) echo "$LARGE_RUNS" ;;
        large-cold) echo "$LARGE_COLD_RUNS" ;;
        *-warm) echo "$RUNS" ;;
        *) echo "$COLD_RUNS" ;;
    esac
}

run_group() {  # CORPUS TASK THREADS CACHE DIR
    local corpus=$1 task=$2 threads=$3 cache=$4 d=$5
    local runs timing
    runs=$(runs_for "$corpus" "$cache")
    timing=(-w "$WARMUP" -r "$runs")
    if [ "$cache" = cold ]; then timing=(-w 0 -r "$runs" --prepare "$DROP"); fi
    VAREMO=()
    [ "$task" = floors ] || varemo_commands "$threads" "$(varemo_args "$task" "$d")"
    peer_commands "$task" "$threads" "$d"
    local base="$OUT/$corpus-$task-$threads-$cache"
    echo "== $corpus $task, $([ "$threads" = 1 ] && echo "one thread" || echo "all cores"), $cache cache, load $(cut -d' ' -f1-3 /proc/loadavg)"
    hyperfine -N --output=pipe --style basic "${timing[@]}" \
        --export-markdown "$base.md" --export-json "$base.json" "${VAREMO[@]}" "${PEERS[@]}" \
        > "$base.log" 2>&1 || { cat "$base.log" >&2; exit 1; }
    python3 "$HERE/peers-summary.py" --medians "$base.json"
}

count_rows() {  # CORPUS DIR: result rows of each build, and whether both builds agree
    local corpus=$1 d=$2 task bin
    for task in names size content dups; do
        [[ " $TASKS " == *" $task "* ]] || continue
        eval "set -- $(varemo_args "$task" "$d")"
        "$CLI" "$@" > "$OUT/rows-$corpus-$task.varemo" 2> /dev/null || true
        line="$corpus $task: $(wc -l < "$OUT/rows-$corpus-$task.varemo") rows"
        if [ -n "$BEFORE" ]; then
            "$BEFORE" "$@" > "$OUT/rows-$corpus-$task.before" 2> /dev/null || true
            if cmp -s "$OUT/rows-$corpus-$task.varemo" "$OUT/rows-$corpus-$task.before"; then
                line+=", same output as before"
            else
                line+=", OUTPUT DIFFERS from before"
            fi
        fi
        echo "$line" | tee -a "$OUT/rows.txt"
    done
}

max_rss_kib() {  # COMMAND...: maximum resident set in KiB, stdout counted into $OUT/.lines
    /usr/bin/time -v "$@" 2> "$OUT/.time" | wc -l > "$OUT/.lines"
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$OUT/.time"
}

# memory_row LABEL COUNT_KIND CORPUS WALKED DIR ARGS...: one line of memory.tsv per build and -j,
# with the peak of the same build listing DIR without keeping anything, to take off as the base
memory_row() {
    local label=$1 kind=$2 corpus=$3 walked=$4 d=$5 name bin has_j jargs kib base count
    shift 5
    for name in varemo before; do
        if [ "$name" = varemo ]; then bin=$CLI; has_j=$VAREMO_HAS_J; else bin=$BEFORE; has_j=$BEFORE_HAS_J; fi
        [ -n "$bin" ] || continue
        for jargs in "" "-j 1"; do
            [ -z "$jargs" ] || [ "$has_j" = 1 ] || continue
            # shellcheck disable=SC2086
            kib=$(max_rss_kib "$bin" $jargs "$@" "$d")
            count=$walked
            if [ "$kind" = results ]; then count=$(cat "$OUT/.lines"); fi
            # shellcheck disable=SC2086
            base=$(max_rss_kib "$bin" $jargs -n '*.zzz' "$d")
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$corpus" "$name" "${jargs:-all cores}" \
                "$kib" "$base" "$count" | tee -a "$OUT/memory.tsv"
        done
    done
}

for corpus in $CORPORA; do
    d=$CORPUS_DIR/$corpus
    if [ ! -d "$d" ]; then
        python3 "$GENERATOR" "$d" --preset "$corpus" --summary "$d.summary.json" > /dev/null
    fi
    echo "== $corpus: warming the page cache"
    "$SCAN" read "$d" > /dev/null
    find "$d" -printf ''
    count_rows "$corpus" "$d"
    for cache in warm cold; do
        [ "$(runs_for "$corpus" "$cache")" -gt 0 ] || continue
        for task in $TASKS; do
            [ "$cache" = warm ] || [[ " $COLD_TASKS " == *" $task "* ]] || continue
            for threads in 1 N; do
                [ "$task" = floors ] && [ "$threads" = N ] && continue
                run_group "$corpus" "$task" "$threads" "$cache" "$d"
            done
        done
    done
    if [ "$MEMORY" = 1 ]; then
        "$SCAN" read "$d" > /dev/null
        # A content or duplicate search keeps a record of every entry passing the name filter
        # ('*', directories are not reported).
        walked=$(find "$d" -mindepth 1 ! -type d | wc -l)
        memory_row "per walked record, content" walked "$corpus" "$walked" "$d" -s Demo,Test
        memory_row "per walked record, duplicates" walked "$corpus" "$walked" "$d" --duplicates
    fi
done

if [ "$MEMORY" = 1 ]; then
    [ -d "$MILLION" ] || python3 "$HERE/make-million.py" "$MILLION"
    memory_row "per result at 1M results" results million 0 "$MILLION"
fi
rm -f "$OUT/.time" "$OUT/.lines"

python3 "$HERE/peers-summary.py" "$OUT" | tee "$OUT/summary.md"
echo "results in $OUT"
