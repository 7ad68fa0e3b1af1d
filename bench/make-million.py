#!/usr/bin/env python3
"""Creates DIR with 1000 directories of 1000 empty files each (1,000,000 files),
for measuring the memory a run needs per result. Usage: make-million.py DIR"""
import os
import sys

root = sys.argv[1]
os.makedirs(root, exist_ok=True)
for d in range(1000):
    directory = os.path.join(root, "dir%04d" % d)
    os.makedirs(directory, exist_ok=True)
    for f in range(1000):
        os.close(os.open(os.path.join(directory, "file%04d.txt" % f), os.O_CREAT | os.O_WRONLY, 0o644))
