#include "model/CHint.h"
#include "model/CSearchErgebnis.h"
#include "model/ResultRow.h"
#include "model/SortKey.h"

#include <gtest/gtest.h>

namespace {

CHint resultHint(const QString& path)
{
    CHint hint;
    hint.m_bValid = true;
    hint.m_strPath = path;
    hint.m_dtModified = COleDateTime(2026, 12, 6, 17, 4, 9);
    hint.m_nSize = 1234567;
    hint.m_strChecksum = "900150983cd24fb0d6963f7d28e17f72";
    hint.m_strText = "Demo, Test";
    return hint;
}

TEST(ResultRowTest, CellTextsFollowTheColumnOrder)
{
    const ResultRow row = ResultRow::fromHint(resultHint("/data/report.final.txt"));
    EXPECT_EQ(row.CellTexts(), QStringList({"/data/", "report.final", ".txt", "", "Demo, Test",
                                            "06.12.2026 17:04:09", "1.234.567",
                                            "900150983cd24fb0d6963f7d28e17f72"}));
    EXPECT_EQ(row.FullPath(), QString("/data/report.final.txt"));
}

TEST(ResultRowTest, DirectoryRowSaysJa)
{
    CHint hint = resultHint("/data/sub");
    hint.m_bDirectory = true;
    hint.m_nSize = 0;
    const ResultRow row = ResultRow::fromHint(hint);
    EXPECT_EQ(row.CellText(COL_IS_DIRECTORY), QString("Ja"));
    EXPECT_EQ(row.CellText(COL_EXTENSION), QString());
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
        CHint hint = resultHint("/x/y");
        hint.m_dtModified = c.date;
        EXPECT_EQ(ResultRow::fromHint(hint).CellText(COL_MODIFIED), c.text);
    }
}

TEST(ResultRowTest, SizesAbove4GiBKeepAll64Bits)
{
    CHint hint = resultHint("/x/big.iso");
    hint.m_nSize = 5'000'000'000ull;
    const ResultRow row = ResultRow::fromHint(hint);
    EXPECT_EQ(row.m_nSize, 5'000'000'000ll);
    EXPECT_EQ(row.CellText(COL_SIZE), QString("5.000.000.000"));
}

TEST(ResultRowTest, KeepsNativeBytesOnlyWhenTheDisplayPathCannotGiveThemBack)
{
    CHint plain = resultHint("/x/ä.txt");
    plain.m_nativePath = QByteArray("/x/\xc3\xa4.txt");
    EXPECT_TRUE(ResultRow::fromHint(plain).StoredNativePath().isEmpty());
    EXPECT_EQ(ResultRow::fromHint(plain).NativePath(), plain.m_nativePath);

    CHint latin1 = resultHint(QString("/x/") + QChar(0xFFFD) + ".txt");
    latin1.m_nativePath = QByteArray("/x/\xe4.txt");
    EXPECT_EQ(ResultRow::fromHint(latin1).NativePath(), latin1.m_nativePath);
}

TEST(ResultRowTest, EqualFolderSharesTheTextOfTheRowBefore)
{
    const ResultRow first = ResultRow::fromHint(resultHint("/data/a.txt"));
    const ResultRow second = ResultRow::fromHint(resultHint("/data/b.txt"), &first);
    const ResultRow other = ResultRow::fromHint(resultHint("/else/c.TXT"), &first);
    EXPECT_EQ(second.m_strFolder.constData(), first.m_strFolder.constData());
    EXPECT_EQ(other.m_strFolder, QString("/else/"));
    EXPECT_EQ(other.Extension(), QString(".TXT"));
}

// A record's hint carries its folder and name: the row takes no copy of them.
TEST(ResultRowTest, RowOfARecordSharesItsFolderAndName)
{
    CSearchErgebnis record;
    record.m_strFolder = "/data/";
    record.m_strName = "report.final.txt";
    const CHint hint = CHint::fromResult(record);
    EXPECT_EQ(hint.m_strPath, QString("/data/report.final.txt"));
    const ResultRow row = ResultRow::fromHint(hint);
    EXPECT_TRUE(row.m_strFolder.isSharedWith(record.m_strFolder));
    EXPECT_TRUE(row.m_strName.isSharedWith(record.m_strName));
    EXPECT_EQ(row.FileName(), QString("report.final"));
    EXPECT_EQ(row.Extension(), QString(".txt"));
}

TEST(ResultRowTest, NameCutsAtTheLastDotOfTheName)
{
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
        const ResultRow row = ResultRow::fromHint(resultHint(c.path));
        EXPECT_EQ(row.CellText(COL_FILENAME), QString(c.fileName));
        EXPECT_EQ(row.CellText(COL_EXTENSION), QString(c.extension));
        EXPECT_EQ(row.FullPath(), QString(c.path));
    }
}

// Copies share the rarely set texts; changing one leaves the other as it was.
TEST(ResultRowTest, CopiesKeepTheirOwnFoundTextAndChecksum)
{
    ResultRow first = ResultRow::fromHint(resultHint("/x/a.txt"));
    ResultRow copy = first;
    copy.SetFound("other");
    copy.SetChecksum(QString());
    EXPECT_EQ(first.Found(), QString("Demo, Test"));
    EXPECT_EQ(first.Checksum(), QString("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(copy.Found(), QString("other"));
    EXPECT_TRUE(copy.Checksum().isEmpty());
}

}  // namespace
