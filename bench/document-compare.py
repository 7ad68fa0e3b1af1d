#!/usr/bin/env python3
"""Compares the files varemo-cli --documents finds with what the usual
command-line extractors give, for ten strings (umlauts included).

    bench/document-compare.py VAREMO_CLI

Writes the test corpus (tests/fixtures/make-documents.py) into a temporary
folder, keeps its good documents and, for each string, takes the files
    varemo-cli -c --documents -n '*' -s STRING FOLDER
reports, against the files whose text holds the string (as grep -F would
find it) by
    pdftotext FILE -                      PDF
    unzip -p FILE content.xml styles.xml  OpenDocument
    unzip -p FILE 'word/*.xml' ...        Office Open XML (the text parts)
    unzip -p FILE '*.xhtml'               EPUB
    zcat FILE                             gzip, then as above by content
with the XML's tags removed (a paragraph's end as a line break) and its
entities decoded. Needs poppler-utils and unzip. Prints one line per
string; exit status 1 when any differs.
"""
import gzip
import html
import os
import re
import subprocess
import sys
import tempfile

GOOD = ['text.pdf', 'text.odt', 'table.ods', 'slides.odp', 'letter.docx', 'sheet.xlsx', 'deck.pptx', 'book.epub',
        'notes.txt.gz', 'text.odt.gz', 'text.pdf.gz', 'long.txt.gz']
STRINGS = ['Grüße', 'Düsseldorf', 'Übermaß', 'Ärger', 'Müller', 'Köln', 'Fußnote', 'Folie', 'Kapitel', 'Zeile']
PARTS = {
    'application/vnd.oasis': ['content.xml', 'styles.xml'],
    'word/': ['word/document.xml', 'word/header*.xml', 'word/footer*.xml', 'word/footnotes.xml',
              'word/endnotes.xml'],
    'xl/': ['xl/sharedStrings.xml', 'xl/worksheets/*.xml'],
    'ppt/': ['ppt/slides/*.xml'],
    'application/epub+zip': ['*.xhtml'],
}
PARAGRAPH_END = re.compile(r'</(?:text:p|text:h|w:p|a:p|p|h[1-6]|si|c|table:table-cell)>')


def xml_text(xml):
    return html.unescape(re.sub(r'<[^>]*>', '', PARAGRAPH_END.sub('\n', xml)))


def zip_text(path):
    names = subprocess.run(['unzip', '-Z1', path], capture_output=True, text=True, check=True).stdout
    for marker, parts in PARTS.items():
        probe = subprocess.run(['unzip', '-p', path, 'mimetype'], capture_output=True).stdout.decode()
        if marker in names or probe.startswith(marker):
            data = subprocess.run(['unzip', '-p', path] + parts, capture_output=True).stdout
            return xml_text(data.decode('utf-8'))
    return ''


def reference_text(path, data):
    if data.startswith(b'%PDF'):
        return subprocess.run(['pdftotext', path, '-'], capture_output=True, check=True).stdout.decode('utf-8')
    if data.startswith(b'PK'):
        return zip_text(path)
    if data.startswith(b'\x1f\x8b'):
        inner = gzip.decompress(data)
        with tempfile.NamedTemporaryFile(delete=False) as f:
            f.write(inner)
        try:
            text = reference_text(f.name, inner)
        finally:
            os.unlink(f.name)
        return text
    return data.decode('utf-8', 'replace')


def varemo_found(cli, folder, string):
    out = subprocess.run([cli, '-c', '--documents', '-n', '*', '-s', string, folder],
                         capture_output=True, check=True).stdout.decode('utf-8')
    return sorted(line.split('\t')[1] + line.split('\t')[2] for line in out.splitlines() if line)


def main():
    cli = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([sys.executable, os.path.join(here, '..', 'tests', 'fixtures', 'make-documents.py'), work]
                       + GOOD, check=True)
        texts = {}
        for name in GOOD:
            with open(os.path.join(work, name), 'rb') as f:
                texts[name] = reference_text(os.path.join(work, name), f.read())
        differ = 0
        for string in STRINGS:
            expected = sorted(name for name in GOOD if string in texts[name])
            found = varemo_found(cli, work, string)
            same = found == expected
            differ += not same
            print('%-12s %-4s varemo %s' % (string, 'same' if same else 'DIFF', ' '.join(found)))
            if not same:
                print('             reference %s' % ' '.join(expected))
        print('%d of %d strings give the same files' % (len(STRINGS) - differ, len(STRINGS)))
        return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main())
