#!/usr/bin/env bash
# Compares varemo-cli --regex with ripgrep on a generated corpus of 8-bit,
# UTF-8 and UTF-16LE files: for each pattern, in both cases, the files and
# line numbers of `varemo-cli --lines` must equal those of
# `rg -n --no-ignore -a -e PATTERN`, and `--context 2` the lines of
# `rg -n -C 2`. Prints one row per pattern and exits 1 on a difference.
#
# Usage: bench/regex-vs-rg.sh [VAREMO_CLI]   (ripgrep must be installed)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLI=${1:-$ROOT/build/src/cli/varemo-cli}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CORPUS=$WORK/corpus
python3 "$ROOT/bench/make-regex-corpus.py" "$CORPUS" 30

PATTERNS=(
    'RE-\d{4}-\d{5}' 'a{1,3}b' '^foo' 'bar$' '\bword\b' 'colou?r' '[A-Z]{3}\d+' '(cat|dog)s?$' 'ä+'
    '\d+\.\d+' 'x.*y' '^$' 'hello' 'end\.$' '\s{2,}' '[^\x00-\x7F]' 'Köln|Ärger' '\t' '[aeiou]{3}'
    '^(foo|bar)( |$)'
)

# "path line" for every shown line, sorted; "--" separators dropped.
positions() {
    LC_ALL=C sed -E -n 's/^(.*\.txt)[:-]([0-9]+)[:-].*/\1 \2/p' | LC_ALL=C sort
}

status=0
printf '| pattern | case | lines | with context 2 | same |\n|---|---|---|---|---|\n'
for pattern in "${PATTERNS[@]}"; do
    for fold in sensitive folded; do
        ours=(-j1 --regex --utf16 -s "$pattern")
        theirs=(-n --no-ignore -a -e "$pattern")
        if [ "$fold" = sensitive ]; then ours+=(-c); else theirs+=(-i); fi
        "$CLI" "${ours[@]}" --lines "$CORPUS" | positions >"$WORK/ours"
        rg "${theirs[@]}" "$CORPUS" | positions >"$WORK/theirs" || true
        "$CLI" "${ours[@]}" --context 2 "$CORPUS" | positions >"$WORK/ours-c"
        rg -C 2 "${theirs[@]}" "$CORPUS" | positions >"$WORK/theirs-c" || true
        same=yes
        if ! cmp -s "$WORK/ours" "$WORK/theirs" || ! cmp -s "$WORK/ours-c" "$WORK/theirs-c"; then
            same=NO
            status=1
            diff "$WORK/ours" "$WORK/theirs" | head -5 >&2 || true
            diff "$WORK/ours-c" "$WORK/theirs-c" | head -5 >&2 || true
        fi
        printf '| `%s` | %s | %d | %d | %s |\n' "$pattern" "$fold" "$(wc -l <"$WORK/ours")" \
            "$(wc -l <"$WORK/ours-c")" "$same"
    done
done
exit $status
