/*
 * Checks the CSV and JSON text that the export functions build from result rows and error lists.
 * rowOf gives every row the same date and size, so the expected CSV lines differ only in the cell
 * under test. csvLineOf appends one row to an empty buffer, so each result is exactly one line
 * ending in \r\n. A JSON document is built by JsonBegin, then one AppendJsonRow per row, then
 * JsonEnd. It is checked both as raw text and after parsing with QJsonDocument.
 */
#include "document/ResultExport.h"

#include "model/ResultRow.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

ResultRow rowOf(const QString& folder, const QString& name, const QString& extension)
{
    ResultRow row;
    row.m_strFolder = folder;
    row.SetName(name, extension);
    // The fixed date appears as 06.12.2026 17:04:09 in CSV and as 2026-12-06T17:04:09 in JSON; the
    // size 1234567 appears in CSV with dots between thousands, as 1.234.567.
    row.SetModified(COleDateTime(2026, 12, 6, 17, 4, 9));
    row.m_nSize = 1234567;
    return row;
}

QByteArray csvLineOf(const ResultRow& row)
{
    QByteArray line;
    AppendCsvRow(line, row);
    return line;
}

TEST(ResultExportTest, CsvQuotesOnlyWhatNeedsIt)
{
    QByteArray header;
    AppendCsvHeader(header);
    // Only the last header cell is quoted, because it is the only one that holds a comma.
    EXPECT_EQ(header, "Verzeichnis,Dateiname,Erweiterung,Ist Verzeichnis ?,Gefundene Suchstrings,Änderungsdatum,"
                      "Dateigröße in Bytes,Prüfsumme,Gruppe,Art des Pfads,"
                      "\"Pfad als Bytes (URL-kodiert, nur wenn nicht UTF-8)\"\r\n");
    // A cell is quoted only for a comma, a quote, a line feed or a carriage return, and a quote
    // inside is doubled, so sag "ja" becomes "sag ""ja""". A leading blank or a tab leaves a cell
    // unquoted and unchanged.
    const struct
    {
        const char* name;
        QString fileName;
        QByteArray cell;
    } cases[] = {
        {"plain", "bericht", "bericht"},
        {"comma", "a,b", "\"a,b\""},
        {"quote", "sag \"ja\"", "\"sag \"\"ja\"\"\""},
        {"line feed", "zwei\nzeilen", "\"zwei\nzeilen\""},
        {"carriage return", "cr\rhier", "\"cr\rhier\""},
        {"leading space and tab stay as they are", " a\tb", " a\tb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In a plain row the directory flag, found strings, checksum, group, path kind and path
        // bytes are all empty cells.
        EXPECT_EQ(csvLineOf(rowOf("/d/", c.fileName, ".txt")),
                  "/d/," + c.cell + ",.txt,,,06.12.2026 17:04:09,1.234.567,,,,\r\n");
    }
}

TEST(ResultExportTest, CsvCarriesGroupKindAndTheBytesOfNamesThatAreNotUtf8)
{
    ResultRow linked = rowOf("/d/", "zwilling", ".bin");
    linked.SetGroup(3);
    linked.SetChecksum("0123456789abcdef0123456789abcdef");
    // A hard-linked row fills the checksum and group cells and names its kind harter Link; the
    // bytes cell stays empty because no native path was set.
    linked.m_bHardLinked = true;
    EXPECT_EQ(csvLineOf(linked), "/d/,zwilling,.bin,,,06.12.2026 17:04:09,1.234.567,"
                                 "0123456789abcdef0123456789abcdef,3,harter Link,\r\n");
    ResultRow bound = rowOf("/d/", "zwilling", ".bin");
    bound.SetGroup(3);
    // m_bOtherPath gives the kind gleiche Datei in the same column.
    bound.m_bOtherPath = true;
    EXPECT_TRUE(csvLineOf(bound).endsWith(",3,gleiche Datei,\r\n"));

    ResultRow raw = rowOf(QString::fromUtf8("/caf\xef\xbf\xbd/"), "a,b", ".txt");
    // Once a native path is set, its bytes are percent-encoded in the last cell, the comma
    // included as %2C, while the name cell keeps its ordinary CSV quoting.
    raw.SetNativePath("/caf\xe9/a,b.txt");
    EXPECT_TRUE(csvLineOf(raw).endsWith(",,,/caf%E9/a%2Cb.txt\r\n"));
}

TEST(ResultExportTest, JsonIsTypedAndEscapesWhatATerminalWouldActOn)
{
    ResultRow row = rowOf("/d/", QString::fromUtf8("zeile\n\"x\"\\\x1b[31m\xc2\x9b"), ".txt");
    row.SetGroup(2);
    row.m_nSize = 9007199254740993ull;  // beyond a double's integers
    ResultRow undated = rowOf("/d/", "leer", "");
    undated.SetModified(COleDateTime(0.0, COleDateTime::null));
    undated.m_bDirectory = true;
    undated.SetNativePath("/d/\xff");
    const std::vector<ExportedError> errors = {{"/d/x", "Lesefehler", {}}, {"/d/\xef\xbf\xbd", "weg", "/d/\xfe"}};

    QByteArray json = JsonBegin();
    // The third argument is true for the first row only.
    AppendJsonRow(json, row, true);
    AppendJsonRow(json, undated, false);
    json += JsonEnd(true, &errors);

    EXPECT_TRUE(json.contains(R"("dateiname": "zeile\u000a\"x\"\\\u001b[31m\u009b")"));
    EXPECT_TRUE(json.contains(R"("groesse": 9007199254740993)"));
    QJsonParseError error {};
    const QJsonObject document = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    const QJsonArray results = document["ergebnisse"].toArray();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0]["dateiname"].toString(), row.FileName());
    EXPECT_EQ(results[0]["aenderungsdatum"].toString(), "2026-12-06T17:04:09");
    EXPECT_EQ(results[0]["gruppe"].toInt(), 2);
    // The first row has no native path, so pfadBytes is null; the second row's bytes come out
    // percent-encoded.
    EXPECT_TRUE(results[0]["pfadBytes"].isNull());
    // A null date and a row without a group both give JSON null, not an empty string or zero.
    EXPECT_TRUE(results[1]["aenderungsdatum"].isNull());
    EXPECT_TRUE(results[1]["gruppe"].isNull());
    EXPECT_TRUE(results[1]["istVerzeichnis"].toBool());
    EXPECT_EQ(results[1]["pfadBytes"].toString(), "/d/%FF");
    const QJsonArray fehler = document["fehler"].toArray();
    ASSERT_EQ(fehler.size(), 2);
    EXPECT_EQ(fehler[1]["pfadBytes"].toString(), "/d/%FE");

    // Without an error list the document has no fehler key at all, and an empty result list is
    // still an array.
    QByteArray empty = JsonBegin() + JsonEnd(false);
    EXPECT_EQ(QJsonDocument::fromJson(empty).object()["ergebnisse"].toArray().size(), 0);
    EXPECT_FALSE(QJsonDocument::fromJson(empty).object().contains("fehler"));
}

TEST(ResultExportTest, ErrorCsvHasPathMessageAndBytes)
{
    // A message with a comma is quoted, and an empty third member leaves the bytes cell empty.
    EXPECT_EQ(ErrorsCsv({{"/d/a", "Lesefehler: x, y", {}}, {QString::fromUtf8("/d/\xef\xbf\xbd"), "weg", "/d/\xfe"}}),
              "Dateiname,Fehler / Warnungen,\"Pfad als Bytes (URL-kodiert, nur wenn nicht UTF-8)\"\r\n"
              "/d/a,\"Lesefehler: x, y\",\r\n"
              "/d/\xef\xbf\xbd,weg,/d/%FE\r\n");
}

}  // namespace
