#include "model/CHint.h"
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
    EXPECT_TRUE(ResultRow::fromHint(plain).m_nativePath.isEmpty());
    EXPECT_EQ(ResultRow::fromHint(plain).NativePath(), plain.m_nativePath);

    CHint latin1 = resultHint(QString("/x/") + QChar(0xFFFD) + ".txt");
    latin1.m_nativePath = QByteArray("/x/\xe4.txt");
    EXPECT_EQ(ResultRow::fromHint(latin1).NativePath(), latin1.m_nativePath);
}

TEST(ResultRowTest, EqualFolderAndExtensionShareTheTextOfTheRowBefore)
{
    const ResultRow first = ResultRow::fromHint(resultHint("/data/a.txt"));
    const ResultRow second = ResultRow::fromHint(resultHint("/data/b.txt"), &first);
    const ResultRow other = ResultRow::fromHint(resultHint("/else/c.TXT"), &first);
    EXPECT_EQ(second.m_strFolder.constData(), first.m_strFolder.constData());
    EXPECT_EQ(second.m_strExtension.constData(), first.m_strExtension.constData());
    EXPECT_EQ(other.m_strFolder, QString("/else/"));
    EXPECT_EQ(other.m_strExtension, QString(".TXT"));
}

}  // namespace
