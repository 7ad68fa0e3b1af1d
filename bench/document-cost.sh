#!/usr/bin/env bash
# What the document search costs per document file, and what the option
# costs while it is off.
#
#   bench/document-cost.sh PROGRAM [PROGRAM_BEFORE] [COPIES]
#
# Writes the test corpus (tests/fixtures/make-documents.py) and a tree of
# COPIES (default 200) copies of each good document (PDF, ODT, DOCX, XLSX,
# PPTX, EPUB, gzip) among 10 plain text files per copy in a fresh temporary
# directory, then times with hyperfine (two threads each):
#   PROGRAM -s absent DIR               the content search as always
#   PROGRAM --documents -s absent DIR   the same reading documents' text
#   PROGRAM_BEFORE -s absent DIR        a build without the option, if given
# The cost per document is the difference of the first two means divided by
# the number of documents. The directory is removed at the end.
#
# With CORPUS set to a folder (e.g. the medium benchmark corpus), the tree
# is a hard-linked copy of it instead of the text files, with the COPIES
# sets of documents spread over its first COPIES folders.
set -euo pipefail

program=${1:?usage: document-cost.sh PROGRAM [PROGRAM_BEFORE] [COPIES]}
before=${2:-}
copies=${3:-200}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/varemo-documents.XXXXXX")
trap 'rm -rf "$dir"' EXIT

python3 "$here/../tests/fixtures/make-documents.py" "$dir/corpus" >/dev/null
documents=(text.pdf text.odt letter.docx sheet.xlsx deck.pptx book.epub notes.txt.gz)
if [ -n "${CORPUS:-}" ]; then
    cp -al "$CORPUS" "$dir/tree"
    mapfile -t folders < <(find "$dir/tree" -mindepth 1 -type d | sort | head -n "$copies")
else
    folders=()
    for ((i = 0; i < copies; i++)); do
        folders+=("$dir/tree/$i")
        mkdir -p "$dir/tree/$i"
        for ((t = 0; t < 10; t++)); do
            printf 'Zeile %d von Datei %d in Ordner %d\n' $(seq 1 200) | head -c 8000 > "$dir/tree/$i/text$t.txt"
        done
    done
fi
for folder in "${folders[@]}"; do
    for name in "${documents[@]}"; do cp "$dir/corpus/$name" "$folder/"; done
done
count=$((${#folders[@]} * ${#documents[@]}))
echo "documents: $count, other files: $(($(find "$dir/tree" -type f | wc -l) - count))"

commands=("$program -j 2 -s absent $dir/tree" "$program -j 2 --documents -s absent $dir/tree")
[ -n "$before" ] && commands+=("$before -j 2 -s absent $dir/tree")
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-json "$dir/times.json" "${commands[@]}"
python3 - "$dir/times.json" "$count" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
plain, documents = results[0]["mean"], results[1]["mean"]
print("cost per document: %.2f ms" % ((documents - plain) / int(sys.argv[2]) * 1000))
if len(results) > 2:
    print("option off against the build before: ratio %.3f" % (plain / results[2]["mean"]))
PY
