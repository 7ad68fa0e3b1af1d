/*
 * Checks the result array's two-step removal. MarkForRemoval flags records without moving any
 * index, and RemoveMarked then drops every flagged record in one pass while the rest keep their
 * order. Helpers build arrays of numbered records and read back their paths. Further tests cover a
 * new record's defaults, and removal and growth when the records span several blocks of
 * BLOCK_SIZE.
 */
#include "model/CSearchErgebnisArray.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Reads Path() of each record in index order. Records made by filled carry only a name, so each
// path comes out as that record's number.
QStringList paths(const CSearchErgebnisArray& results)
{
    QStringList list;
    for (int i = 0; i < results.GetCount(); ++i)
        list << results[i].Path();
    return list;
}

// Returns a heap array that the caller owns; the tests wrap it in unique_ptr. Record i is named
// "i", so later checks can tell which original positions survived.
CSearchErgebnisArray* filled(int count)
{
    auto* results = new CSearchErgebnisArray;
    for (int i = 0; i < count; ++i)
        results->Add().m_strName = QString::number(i);
    return results;
}

TEST(CSearchErgebnisArrayTest, MarkedRecordsGoInOnePassAndTheRestKeepsItsOrder)
{
    const struct {
        const char* name;
        std::vector<int> marked;
        QStringList expected;
    } rows[] = {
        {"nothing marked", {}, {"0", "1", "2", "3", "4"}},
        {"first and last", {0, 4}, {"1", "2", "3"}},
        {"every other, marked from the end", {4, 2, 0}, {"1", "3"}},
        {"all", {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh array of five records, so marks from one row never carry into the
        // next.
        std::unique_ptr<CSearchErgebnisArray> results(filled(5));
        for (int index : row.marked)
            results->MarkForRemoval(index);
        // Marking moves no index.
        EXPECT_EQ(results->GetCount(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(results->GetAt(i).Path(), QString::number(i));
            // The count is 1 exactly when the index is listed, since no row lists an index twice.
            // So each record must report marked only if it was listed.
            EXPECT_EQ(results->isMarkedForRemoval(i), std::count(row.marked.begin(), row.marked.end(), i) == 1);
        }
        results->RemoveMarked();
        EXPECT_EQ(paths(*results), row.expected);
        // No survivor may keep its mark; otherwise a later RemoveMarked would drop it too.
        for (int i = 0; i < results->GetCount(); ++i)
            EXPECT_FALSE(results->isMarkedForRemoval(i));
    }
}

TEST(CSearchErgebnisArrayTest, NewRecordsCarryTheDefaults)
{
    CSearchErgebnisArray results;
    EXPECT_EQ(results.GetCount(), 0);
    // RemoveMarked on an empty array must leave it empty and usable.
    results.RemoveMarked();
    CSearchErgebnis& record = results.Add();
    EXPECT_TRUE(record.Path().isEmpty());
    EXPECT_TRUE(record.ChecksumText().isEmpty());
    EXPECT_EQ(record.m_nSize, 0u);
    EXPECT_FALSE(record.m_bDuplicate);
    // A new record's modified date has status valid, not null.
    EXPECT_EQ(record.m_dtModified.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(results.GetCount(), 1);
}

// Records sit in blocks: removal has to move records across block borders
// and give back the blocks left empty, and a reference stays put while the
// set grows.
TEST(CSearchErgebnisArrayTest, RemovalAcrossBlocksKeepsOrderAndGrowthMovesNoRecord)
{
    constexpr int block = CSearchErgebnisArray::BLOCK_SIZE;
    std::unique_ptr<CSearchErgebnisArray> results(filled(2 * block + 3));
    // The address is taken before the set grows by a whole block. Equality afterwards shows that
    // growth adds blocks instead of relocating records.
    const CSearchErgebnis* first = &results->GetAt(0);
    for (int i = 0; i < block; ++i)
        results->Add().m_strName = QString::number(2 * block + 3 + i);
    EXPECT_EQ(&results->GetAt(0), first);

    const int count = results->GetCount();
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        // Marks every record with i % 3 == 1, plus the run from block - 2 to 2 * block. That run
        // is the last two records of the first block, all of the second block and the first record
        // of the third, so the second block ends up empty and later records must move across block
        // borders.
        if (i % 3 == 1 || (i >= block - 2 && i < 2 * block + 1))
            results->MarkForRemoval(i);
        else
            expected << QString::number(i);
    }
    results->RemoveMarked();
    EXPECT_EQ(paths(*results), expected);

    // The set goes on from the right place after a removal.
    results->Add().m_strName = "last";
    EXPECT_EQ(results->GetCount(), expected.size() + 1);
    EXPECT_EQ(results->GetAt(results->GetCount() - 1).Path(), QString("last"));
    // The record added after a removal lands right after the last survivor and starts with size 0,
    // not with values from a record that sat there before.
    EXPECT_EQ(results->GetAt(results->GetCount() - 1).m_nSize, 0u);
}

} // namespace
