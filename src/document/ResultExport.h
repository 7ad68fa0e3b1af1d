#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class ResultRow;

// The result list and the error list as files for other programs: CSV
// (RFC 4180: commas, CRLF, fields with a comma, quote or line break in
// quotes, quotes doubled; UTF-8 without a byte order mark) or JSON (UTF-8).
// The window's export and varemo-cli's --format write through these.
//
// Texts are the list's own. A path whose bytes are not valid UTF-8 shows
// there with replacement characters; its exact bytes come along in one
// more field, percent-encoded (RFC 3986: every byte but A-Z a-z 0-9 - . _ ~
// and '/' as %XX), and that field is empty (JSON: null) for every other
// path, so the bytes are always the field decoded, else the text encoded.

// A row of the error list.
struct ExportedError
{
    QString path;
    QString message;
    QByteArray nativePath;  // empty when the bytes are those of path encoded
};

// CSV of the results: the list's eight columns as it shows them, then the
// group, the kind of path (hard link, same file) and the path bytes.
void AppendCsvHeader(QByteArray& out);
void AppendCsvRow(QByteArray& out, const ResultRow& row);
// CSV of the error list: path, message, path bytes.
QByteArray ErrorsCsv(const std::vector<ExportedError>& errors);

// JSON: {"ergebnisse": [...]} and, when errors is given, "fehler": [...].
// A result is an object of typed fields (size a number, the date ISO 8601
// in local time or null, flags true or false); written in pieces so that
// large lists need not be held twice.
QByteArray JsonBegin();
void AppendJsonRow(QByteArray& out, const ResultRow& row, bool first);
// anyRow: whether AppendJsonRow wrote a row.
QByteArray JsonEnd(bool anyRow, const std::vector<ExportedError>* errors = nullptr);
