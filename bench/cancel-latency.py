#!/usr/bin/env python3
"""Time from Ctrl+C (SIGINT) to the end of varemo-cli inside one long file.

    bench/cancel-latency.py PROGRAM...

Makes two sparse 10 GiB files of equal size in a fresh temporary directory
(no disk space used), starts a duplicate search and a content search over
them, sends SIGINT after 3 s (well inside the first file's read) and prints
the time until the program has ended. Then the same for a content search
with --documents over one PDF of 12,000 pages (its text takes the document
helper about 6 s), which the cancel must end by stopping the helper.
"""
import importlib.util
import os
import signal
import subprocess
import sys
import tempfile
import time


def write_long_pdf(path):
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")
    spec = importlib.util.spec_from_file_location("documents", os.path.join(fixtures, "make-documents.py"))
    documents = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(documents)
    pages = [["Zeile %d auf Seite %d" % (line, page) for line in range(45)] for page in range(12000)]
    with open(path, "wb") as pdf:
        pdf.write(documents.pdf_bytes(pages))


with tempfile.TemporaryDirectory(prefix="varemo-cancel-") as directory:
    for name in ("a.bin", "b.bin"):
        with open(os.path.join(directory, name), "wb") as sparse:
            sparse.truncate(10 << 30)
    documents = os.path.join(directory, "documents")
    os.mkdir(documents)
    write_long_pdf(os.path.join(documents, "long.pdf"))
    cases = ((["--duplicates"], directory), (["--strings", "absent"], directory),
             (["--documents", "--strings", "absent"], documents))
    for program in sys.argv[1:]:
        for args, folder in cases:
            run = subprocess.Popen([program] + args + [folder], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            time.sleep(3)
            start = time.monotonic()
            run.send_signal(signal.SIGINT)
            run.wait()
            print("%-40s %-30s exit %d, %6.2f s from SIGINT to exit"
                  % (program, " ".join(args), run.returncode, time.monotonic() - start), flush=True)
