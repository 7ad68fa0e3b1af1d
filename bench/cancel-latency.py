#!/usr/bin/env python3
"""Time from Ctrl+C (SIGINT) to the end of varemo-cli inside one long file.

    bench/cancel-latency.py PROGRAM...

Makes two sparse 10 GiB files of equal size in a fresh temporary directory
(no disk space used), starts a duplicate search and a content search over
them, sends SIGINT after 3 s (well inside the first file's read) and prints
the time until the program has ended.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

with tempfile.TemporaryDirectory(prefix="varemo-cancel-") as directory:
    for name in ("a.bin", "b.bin"):
        with open(os.path.join(directory, name), "wb") as sparse:
            sparse.truncate(10 << 30)
    for program in sys.argv[1:]:
        for args in (["--duplicates"], ["--strings", "absent"]):
            run = subprocess.Popen([program] + args + [directory], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            time.sleep(3)
            start = time.monotonic()
            run.send_signal(signal.SIGINT)
            run.wait()
            print("%-40s %-18s exit %d, %6.2f s from SIGINT to exit"
                  % (program, " ".join(args), run.returncode, time.monotonic() - start), flush=True)
