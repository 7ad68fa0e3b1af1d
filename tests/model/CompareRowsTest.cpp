/*
 * Checks CompareRows, which orders two rows by a list of sort keys ended by SORT_END; each key
 * names a column and a factor of 1 or -1. It also checks SortRows, which sorts a vector by such a
 * list. Each column rule runs once ascending and once descending, and the descending sign must be
 * the negation. Further cases cover multi-key lists, stability, and agreement with
 * std::stable_sort over the same comparison.
 */
#include "model/CompareRows.h"
#include "model/ResultRow.h"
#include "model/SortKey.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a row from a folder, a name and an optional extension, which SetName takes as two
// separate parts.
ResultRow row(const QString& folder, const QString& name, const QString& ext = QString())
{
    ResultRow r;
    r.m_strFolder = folder;
    r.SetName(name, ext);
    return r;
}

int sign(int value)
{
    // Reduces a result to -1, 0 or 1, because CompareRows promises only a sign. For example, -7
    // gives 0 - 1 = -1.
    return (value > 0) - (value < 0);
}

struct CompareCase
{
    const char* name;
    ResultRow a;
    ResultRow b;
    int column;
    int expected;  // sign of CompareRows(a, b) ascending
};

std::vector<CompareCase> columnCases()
{
    ResultRow small = row("/", "s");
    // 5'000'000'000 exceeds 4'294'967'295, so the size comparison must use all 64 bits to put 2 GB
    // first.
    small.m_nSize = 2'000'000'000;
    ResultRow big = row("/", "b");
    big.m_nSize = 5'000'000'000;
    ResultRow early = row("/", "e");
    early.SetModified(COleDateTime(2020, 1, 1, 0, 0, 0));
    ResultRow late = row("/", "l");
    late.SetModified(COleDateTime(2021, 1, 1, 0, 0, 0));
    ResultRow noDate = row("/", "n");
    // Null and invalid dates are expected to compare equal to any date.
    noDate.SetModified(COleDateTime(0.0, COleDateTime::null));
    ResultRow badDate = row("/", "i");
    badDate.SetModified(COleDateTime(0.0, COleDateTime::invalid));
    ResultRow dir = row("/", "d");
    dir.m_bDirectory = true;
    ResultRow foundUpper = row("/", "f");
    foundUpper.SetFound("Demo");
    ResultRow foundLower = row("/", "f");
    foundLower.SetFound("demo");
    ResultRow sumUpper = row("/", "c");
    sumUpper.SetChecksum("ABC");
    ResultRow sumLower = row("/", "c");
    sumLower.SetChecksum("abc");
    // Names fold only ASCII case, so "Ä" sorts after "z" and "ä" after "Ä". "_" before "A" holds
    // only if letters compare in lower case: '_' (0x5F) lies above 'A' (0x41) but below 'a'
    // (0x61). Found text keeps case, with 'D' (0x44) before 'd' (0x64). An unknown column such as
    // 42 decides nothing.
    return {
        {"b equals B", row("/", "b"), row("/", "B"), COL_FILENAME, 0},
        {"umlaut after z", row("/", QString::fromUtf8("Ä")), row("/", "z"), COL_FILENAME, 1},
        {"umlauts do not fold", row("/", QString::fromUtf8("ä")), row("/", QString::fromUtf8("Ä")), COL_FILENAME, 1},
        {"prefix first", row("/", "abc"), row("/", "ABCD"), COL_FILENAME, -1},
        {"underscore after upper letters fold", row("/", "_"), row("/", "A"), COL_FILENAME, -1},
        {"folder folds", row("/Data/", "x"), row("/data/", "y"), COL_DIRECTORY, 0},
        {"extension folds", row("/", "x", ".TXT"), row("/", "y", ".txt"), COL_EXTENSION, 0},
        {"extension empty first", row("/", "x"), row("/", "y", ".a"), COL_EXTENSION, -1},
        {"directory flag", dir, row("/", "f"), COL_IS_DIRECTORY, 1},
        {"found is case-sensitive", foundUpper, foundLower, COL_FOUND, -1},
        {"checksum folds", sumUpper, sumLower, COL_CHECKSUM, 0},
        {"2 GB before 5 GB", small, big, COL_SIZE, -1},
        {"later date", late, early, COL_MODIFIED, 1},
        {"null date equals any", noDate, early, COL_MODIFIED, 0},
        {"invalid date equals any", late, badDate, COL_MODIFIED, 0},
        {"unknown column", row("/", "a"), row("/", "b"), 42, 0},
    };
}

TEST(CompareRowsTest, EachColumnByItsRule)
{
    for (const CompareCase& c : columnCases()) {
        SCOPED_TRACE(c.name);
        // Both key lists end with SORT_END; the descending one differs only by factor -1.
        const SortKey ascending[] = {{c.column, 1}, {SORT_END, 0}};
        const SortKey descending[] = {{c.column, -1}, {SORT_END, 0}};
        EXPECT_EQ(sign(CompareRows(c.a, c.b, ascending)), c.expected);
        EXPECT_EQ(sign(CompareRows(c.a, c.b, descending)), -c.expected);
    }
}

TEST(CompareRowsTest, KeyListsOfTheSortDialog)
{
    ResultRow a = row("/same/", "zeta");
    ResultRow b = row("/SAME/", "alpha");
    a.SetModified(COleDateTime(0.0, COleDateTime::null));
    b.SetModified(COleDateTime(2020, 1, 1, 0, 0, 0));

    const SortKey onlyEnd[] = {{SORT_END, 0}};
    const SortKey dateThenName[] = {{COL_MODIFIED, 1}, {COL_FILENAME, 1}, {SORT_END, 0}};
    const SortKey folderTwice[] = {{COL_DIRECTORY, 1}, {COL_DIRECTORY, -1}, {COL_FILENAME, -1}, {SORT_END, 0}};
    // With SORT_END as the only key, nothing decides, so the rows compare equal.
    EXPECT_EQ(CompareRows(a, b, onlyEnd), 0);
    // The null date ties with b's date, so the filename key decides: "zeta" after "alpha" gives a
    // positive result.
    EXPECT_GT(CompareRows(a, b, dateThenName), 0);
    // "/same/" and "/SAME/" fold equal under both folder keys, so the descending filename key
    // decides and "zeta" comes first.
    EXPECT_LT(CompareRows(a, b, folderTwice), 0);
}

TEST(CompareRowsTest, SortRowsIsStable)
{
    std::vector<ResultRow> rows = {row("/b/", "1"), row("/a/", "2"), row("/B/", "3"), row("/A/", "4"), row("/a/", "5")};
    const SortKey byFolder[] = {{COL_DIRECTORY, 1}, {SORT_END, 0}};
    SortRows(rows, byFolder);
    QStringList names;
    for (const ResultRow& r : rows)
        names.append(r.FileName().toString());
    // "/a/" and "/A/" fold equal, so rows 2, 4 and 5 keep their input order, followed by 1 and 3.
    EXPECT_EQ(names, QStringList({"2", "4", "5", "1", "3"}));
}

TEST(CompareRowsTest, SortRowsAgreesWithThePlainComparison)
{
    std::vector<ResultRow> rows;
    const char* folders[] = {"/b/", "/A/", "/a/", "/ab/", "/B/", "/a"};
    const char* names[] = {"x", "X", "y", "", "Ä", "z"};
    for (int i = 0; i < 36; ++i) {
        // Name indices step by 5 mod 6, mixing names across folders. The extension is the row's
        // number, so Extension() identifies each row.
        ResultRow r = row(folders[i % 6], QString::fromUtf8(names[(i * 5) % 6]), QString::number(i));
        r.m_nSize = i % 4;
        r.SetChecksum(i % 3 ? "abc" : "ABD");
        r.SetFound(i % 2 ? "Demo" : "demo");
        rows.push_back(r);
    }
    const std::vector<std::vector<SortKey>> keyLists = {
        {{COL_DIRECTORY, 1}, {COL_FILENAME, 1}, {COL_EXTENSION, 1}, {SORT_END, 0}},
        {{COL_CHECKSUM, 1}, {COL_SIZE, 1}, {COL_FILENAME, 1}, {SORT_END, 0}},
        {{COL_DIRECTORY, -1}, {COL_SIZE, -1}, {SORT_END, 0}},
        {{COL_FOUND, -1}, {SORT_END, 0}},
        {{COL_SIZE, 1}, {COL_FILENAME, -1}, {SORT_END, 0}},
    };
    for (const std::vector<SortKey>& keys : keyLists) {
        // Traces column times factor so the failing key list can be told apart.
        SCOPED_TRACE(keys.front().column * keys.front().factor);
        std::vector<ResultRow> expected = rows;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const ResultRow& a, const ResultRow& b) { return CompareRows(a, b, keys.data()) < 0; });
        std::vector<ResultRow> sorted = rows;
        SortRows(sorted, keys.data());
        // Extensions are unique per row, so any difference in placement from stable_sort shows
        // here.
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(sorted[i].Extension(), expected[i].Extension()) << i;
    }
}

}  // namespace
