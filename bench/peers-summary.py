#!/usr/bin/env python3
"""Summary of a peers-cli.sh run as Markdown tables: varemo-cli's median time over each
peer's median from the same hyperfine run, per corpus; large/medium per task; the physical
floors; the memory figures.

Usage: peers-summary.py OUTDIR          (reads OUTDIR/<corpus>-<task>-<1|N>-<warm|cold>.json)
       peers-summary.py --medians FILE  (one line per command of one hyperfine export)
"""
import csv
import glob
import json
import os
import re
import sys

BUILDS = ("varemo", "before")
TASKS = ("names", "size", "content", "dups", "floors")
TASK_TITLES = {
    "names": "names `*.txt`",
    "size": "names `*.txt` + size ≥ 10K",
    "content": "content `Demo,Test` -i",
    "dups": "duplicates",
}
THREADS = {"1": "one thread", "N": "all cores"}
FLOOR_OF = {"names": "walk+stat", "size": "walk+stat", "content": "read", "dups": "read"}
GROUP = re.compile(r"(?P<corpus>.+)-(?P<task>[a-z]+)-(?P<threads>[1N])-(?P<cache>warm|cold)\.json$")


def medians(path):
    with open(path) as f:
        return {r["command"]: r["median"] for r in json.load(f)["results"]}


def load(outdir):
    """{(corpus, task, threads, cache): {command name: median seconds}}"""
    groups = {}
    for path in glob.glob(os.path.join(outdir, "*.json")):
        m = GROUP.search(os.path.basename(path))
        if m:
            groups[(m["corpus"], m["task"], m["threads"], m["cache"])] = medians(path)
    return groups


def seconds(t):
    return "%.0f ms" % (t * 1000) if t < 1 else "%.2f s" % t


def ratio(a, b):
    return "%.2f" % (a / b) if a is not None and b else "–"


def builds_in(groups):
    return [b for b in BUILDS if any(b in g for g in groups.values())]


def order(key):
    corpus, task, threads, cache = key
    return (task in TASKS and TASKS.index(task), threads, cache != "warm")


def ratio_tables(groups, builds):
    lines = []
    for corpus in sorted({k[0] for k in groups}, key=lambda c: (c != "medium", c)):
        lines += ["", "### %s: varemo-cli / peer (medians of one hyperfine run)" % corpus, ""]
        head = ["task", "threads", "cache"] + builds + ["peer", "peer time"] + \
            ["%s / peer" % b for b in builds]
        if len(builds) == 2:
            head.append("varemo / before")
        lines += ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        for key in sorted((k for k in groups if k[0] == corpus and k[1] != "floors"), key=order):
            _, task, threads, cache = key
            g = groups[key]
            for peer in (c for c in g if c not in BUILDS):
                row = [TASK_TITLES[task], THREADS[threads], cache]
                row += [seconds(g[b]) for b in builds]
                row += [peer, seconds(g[peer])] + [ratio(g[b], g[peer]) for b in builds]
                if len(builds) == 2:
                    row.append(ratio(g["varemo"], g["before"]))
                lines.append("| " + " | ".join(row) + " |")
    return lines


def scaling_table(groups, builds):
    lines = ["", "### Scaling: large / medium (medians)", ""]
    head = ["task", "threads", "cache"] + builds + ["peers"]
    lines += ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for key in sorted((k for k in groups if k[0] == "medium"), key=order):
        _, task, threads, cache = key
        big = groups.get(("large", task, threads, cache))
        if not big:
            continue
        small = groups[key]
        row = [TASK_TITLES.get(task, "floors"), THREADS[threads], cache]
        row += [ratio(big.get(b), small.get(b)) for b in builds]
        row.append(", ".join("%s %s" % (c, ratio(big[c], small[c]))
                             for c in small if c not in BUILDS and c in big))
        lines.append("| " + " | ".join(row) + " |")
    return lines if len(lines) > 5 else []


def floor_table(groups, builds):
    lines = ["", "### Physical floors (one thread, pinned) and the builds' one-thread time over them", ""]
    head = ["corpus", "cache", "walk", "walk+stat", "read"] + \
        ["%s %s / %s" % (b, t, FLOOR_OF[t]) for b in builds for t in ("names", "size", "content", "dups")]
    lines += ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for key in sorted(k for k in groups if k[1] == "floors"):
        corpus, _, _, cache = key
        f = groups[key]
        row = [corpus, cache] + [seconds(f[n]) if n in f else "–" for n in ("walk", "walk+stat", "read")]
        for b in builds:
            for t in ("names", "size", "content", "dups"):
                g = groups.get((corpus, t, "1", cache), {})
                row.append(ratio(g.get(b), f.get(FLOOR_OF[t])))
        lines.append("| " + " | ".join(row) + " |")
    return lines if len(lines) > 5 else []


def memory_table(outdir):
    path = os.path.join(outdir, "memory.tsv")
    if not os.path.exists(path):
        return []
    lines = ["", "### Memory (maximum resident set from /usr/bin/time -v)", "",
             "Base: the same build listing the same tree with `-n '*.zzz'` (nothing kept).", "",
             "| what | corpus | build | threads | max RSS | base | count | bytes each | above base, each |",
             "|---|---|---|---|---|---|---|---|---|"]
    with open(path) as f:
        for what, corpus, build, threads, kib, base, count in csv.reader(f, delimiter="\t"):
            kib, base, count = int(kib), int(base), int(count)
            lines.append("| %s | %s | %s | %s | %s KiB | %s KiB | %s | %d | %d |" % (
                what, corpus, build, threads, format(kib, ","), format(base, ","), format(count, ","),
                kib * 1024 // count, (kib - base) * 1024 // count))
    return lines


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--medians":
        for name, t in medians(sys.argv[2]).items():
            print("  %-10s median %s" % (name, seconds(t)))
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    groups = load(sys.argv[1])
    builds = builds_in(groups)
    lines = ratio_tables(groups, builds) + scaling_table(groups, builds) + \
        floor_table(groups, builds) + memory_table(sys.argv[1])
    print("\n".join(lines))


if __name__ == "__main__":
    main()
