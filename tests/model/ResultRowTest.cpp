/*
 * Checks ResultRow::fromRecord, which turns a search record into a display row, and the per-column
 * cell texts the row then gives. Cases cover column order, directory and date cells, 64-bit sizes,
 * when native path bytes are stored, data shared between a row, its record and copies, and how the
 * name splits at its last dot.
 */
#include "model/CSearchErgebnis.h"
#include "model/ResultRow.h"
#include "model/SortKey.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Splits the path after the last slash into a folder (ending in a slash) and a name. A fixed date,
// size, digest and found text give known cell texts.
CSearchErgebnis resultRecord(const QString& path)
{
    CSearchErgebnis record;
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    record.m_strFolder = path.left(nameStart);
    record.m_strName = path.mid(nameStart);
    record.m_dtModified = COleDateTime(2026, 12, 6, 17, 4, 9);
    record.m_nSize = 1234567;
    const QByteArray digest = QByteArray::fromHex("900150983cd24fb0d6963f7d28e17f72");
    // The 32 hex characters give 16 bytes, copied into m_checksum from its start.
    std::copy(digest.begin(), digest.end(), record.m_checksum.begin());
    record.m_bChecksum = true;
    record.SetFound("Demo, Test");
    return record;
}

TEST(ResultRowTest, CellTextsFollowTheColumnOrder)
{
    const ResultRow row = ResultRow::fromRecord(resultRecord("/data/report.final.txt"));
    // Expected cell order: folder, file name, extension, directory cell (empty for a file), found,
    // date as dd.MM.yyyy HH:mm:ss, size with thousands dots, checksum.
    EXPECT_EQ(row.CellTexts(), QStringList({"/data/", "report.final", ".txt", "", "Demo, Test",
                                            "06.12.2026 17:04:09", "1.234.567",
                                            "900150983cd24fb0d6963f7d28e17f72"}));
    EXPECT_EQ(row.FullPath(), QString("/data/report.final.txt"));
}

TEST(ResultRowTest, DirectoryRowSaysJa)
{
    CSearchErgebnis record = resultRecord("/data/sub");
    record.m_bDirectory = true;
    record.m_nSize = 0;
    const ResultRow row = ResultRow::fromRecord(record);
    EXPECT_EQ(row.CellText(COL_IS_DIRECTORY), QString("Ja"));
    EXPECT_EQ(row.CellText(COL_EXTENSION), QString());
    // A size of 0 still prints "0" rather than an empty cell.
    EXPECT_EQ(row.CellText(COL_SIZE), QString("0"));
}

TEST(ResultRowTest, DateCellOfEachStatus)
{
    struct DateCase
    {
        const char* name;
        COleDateTime date;
        QString text;
    };
    const std::vector<DateCase> cases = {
        {"single digits padded", COleDateTime(2001, 2, 3, 4, 5, 6), "03.02.2001 04:05:06"},
        {"midnight", COleDateTime(2024, 2, 29, 0, 0, 0), "29.02.2024 00:00:00"},
        {"null", COleDateTime(0.0, COleDateTime::null), ""},
        {"invalid", COleDateTime(0.0, COleDateTime::invalid), "Invalid DateTime"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchErgebnis record = resultRecord("/x/y");
        record.m_dtModified = c.date;
        EXPECT_EQ(ResultRow::fromRecord(record).CellText(COL_MODIFIED), c.text);
    }
}

TEST(ResultRowTest, SizesAbove4GiBKeepAll64Bits)
{
    CSearchErgebnis record = resultRecord("/x/big.iso");
    // 5'000'000'000 does not fit in 32 bits, so both the stored size and the cell text must keep
    // every bit.
    record.m_nSize = 5'000'000'000ull;
    const ResultRow row = ResultRow::fromRecord(record);
    EXPECT_EQ(row.m_nSize, 5'000'000'000ull);
    EXPECT_EQ(row.CellText(COL_SIZE), QString("5.000.000.000"));
}

TEST(ResultRowTest, KeepsNativeBytesOnlyWhenTheDisplayPathCannotGiveThemBack)
{
    CSearchErgebnis plain = resultRecord("/x/ä.txt");
    plain.SetNativeBytes("/x/\xc3\xa4.txt");
    // These bytes are the UTF-8 form of the display path, so the row stores nothing, yet
    // NativePath still equals them.
    EXPECT_TRUE(ResultRow::fromRecord(plain).StoredNativePath().isEmpty());
    EXPECT_EQ(ResultRow::fromRecord(plain).NativePath(), plain.NativeBytes());

    // The display path holds U+FFFD, which cannot yield the original byte again, so the row must
    // store the native bytes itself.
    CSearchErgebnis latin1 = resultRecord(QString("/x/") + QChar(0xFFFD) + ".txt");
    latin1.SetNativeBytes("/x/\xe4.txt");
    EXPECT_EQ(ResultRow::fromRecord(latin1).NativePath(), latin1.NativeBytes());
    EXPECT_EQ(ResultRow::fromRecord(latin1).StoredNativePath(), latin1.NativeBytes());
}

// The row takes no copy of its record's folder; its name is packed once, and
// copies of the row (a sort makes one of every row) share it.
TEST(ResultRowTest, RowOfARecordSharesItsFolderAndCopiesShareTheName)
{
    CSearchErgebnis record;
    record.m_strFolder = "/data/";
    record.m_strName = "report.final.txt";
    record.m_identity = {7, 42, 1'700'000'000'000'000'000};
    const ResultRow row = ResultRow::fromRecord(record);
    EXPECT_EQ(row.m_identity, record.m_identity);
    // isSharedWith shows the row uses the record's folder data instead of a copy of its own.
    EXPECT_TRUE(row.m_strFolder.isSharedWith(record.m_strFolder));
    EXPECT_EQ(row.Name(), record.m_strName);
    const ResultRow copy = row;
    // The same data pointer means the copy shares the packed name rather than repacking it.
    EXPECT_EQ(copy.NameView().constData(), row.NameView().constData());
    EXPECT_EQ(row.FileName(), QString("report.final"));
    EXPECT_EQ(row.Extension(), QString(".txt"));
}

TEST(ResultRowTest, NameCutsAtTheLastDotOfTheName)
{
    // The split uses the last dot of the name only. The dot in "/a.b/" is ignored, a leading dot
    // leaves an empty file name, and a trailing dot becomes the extension ".".
    const struct {
        const char* path;
        const char* fileName;
        const char* extension;
    } cases[] = {
        {"/a.b/plain", "plain", ""},
        {"/d/.hidden", "", ".hidden"},
        {"/d/archive.tar.gz", "archive.tar", ".gz"},
        {"/d/trailing.", "trailing", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ResultRow row = ResultRow::fromRecord(resultRecord(c.path));
        EXPECT_EQ(row.CellText(COL_FILENAME), QString(c.fileName));
        EXPECT_EQ(row.CellText(COL_EXTENSION), QString(c.extension));
        EXPECT_EQ(row.FullPath(), QString(c.path));
    }
}

// Copies share the rarely set texts; changing one leaves the other as it was.
TEST(ResultRowTest, CopiesKeepTheirOwnFoundTextAndChecksum)
{
    ResultRow first = ResultRow::fromRecord(resultRecord("/x/a.txt"));
    ResultRow copy = first;
    copy.SetFound("other");
    // After these changes the copy holds its own texts, while the original keeps the shared ones.
    copy.SetChecksum(QString());
    EXPECT_EQ(first.Found(), QString("Demo, Test"));
    EXPECT_EQ(first.Checksum(), QString("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(copy.Found(), QString("other"));
    EXPECT_TRUE(copy.Checksum().isEmpty());
}

}  // namespace
