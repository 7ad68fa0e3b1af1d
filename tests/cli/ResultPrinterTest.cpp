/*
 * Tests that the command line writes result rows exactly as the window's cell texts would read:
 * escaped cells joined by tabs. The first test fills a ResultRow field by field from a table and
 * compares ResultPrinter::AppendRow with lineOfCellTexts. The second passes CSearchErgebnis
 * records through a ResultPrinter, calling onStarted and then onResults, and reads back what
 * WriteRows wrote. The third checks that EscapeCell and EscapeControls escape differently for
 * terminals than for pipes and files.
 */
#include "CliProcess.h"

#include "cli/CellEscaping.h"
#include "cli/ConsoleFeedback.h"
#include "cli/ResultPrinter.h"
#include "model/CSearchErgebnis.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace {

// The line the window's cell texts give, escaped and joined by tabs.
QByteArray lineOfCellTexts(const ResultRow& row)
{
    // Builds the expected line without ResultPrinter. Each cell text is encoded as UTF-8 and
    // passed to EscapeCell with no mode argument; the cells are then joined by tabs and ended with
    // a newline.
    QList<QByteArray> cells;
    for (const QString& text : row.CellTexts())
        cells << EscapeCell(text.toUtf8());
    return cells.join('\t') + '\n';
}

TEST(ResultPrinterTest, LineHoldsTheCellTextsOfTheRow)
{
    const struct {
        const char* name;
        QString folder;
        QString fileName;
        QString extension;
        bool directory;
        QString found;
        COleDateTime modified;
        std::int64_t size;
        QString checksum;
    } rows[] = {
        {"plain file", "/data/", "report", ".txt", false, "", COleDateTime(2024, 3, 5, 6, 7, 8), 1234567, ""},
        {"directory, size 0", "/data/", "sub", "", true, "", COleDateTime(1999, 12, 31, 23, 59, 59), 0, ""},
        {"escapes in every text", "/a\tb/", "new\nline", ".c\\r", false, "De\rmo, Test",
         COleDateTime(2024, 1, 1, 0, 0, 0), 999, ""},
        {"non-ASCII text", "/Ärger/", "café", ".ö", false, "äbc", COleDateTime(2024, 1, 1, 0, 0, 0), 1000, ""},
        {"null date", "/", "x", "", false, "", COleDateTime(0.0, COleDateTime::null), 12, ""},
        {"invalid date", "/", "y", "", false, "", COleDateTime(0.0, COleDateTime::invalid), 123456, ""},
        {"checksum", "/d/", "twin", ".bin", false, "", COleDateTime(2024, 1, 1, 0, 0, 0), 1000000,
         "0123456789abcdef0123456789abcdef"},
    };
    // Covers a directory of size 0, tabs, line breaks, carriage returns and backslashes in every
    // text, non-ASCII text, null and invalid dates, and a filled checksum.
    for (const auto& c : rows) {
        SCOPED_TRACE(c.name);
        ResultRow row;
        row.m_strFolder = c.folder;
        row.SetName(c.fileName, c.extension);
        row.m_bDirectory = c.directory;
        row.SetFound(c.found);
        row.SetModified(c.modified);
        row.m_nSize = c.size;
        row.SetChecksum(c.checksum);
        // The line already holds other bytes, so the check also proves that AppendRow appends and
        // does not replace.
        QByteArray line = "kept";
        ResultPrinter::AppendRow(line, row);
        EXPECT_EQ(line, "kept" + lineOfCellTexts(row));
    }
}

// Rows of one folder share its text and its cell; a folder with an escape,
// and one that comes back after another, still get their own cell.
TEST(ResultPrinterTest, RowsOfOneFolderShareTheCellButKeepTheirText)
{
    std::FILE* errors = std::tmpfile();
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(errors && out);
    ConsoleFeedback feedback(errors, false);
    ResultPrinter printer(feedback, errors);
    // The walk gives the records of one directory one shared folder text.
    const QString plain = "/a/";
    const QString tab = "/a\tb/";
    const std::pair<QString, QString> entries[] = {
        {plain, "x.txt"}, {plain, "y.TXT"}, {tab, "z.txt"}, {tab, "v"}, {QString("/a/"), "w.txt"}};
    std::vector<CSearchErgebnis> records;
    QByteArray expected;
    for (const auto& [folder, name] : entries) {
        CSearchErgebnis& record = records.emplace_back();
        record.m_strFolder = folder;
        record.m_strName = name;
        record.m_dtModified = COleDateTime(2024, 1, 2, 3, 4, 5);
        expected += lineOfCellTexts(ResultRow::fromRecord(record));
    }
    // The printer gets a start with default arguments before it gets the records.
    printer.onStarted({});
    printer.onResults(records);
    // The written bytes must equal each record's lineOfCellTexts, concatenated in input order.
    ASSERT_TRUE(printer.WriteRows(out));
    EXPECT_EQ(ContentOf(out), expected);
    std::fclose(out);
    std::fclose(errors);
}

// A file name can hold escape sequences; on a terminal they are shown, not
// obeyed. Pipes and files get the documented bytes.
TEST(CellEscapingTest, TerminalSeesControlCharactersEscaped)
{
    const struct {
        const char* name;
        QByteArray text;
        QByteArray cell;
        QByteArray terminalCell;
        QByteArray terminalMessage;
    } rows[] = {
        {"plain", "a b.txt", "a b.txt", "a b.txt", "a b.txt"},
        {"cell escapes", "t\tn\nr\rb\\", "t\\tn\\nr\\rb\\\\", "t\\tn\\nr\\rb\\\\",
         "t\\x09n\\x0ar\\x0db\\"},
        {"title and clear screen", "\x1b]0;owned\x07\x1b[2J", "\x1b]0;owned\x07\x1b[2J",
         "\\x1b]0;owned\\x07\\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"DEL and C1 CSI in UTF-8", "a\x7f\xc2\x9b" "1m", "a\x7f\xc2\x9b" "1m", "a\\x7f\\xc2\\x9b" "1m",
         "a\\x7f\\xc2\\x9b" "1m"},
        {"other UTF-8 stays", "Gr\xc3\xbc\xc2\xa0" "e", "Gr\xc3\xbc\xc2\xa0" "e", "Gr\xc3\xbc\xc2\xa0" "e",
         "Gr\xc3\xbc\xc2\xa0" "e"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // EscapeCell escapes tab, newline, carriage return and backslash in both modes. Only the
        // Terminal mode also writes other control bytes as \xNN, including each byte of the UTF-8
        // form of a C1 control; other UTF-8 sequences stay unchanged.
        EXPECT_EQ(EscapeCell(row.text), row.cell);
        EXPECT_EQ(EscapeCell(row.text, Escaping::Terminal), row.terminalCell);
        // EscapeControls leaves the text as it is for cells. For a terminal it writes tab, newline
        // and carriage return as \xNN as well, but leaves the backslash alone.
        EXPECT_EQ(EscapeControls(row.text, Escaping::Cells), row.text);
        EXPECT_EQ(EscapeControls(row.text, Escaping::Terminal), row.terminalMessage);
    }
}

}  // namespace
