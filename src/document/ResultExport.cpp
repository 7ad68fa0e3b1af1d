/*
 * Turns result rows and error rows into CSV or JSON bytes. CSV lines are built from byte fields
 * that are quoted only where needed. JSON is written by hand in pieces: first JsonBegin, then
 * AppendJsonRow for each row with first set only on the first one, then JsonEnd, which closes the
 * array according to whether any row was written. Texts go out as UTF-8 and native path bytes as
 * percent-encoded ASCII.
 */
#include "document/ResultExport.h"

#include "document/GroupTexts.h"
#include "framework/StringTable.h"
#include "model/ResultRow.h"
#include "model/SortKey.h"

#include <cstdio>

namespace {

void appendCsvField(QByteArray& out, const QByteArray& field)
{
    // A field with no comma, quote, CR or LF is written bare; any one of them forces quoting of
    // the whole field.
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r')) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // Each quote is doubled inside the quoted field, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvLine(QByteArray& out, const QList<QByteArray>& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCsvField(out, fields[i]);
    }
    // Every line, the last one included, ends in CRLF.
    out += "\r\n";
}

QByteArray percentEncoded(const QByteArray& nativePath)
{
    // Besides the unreserved characters only '/' is kept, so a/b c becomes a/b%20c; an empty path
    // gives an empty field.
    return nativePath.isEmpty() ? QByteArray() : nativePath.toPercentEncoding("/");
}

void appendUnicodeEscape(QByteArray& out, unsigned code)
{
    char escaped[8];
    // Eight bytes hold the backslash, the u, four hex digits and the terminator; the codes passed
    // in are at most 0x9f, so four digits always suffice.
    std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
    out += escaped;
}

// Control characters, C1 (U+0080 to U+009F) and DEL included, go as \u
// escapes: the text stays the same, and no terminal acts on it.
void appendJsonString(QByteArray& out, const QByteArray& utf8)
{
    out += '"';
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // With no byte after this one, next is 0, which lies outside the C1 range tested below.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            appendUnicodeEscape(out, byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            appendUnicodeEscape(out, next);
            ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
}

void appendJsonText(QByteArray& out, const QString& text)
{
    appendJsonString(out, text.toUtf8());
}

void appendJsonBytesOrNull(QByteArray& out, const QByteArray& nativePath)
{
    if (nativePath.isEmpty())
        out += "null";
    else
        appendJsonString(out, percentEncoded(nativePath));
}

// ISO 8601 in local time, as the list's date but sortable; null for a null
// or invalid date.
void appendJsonDate(QByteArray& out, const COleDateTime& date)
{
    COleDateTime::Parts parts {};
    // Years below 0 also give null, so the %04d field never carries a sign.
    if (date.GetStatus() != COleDateTime::valid || !date.GetParts(parts) || parts.year < 0) {
        out += "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d\"", parts.year, parts.month, parts.day,
                  parts.hour, parts.minute, parts.second);
    out += text;
}

// A field's name and its separator: ", \"name\": ".
void appendKey(QByteArray& out, const char* name, bool first = false)
{
    // The first key opens the object with a brace and later keys continue it after a comma; the
    // caller writes the closing brace.
    out += first ? "{\"" : ", \"";
    out += name;
    out += "\": ";
}

void appendJsonErrors(QByteArray& out, const std::vector<ExportedError>& errors)
{
    // Starts with a comma because JsonEnd always writes it after the closed results array.
    out += ",\n  \"fehler\": [";
    for (std::size_t i = 0; i < errors.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        appendKey(out, "pfad", true);
        appendJsonText(out, errors[i].path);
        appendKey(out, "meldung");
        appendJsonText(out, errors[i].message);
        appendKey(out, "pfadBytes");
        appendJsonBytesOrNull(out, errors[i].nativePath);
        out += '}';
    }
    // An empty list closes as [] on the same line.
    out += errors.empty() ? "]" : "\n  ]";
}

}  // namespace

void AppendCsvHeader(QByteArray& out)
{
    QList<QByteArray> titles;
    // Eleven titles: the eight column titles, then the group, the path kind and the path bytes.
    for (const int id :
         {IDS_COL_DIRECTORY, IDS_COL_FILENAME, IDS_COL_EXTENSION, IDS_COL_IS_DIRECTORY, IDS_COL_FOUND, IDS_COL_MODIFIED,
          IDS_COL_SIZE, IDS_COL_CHECKSUM, IDS_COL_GROUP, IDS_EXPORT_PATH_KIND, IDS_EXPORT_PATH_BYTES})
        titles.append(LoadString(id).toUtf8());
    appendCsvLine(out, titles);
}

void AppendCsvRow(QByteArray& out, const ResultRow& row)
{
    QList<QByteArray> fields;
    for (int column = 0; column < COLUMN_COUNT; ++column)
        fields.append(row.CellText(column).toUtf8());
    // After the list's columns the group cell follows as a field of its own. Then come the path
    // kind and the percent-encoded bytes, which are empty when the row has no stored native path.
    fields.append(row.CellText(COL_GROUP).toUtf8());
    fields.append(PathKindText(row).toUtf8());
    fields.append(percentEncoded(row.StoredNativePath()));
    appendCsvLine(out, fields);
}

QByteArray ErrorsCsv(const std::vector<ExportedError>& errors)
{
    QByteArray out;
    appendCsvLine(out, {LoadString(IDS_COL_FILENAME).toUtf8(), LoadString(IDS_EXPORT_MESSAGE).toUtf8(),
                        LoadString(IDS_EXPORT_PATH_BYTES).toUtf8()});
    for (const ExportedError& error : errors)
        appendCsvLine(out, {error.path.toUtf8(), error.message.toUtf8(), percentEncoded(error.nativePath)});
    return out;
}

QByteArray JsonBegin()
{
    // Opens the object and the results array; the first row follows without a comma.
    return "{\n  \"ergebnisse\": [";
}

void AppendJsonRow(QByteArray& out, const ResultRow& row, bool first)
{
    // Each row starts its own line, indented four spaces, and only the first row has no comma
    // before it.
    out += first ? "\n    " : ",\n    ";
    appendKey(out, "verzeichnis", true);
    appendJsonText(out, row.m_strFolder);
    appendKey(out, "dateiname");
    appendJsonText(out, row.FileName().toString());
    appendKey(out, "erweiterung");
    appendJsonText(out, row.Extension().toString());
    appendKey(out, "istVerzeichnis");
    out += row.m_bDirectory ? "true" : "false";
    appendKey(out, "gefundeneSuchstrings");
    appendJsonText(out, row.Found());
    appendKey(out, "aenderungsdatum");
    appendJsonDate(out, row.Modified());
    appendKey(out, "groesse");
    // The size is written as a bare unsigned number, not as a string.
    out += QByteArray::number(static_cast<qulonglong>(row.m_nSize));
    appendKey(out, "pruefsumme");
    appendJsonText(out, row.Checksum());
    appendKey(out, "gruppe");
    // A group of 0 means no group and is written as null.
    out += row.Group() > 0 ? QByteArray::number(row.Group()) : QByteArray("null");
    appendKey(out, "hartVerlinkt");
    out += row.m_bHardLinked ? "true" : "false";
    appendKey(out, "weitererPfad");
    out += row.m_bOtherPath ? "true" : "false";
    appendKey(out, "pfadBytes");
    appendJsonBytesOrNull(out, row.StoredNativePath());
    out += '}';
}

QByteArray JsonEnd(bool anyRow, const std::vector<ExportedError>* errors)
{
    // Without rows the array closes right after its opening bracket; with rows it closes on its
    // own indented line.
    QByteArray out = anyRow ? "\n  ]" : "]";
    if (errors)
        appendJsonErrors(out, *errors);
    out += "\n}\n";
    return out;
}
