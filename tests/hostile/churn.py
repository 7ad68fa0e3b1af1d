#!/usr/bin/env python3
"""Hostile churn: varemo-cli searches a tree that changes under its feet.

Builds a tree of FILES files (default 50,000), then runs ROUNDS rounds
(default 10). In each round a background writer keeps changing the tree
while varemo-cli runs one content search and one duplicate search:
files are deleted and restored, truncated, grown, and swapped (by rename, so
atomically) for directories, symbolic links (to /etc/passwd, /dev/zero and
other files) and FIFOs; a few files are appended to without pause, like logs.

Every file's content is at every moment a prefix of one of a few known byte
streams, so each pair the duplicate search reports can be checked: its
checksum must be the MD5 of the first <size> bytes of one of those streams.
A digest of bytes that were not read (a file truncated or grown after the
walk, a link's target, a device) cannot pass. The content search looks for a
text that only /etc/passwd holds: finding it means a link was followed.

Deletion phase, after both searches of a round: a fresh writer also swaps
some leaf directories for links to a bait tree outside the searched one
that holds files of the same names. varemo-churn-remove (built with the
tests) searches the tree (every other round with a search string, so the
identities come from the walk and from the content phase's open), waits a
moment and then removes every row it found, shuffled, through the removal
the window's delete uses, while the writer goes on. An inventory checks that
nothing was removed that the search had not found: every file (device,
inode) that existed at the start or that the writer created, less those
still there and those the writer itself removed or replaced, must be one the
remover reports as removed; and the bait tree must be untouched.

Checks per search: exit code 0 (124 = hang under `timeout`, >= 128 or a
sanitizer report = crash), no such row or pair. The last round runs the
AddressSanitizer build when one is given.

Usage (rerunnable; the tree is made in a fresh temporary directory and
removed at the end):

    tests/hostile/churn.py BUILD_DIR [ASAN_BUILD_DIR]
        [--files N] [--rounds N] [--timeout SECONDS] [--keep]

BUILD_DIR/src/cli/varemo-cli and BUILD_DIR/tests/varemo-churn-remove are
the programs. Build the sanitizer ones with `scripts/test.sh --only asan`, or
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVAREMO_BUILD_TESTS=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build build-asan -j2 --target varemo-cli varemo-churn-remove
Exit status 0 when every round passed, 1 otherwise.
"""

import argparse
import collections
import errno
import hashlib
import multiprocessing
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile
import time

CLASSES = 16
SIZES = [0, 1, 13, 100, 4095, 4096, 4097, 10000, 70000]
SECRET = "root:x:0:"  # in /etc/passwd, never in our streams
LOGS = 8
SWAPPED_DIRECTORIES = 20  # leaf directories the deletion phase swaps for links
DELETE_PAUSE_MS = 1000  # between the remover's search and its removals
# Set in the deletion phase's writer: every file it creates and removes.
JOURNAL = None


def stream(klass, length):
    """The first length bytes of stream klass."""
    unit = ("c%02d-%s|" % (klass, "abcdefghij"[: klass % 10 + 1])).encode()
    return (unit * (length // len(unit) + 1))[:length]


def make_tree(root, files, seed):
    rng = random.Random(seed)
    layout = []
    per_dir = 100
    for i in range(files):
        directory = os.path.join(root, "d%03d" % (i // per_dir // 20), "e%02d" % (i // per_dir % 20))
        if i % per_dir == 0:
            os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, "f%05d.txt" % i)
        klass = rng.randrange(CLASSES)
        with open(path, "wb") as handle:
            handle.write(stream(klass, rng.choice(SIZES)))
        layout.append((path, klass))
    return layout


def file_key(path):
    """(device, inode) of a path that is no directory, else None."""
    try:
        info = os.lstat(path)
    except OSError:
        return None
    return None if stat.S_ISDIR(info.st_mode) else (info.st_dev, info.st_ino)


def journal(event, key):
    if JOURNAL is not None and key is not None:
        JOURNAL.write("%s %d %d\n" % (event, key[0], key[1]))


def swap_in(path, make):
    """Replaces path atomically by what make creates at a temporary name."""
    temp = path + ".swap"
    remove(temp)
    make(temp)
    journal("C", file_key(temp))
    replaced = file_key(path)
    os.rename(temp, path)
    journal("D", replaced)


def remove(path):
    try:
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            key = file_key(path)
            os.unlink(path)
            journal("D", key)
    except OSError:
        pass


def restore(path, klass, length):
    def make(temp):
        with open(temp, "wb") as handle:
            handle.write(stream(klass, length))

    if os.path.isdir(path) and not os.path.islink(path):
        remove(path)
    swap_in(path, make)


def current_length(path):
    try:
        info = os.lstat(path)
    except OSError:
        return None
    return info.st_size if stat.S_ISREG(info.st_mode) else None


def churn_once(rng, layout):
    path, klass = rng.choice(layout)
    churn_path(rng, layout, path, klass)


def churn_path(rng, layout, path, klass):
    operation = rng.randrange(9)
    try:
        length = current_length(path)
        if operation == 0:
            remove(path)
        elif operation == 1 and length is not None:
            os.truncate(path, rng.randrange(length + 1))
        elif operation == 2 and length is not None:
            with open(path, "ab") as handle:
                handle.write(stream(klass, length + rng.randrange(1, 5000))[length:])
        elif operation == 3:
            swap_in(path, os.mkdir)
        elif operation == 4:
            target = rng.choice(["/etc/passwd", "/dev/zero", rng.choice(layout)[0]])
            swap_in(path, lambda temp: os.symlink(target, temp))
        elif operation == 5:
            swap_in(path, os.mkfifo)
        else:
            restore(path, klass, rng.choice(SIZES))
    except OSError:
        pass  # the tree is ours to break; a lost race is fine


def writer(layout, seed, stop_file):
    rng = random.Random(seed)
    logs = layout[:LOGS]
    while not os.path.exists(stop_file):
        for _ in range(50):
            churn_once(rng, layout)
        for path, klass in logs:
            length = current_length(path)
            if length is not None and length < 50_000_000:
                try:
                    with open(path, "ab") as handle:
                        handle.write(stream(klass, length + 65536)[length:])
                except OSError:
                    pass


def settle(layout, seed):
    """Puts every path back to a regular file, so rounds start alike."""
    rng = random.Random(seed)
    for path, klass in layout:
        if current_length(path) is None:
            restore(path, klass, rng.choice(SIZES))


def bait_of(directory, root, bait):
    return os.path.join(bait, os.path.relpath(directory, root))


def make_bait(root, bait, layout):
    """Chooses the leaf directories to swap and mirrors each (same names) in
    the bait tree; returns them."""
    leaves = sorted({os.path.dirname(path) for path, _ in layout})
    chosen = leaves[1 : 1 + SWAPPED_DIRECTORIES]  # the first holds the logs
    for path, klass in layout:
        directory = os.path.dirname(path)
        if directory in chosen:
            target = os.path.join(bait_of(directory, root, bait), os.path.basename(path))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as handle:
                handle.write(stream(klass, 100))
    return chosen


def toggle_swap(directory, root, bait, swapped):
    """Swaps a leaf directory for a link to its bait, or back."""
    try:
        if directory not in swapped:
            os.rename(directory, directory + ".orig")
            swapped.add(directory)
            os.symlink(bait_of(directory, root, bait), directory)
            journal("C", file_key(directory))
        else:
            if os.path.islink(directory):
                key = file_key(directory)
                os.unlink(directory)
                journal("D", key)
            os.rename(directory + ".orig", directory)
            swapped.discard(directory)
    except OSError:
        pass


def deletion_writer(layout, seed, stop_file, journal_path, root, bait, swaps):
    """The writer of the deletion phase: swaps leaf directories for links
    too, and notes every file it creates and removes."""
    global JOURNAL
    rng = random.Random(seed)
    swapped = set()
    with open(journal_path, "w") as JOURNAL:
        while not os.path.exists(stop_file):
            for _ in range(50):
                if rng.randrange(25) == 0:
                    toggle_swap(rng.choice(swaps), root, bait, swapped)
                    continue
                path, klass = rng.choice(layout)
                # Through a swapped directory the writer would change the bait.
                if os.path.dirname(path) not in swapped:
                    churn_path(rng, layout, path, klass)
        for directory in list(swapped):
            toggle_swap(directory, root, bait, swapped)


def inventory(roots):
    """Counts of (device, inode) of everything but directories below roots."""
    found = collections.Counter()
    for top in roots:
        for directory, subdirectories, names in os.walk(top):
            for name in names + subdirectories:
                key = file_key(os.path.join(directory, name))
                if key is not None:
                    found[key] += 1
    return found


def parse_size(cell):
    return int(cell.replace(".", ""))


class Check:
    def __init__(self):
        self.failures = []
        self.known = {}

    def valid_digest(self, size, checksum):
        if size == 0:
            return checksum == ""
        if size not in self.known:
            self.known[size] = {hashlib.md5(stream(k, size)).hexdigest() for k in range(CLASSES)}
        return checksum in self.known[size]

    def outcome(self, label, run):
        if run.returncode == 124:
            self.failures.append("%s: hang (timeout)" % label)
        elif run.returncode != 0:
            self.failures.append("%s: exit %d" % (label, run.returncode))
        if b"ERROR: AddressSanitizer" in run.stderr or b"runtime error:" in run.stderr:
            self.failures.append("%s: sanitizer report\n%s" % (label, run.stderr.decode(errors="replace")[-4000:]))

    def content(self, label, run):
        self.outcome(label, run)
        for line in run.stdout.decode(errors="replace").splitlines():
            cells = line.split("\t")
            if len(cells) == 8 and SECRET in cells[4]:
                self.failures.append("%s: followed a link: %s" % (label, line))

    def duplicates(self, label, run):
        self.outcome(label, run)
        groups = {}
        for line in run.stdout.decode(errors="replace").splitlines():
            cells = line.split("\t")
            if len(cells) != 8:
                self.failures.append("%s: malformed row %r" % (label, line))
                continue
            size, checksum = parse_size(cells[6]), cells[7]
            if not self.valid_digest(size, checksum):
                self.failures.append("%s: pair on bytes not read: %s" % (label, line))
            groups.setdefault((size, checksum), []).append(line)
        lonely = [rows[0] for rows in groups.values() if len(rows) < 2]
        for line in lonely:
            self.failures.append("%s: row without a partner: %s" % (label, line))
        return len(groups)

    def deletion(self, label, run, before, journal_path, after):
        """The remover's outcomes; fails on a file removed that the search
        had not found (by the inventory) and on an unexpected error."""
        self.outcome(label, run)
        outcomes = collections.Counter()
        claimed = collections.Counter()
        for line in run.stdout.decode(errors="replace").splitlines():
            cells = line.split("\t")
            if len(cells) != 5:
                self.failures.append("%s: malformed line %r" % (label, line))
                continue
            outcome, error, key = cells[0], int(cells[1]), (int(cells[2]), int(cells[3]))
            if outcome == "removed":
                claimed[key] += 1
            elif outcome == "failed":
                outcome = "failed " + errno.errorcode.get(error, str(error))
                if error not in (errno.ENOENT, errno.EISDIR):
                    self.failures.append("%s: unexpected error: %s" % (label, line))
            outcomes[outcome] += 1
        created, destroyed = before.copy(), collections.Counter()
        with open(journal_path) as events:
            for event in events:
                kind, device, inode = event.split()
                (created if kind == "C" else destroyed)[(int(device), int(inode))] += 1
        for key, count in created.items():
            if count - after[key] - destroyed[key] > claimed[key]:
                self.failures.append("%s: removed a file it had not found: device %d inode %d (%d made, %d left, "
                                     "%d removed by the writer, %d by the remover)"
                                     % (label, *key, count, after[key], destroyed[key], claimed[key]))
        return outcomes


def sanitizer_env():
    return dict(os.environ, LC_ALL="C.UTF-8",
                ASAN_OPTIONS="detect_leaks=0:abort_on_error=1",
                UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")


def stop_writer(churner, stop_file, check, label):
    open(stop_file, "w").close()
    churner.join(60)
    if churner.is_alive():
        churner.kill()
        check.failures.append("%s: the writer did not stop" % label)
    remove(stop_file)


def search(program, arguments, timeout, env):
    return subprocess.run(["timeout", "-k", "5", str(timeout), program] + arguments,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)


def run_round(number, program, root, layout, check, timeout):
    stop_file = os.path.join(os.path.dirname(root), "stop-%d" % number)
    remove(stop_file)
    churner = multiprocessing.Process(target=writer, args=(layout, number, stop_file))
    churner.start()
    env = sanitizer_env()
    try:
        time.sleep(0.5)
        began = time.monotonic()
        content = search(program, ["--strings", SECRET + ",c03-abcd", root], timeout, env)
        content_time = time.monotonic() - began
        check.content("round %d content" % number, content)
        began = time.monotonic()
        duplicates = search(program, ["--duplicates", root], timeout, env)
        duplicate_time = time.monotonic() - began
        groups = check.duplicates("round %d duplicates" % number, duplicates)
    finally:
        stop_writer(churner, stop_file, check, "round %d" % number)
    print("round %2d %-6s content %5.1f s, %5d rows, %4d errors; duplicates %5.1f s, %5d rows in %3d groups, %4d errors"
          % (number, "asan" if "asan" in program else "", content_time, content.stdout.count(b"\n"),
             content.stderr.count(b"\n"), duplicate_time, duplicates.stdout.count(b"\n"), groups,
             duplicates.stderr.count(b"\n")), flush=True)


def restore_swaps(swaps):
    """Puts back swapped directories a stopped writer left behind."""
    for directory in swaps:
        if os.path.isdir(directory + ".orig"):
            if os.path.islink(directory):
                os.unlink(directory)
            os.rename(directory + ".orig", directory)


def run_deletion(number, remover, root, swaps, layout, check, timeout):
    base = os.path.dirname(root)
    bait_root = os.path.join(base, "bait")
    label = "round %d deletion" % number
    stop_file = os.path.join(base, "stop-deletion-%d" % number)
    journal_path = os.path.join(base, "journal-%d" % number)
    remove(stop_file)
    before, bait_before = inventory([root]), inventory([bait_root])
    churner = multiprocessing.Process(target=deletion_writer,
                                      args=(layout, 1000 + number, stop_file, journal_path, root, bait_root, swaps))
    churner.start()
    arguments = ["--pause-ms", str(DELETE_PAUSE_MS), "--seed", str(number)]
    if number % 2 == 0:
        arguments += ["--strings", "-a"]  # in every stream of 5 bytes and more
    try:
        time.sleep(0.5)
        began = time.monotonic()
        run = search(remover, arguments + [root], timeout, sanitizer_env())
        took = time.monotonic() - began
    finally:
        stop_writer(churner, stop_file, check, label)
        restore_swaps(swaps)
    outcomes = check.deletion(label, run, before, journal_path, inventory([root]))
    if inventory([bait_root]) != bait_before:
        check.failures.append("%s: a removal went through a swapped directory into the bait" % label)
    for directory, subdirectories, names in os.walk(root):
        for name in names + subdirectories:
            if ".varemo-" in name:
                check.failures.append("%s: left beside its file: %s" % (label, os.path.join(directory, name)))
    print("round %2d %-6s deletion %5.1f s%s: %s"
          % (number, "asan" if "asan" in remover else "", took, " (with a search string)" if number % 2 == 0 else "",
             ", ".join("%d %s" % (count, name) for name, count in sorted(outcomes.items()))), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("asan_build", nargs="?")
    parser.add_argument("--files", type=int, default=50000)
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--keep", action="store_true", help="keep the tree")
    options = parser.parse_args()
    builds = list(filter(None, [options.build, options.asan_build]))
    for build in builds:
        for binary in ("src/cli/varemo-cli", "tests/varemo-churn-remove"):
            if not os.access(os.path.join(build, binary), os.X_OK):
                sys.exit("no program at %s" % os.path.join(build, binary))

    base = tempfile.mkdtemp(prefix="varemo-churn-")
    root = os.path.join(base, "tree")
    check = Check()
    try:
        layout = make_tree(root, options.files, 1)
        swaps = make_bait(root, os.path.join(base, "bait"), layout)
        print("tree of %d files in %s" % (len(layout), root), flush=True)
        for number in range(1, options.rounds + 1):
            settle(layout, number)
            build = builds[-1] if number == options.rounds else builds[0]
            run_round(number, os.path.join(build, "src/cli/varemo-cli"), root, layout, check, options.timeout)
            remover = os.path.join(build, "tests/varemo-churn-remove")
            run_deletion(number, remover, root, swaps, layout, check, options.timeout)
    finally:
        if not options.keep:
            shutil.rmtree(base, ignore_errors=True)
    for failure in check.failures[:50]:
        print("FAIL", failure)
    print("%d failures" % len(check.failures))
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
