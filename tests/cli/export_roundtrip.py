#!/usr/bin/env python3
"""The export read back by Python's csv and json modules gives the rows of the
list: varemo-cli's tab-separated rows, whose cells are the list's texts.

    export_roundtrip.py VAREMO_CLI

Searches a fresh tree whose names hold a comma, a quote, a line break, a tab,
a backslash and bytes that are not UTF-8 (duplicates, so that groups and a hard
link take part), and compares the three formats row by row. Exits 1 on the
first difference, naming it.
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

NAMES = [b'plain.txt', b'kom,ma.txt', b'sag "ja".txt', b'zwei\nzeilen.txt', b'tab\there.txt',
         b'back\\slash.txt', b'caf\xe9 \xff.txt', b'\xc3\xa4rger.txt']


def run(cli, root, *options):
    done = subprocess.run([cli, '--duplicates', *options, root], capture_output=True, check=True)
    return done.stdout


def tsv_rows(output):
    """The cells of each line, unescaped, as bytes."""
    rows = []
    for line in output.split(b'\n')[:-1]:
        cells = []
        for cell in line.split(b'\t'):
            out, i = bytearray(), 0
            while i < len(cell):
                if cell[i:i + 1] == b'\\':
                    out += {b't': b'\t', b'n': b'\n', b'r': b'\r', b'\\': b'\\'}[cell[i + 1:i + 2]]
                    i += 2
                else:
                    out += cell[i:i + 1]
                    i += 1
            cells.append(bytes(out))
        rows.append(cells)
    return rows


def path_bytes(text_parts, encoded):
    """The native path: the percent-encoded field where there is one, else the text."""
    return urllib.parse.unquote_to_bytes(encoded) if encoded else ''.join(text_parts).encode()


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as top:
        root = os.path.join(top.encode(), b'baum')
        os.makedirs(root)
        for name in NAMES:
            with open(os.path.join(root, name), 'wb') as f:
                f.write(b'gleicher Inhalt\n')
        os.link(os.path.join(root, b'plain.txt'), os.path.join(root, b'zweiter name.txt'))
        for empty in (b'leer1', b'leer2'):
            open(os.path.join(root, empty), 'wb').close()

        tsv = tsv_rows(run(cli, root))
        records = list(csv.reader(io.StringIO(run(cli, root, '--format', 'csv').decode('utf-8'), newline='')))
        header, rows = records[0], records[1:]
        results = json.loads(run(cli, root, '--format', 'json'))['ergebnisse']
        if len(rows) != len(results):
            fail('%d CSV rows, %d JSON rows' % (len(rows), len(results)))
        # The tab-separated rows leave out other paths of a file listed before.
        first_paths = [i for i, j in enumerate(results) if not j['weitererPfad']]
        if len(tsv) != len(first_paths):
            fail('%d TSV rows, %d first paths' % (len(tsv), len(first_paths)))
        if len(header) != 11 or header[8] != 'Gruppe':
            fail('header %r' % header)

        found = set()
        for cells, index in zip(tsv, first_paths):
            row, obj = rows[index], results[index]
            native = b''.join(cells[0:3])
            if path_bytes(row[0:3], row[10]) != native:
                fail('CSV path %r is not %r' % (row[0:3], native))
            if path_bytes([obj['verzeichnis'], obj['dateiname'], obj['erweiterung']], obj['pfadBytes']) != native:
                fail('JSON path of %r' % native)
            if [c.decode() for c in cells[3:]] != row[3:8]:
                fail('CSV cells %r are not %r' % (row[3:8], cells[3:]))
            date = obj['aenderungsdatum']
            shown = '%s.%s.%s %s' % (date[8:10], date[5:7], date[0:4], date[11:]) if date else ''
            size = '{:,}'.format(obj['groesse']).replace(',', '.')
            if [shown, size, obj['pruefsumme']] != [c.decode() for c in cells[5:8]]:
                fail('JSON values of %r' % native)
            if str(obj['gruppe']) != row[8]:
                fail('groups of %r differ' % native)
            found.add(os.path.basename(native))
        # The hard-linked file is listed by whichever name the walk met first.
        missing = set(NAMES) - found - {b'plain.txt'}
        if missing or not found & {b'plain.txt', b'zweiter name.txt'}:
            fail('not exported: %r' % missing)
        if sum(r[9] == 'harter Link' for r in rows) != 2:
            fail('the hard link is not marked on both names')
    print('ok: %d rows in three formats' % len(rows))


if __name__ == '__main__':
    main()
