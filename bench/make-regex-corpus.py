#!/usr/bin/env python3
"""Writes the corpus the regular-expression comparison searches: 8-bit
(Latin-1), UTF-8 and UTF-16LE (with FF FE) files of generated lines, some
holding order numbers, words, umlauts, tabs and runs of spaces.

Usage: make-regex-corpus.py FOLDER [FILES]"""
import os
import random
import sys

WORDS = ["order", "word", "wordy", "colour", "color", "cat", "cats", "dog", "foo", "bar", "foobar", "Hello",
         "HELLO", "end.", "x", "y", "aab", "queue", "ABC12", "3.14", "id", "RE-12-3"]
UMLAUTS = ["Grüße", "Köln", "säää", "Ärger", "öäü"]


def line(rng):
    parts = [rng.choice(WORDS) for _ in range(rng.randint(0, 9))]
    if rng.random() < 0.05:
        parts.insert(rng.randint(0, len(parts)), "RE-%04d-%05d" % (rng.randint(0, 9999), rng.randint(0, 99999)))
    if rng.random() < 0.1:
        parts.append(rng.choice(UMLAUTS))
    sep = rng.choice([" ", " ", " ", "  ", "\t"])
    return sep.join(parts)


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    folder = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    rng = random.Random(20)
    os.makedirs(folder, exist_ok=True)
    for i in range(files):
        text = "\n".join(line(rng) for _ in range(rng.randint(1, 300))) + rng.choice(["", "\n"])
        kind = i % 3
        name = os.path.join(folder, "f%03d-%s.txt" % (i, ["latin1", "utf8", "utf16"][kind]))
        with open(name, "wb") as out:
            if kind == 0:
                out.write(text.encode("latin-1"))
            elif kind == 1:
                out.write(text.encode("utf-8"))
            else:
                out.write(b"\xff\xfe" + text.encode("utf-16-le"))


main()
