#!/usr/bin/env python3
"""Creates a tree for the deep-walk measurements. Usage:
  make-deep.py DIR LEVELS NAME_LENGTH          a chain of LEVELS nested directories
  make-deep.py --flat DIR LEVELS NAME_LENGTH   LEVELS directories side by side
Directory names are NAME_LENGTH characters long; one file "deepest.txt" sits in
the last directory made. Paths beyond PATH_MAX are made relative to their
parent. Remove the tree with rm -rf."""
import os
import sys

args = sys.argv[1:]
flat = args[:1] == ["--flat"]
if flat:
    args = args[1:]
if len(args) != 3:
    sys.exit(__doc__)
root, levels, length = args[0], int(args[1]), int(args[2])
os.makedirs(root, exist_ok=True)
top = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
fd = top
for level in range(levels):
    name = ("%06d" % level).ljust(length, "d")
    os.mkdir(name, dir_fd=top if flat else fd)
    child = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=top if flat else fd)
    if fd != top:
        os.close(fd)
    fd = child
os.close(os.open("deepest.txt", os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=fd))
if fd != top:
    os.close(fd)
os.close(top)
