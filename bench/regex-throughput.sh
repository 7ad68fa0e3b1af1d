#!/usr/bin/env bash
# Throughput of the pattern search on cached text, one thread, side by side
# with ripgrep, and the literal search of two builds in paired runs.
#
# Usage: bench/regex-throughput.sh NEW_CLI [OLD_CLI]
#   NEW_CLI  varemo-cli to measure
#   OLD_CLI  an earlier varemo-cli: its literal search is timed against
#            NEW_CLI's in alternating runs (the ratio new/old per pair)
# Writes 8 files of 64 MiB of generated text (one order number at the very
# end of each, so every tool reads every byte) into a temporary folder.
set -euo pipefail

NEW=$1
OLD=${2:-}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 - "$WORK/text" <<'PY'
import os, random, sys
folder = sys.argv[1]
os.makedirs(folder)
rng = random.Random(7)
words = ["order", "invoice", "RE-12", "number", "Kunde", "Straße", "2024", "total", "x", "lorem", "ipsum"]
block = "\n".join(" ".join(rng.choice(words) for _ in range(rng.randint(1, 12))) for _ in range(20000)) + "\n"
data = block.encode("utf-8")
for i in range(8):
    with open(os.path.join(folder, "t%d.txt" % i), "wb") as out:
        written = 0
        while written < 64 << 20:
            out.write(data)
            written += len(data)
        out.write(b"RE-1234-12345\n")
PY
BYTES=$(du -sb "$WORK/text" | cut -f1)
cat "$WORK"/text/* >/dev/null  # into the page cache
PATTERN='RE-\d{4}-\d{5}'
echo "corpus: $BYTES bytes in 8 files"
hyperfine -N -w 2 -r 10 --export-json "$WORK/regex.json" \
    "$NEW -j1 --regex -c -s '$PATTERN' $WORK/text" \
    "rg -j1 -l --no-ignore -a -e '$PATTERN' $WORK/text"
python3 - "$WORK/regex.json" "$BYTES" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
size = int(sys.argv[2])
# The machine is shared: CPU time (user + system) beside the wall time.
for r in runs:
    cpu = r["user"] + r["system"]
    print("%-60s wall median %.3f s (%.2f GB/s), CPU %.3f s (%.2f GB/s)"
          % (r["command"][:60], r["median"], size / r["median"] / 1e9, cpu, size / cpu / 1e9))
print("varemo / rg ratio: wall %.2f, CPU %.2f" % (runs[0]["median"] / runs[1]["median"],
      (runs[0]["user"] + runs[0]["system"]) / (runs[1]["user"] + runs[1]["system"])))
PY
if [ -n "$OLD" ]; then
    # Literal strings, absent (every byte read): alternate old and new, and
    # compare each pair's CPU time (user + system), less disturbed than the
    # wall time on a shared machine.
    python3 - "$OLD" "$NEW" "$WORK/text" <<'PY'
import resource, statistics, subprocess, sys
old, new, folder = sys.argv[1:4]
def cpu(program):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([program, "-j1", "-c", "-s", "RE-1234-99999,Kunden-Nr", folder], stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
pairs = [(cpu(old), cpu(new)) for _ in range(21)]
ratios = sorted(n / o for o, n in pairs)
print("literal new/old CPU ratio over %d pairs: median %.3f (quartiles %.3f, %.3f); median CPU old %.3f s, new %.3f s"
      % (len(pairs), statistics.median(ratios), ratios[5], ratios[15], statistics.median(o for o, _ in pairs),
         statistics.median(n for _, n in pairs)))
PY
fi
