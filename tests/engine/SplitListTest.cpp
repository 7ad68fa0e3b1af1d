/*
 * Pins the two list helpers: GetToken reads the n-th comma-separated field, counting from 1 and
 * keeping blanks. SplitList splits on commas, trims white space and drops empty items, keeping
 * order, case and duplicates.
 */
#include "engine/SplitList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SplitListTest, GetTokenCountsFieldsFromOne)
{
    struct Row
    {
        const char* name;
        QString text;
        int n;
        bool found;
        QString field;
    };
    const std::vector<Row> rows = {
        {"first field", "a,b,c", 1, true, "a"},
        {"middle field", "a,b,c", 2, true, "b"},
        {"last field", "a,b,c", 3, true, "c"},
        {"past the last field", "a,b,c", 4, false, ""},
        {"empty text has one empty field", "", 1, true, ""},
        {"empty text has no second field", "", 2, false, ""},
        {"empty field between commas", "a,,c", 2, true, ""},
        {"trailing comma gives an empty last field", "a,", 2, true, ""},
        {"blanks are kept", " x ,y", 1, true, " x "},
        {"field zero", "a,b", 0, false, ""},
        {"negative field", "a,b", -3, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The stale seed shows that a miss empties the output instead of leaving it as it was.
        QString out = QStringLiteral("stale");
        // Field 0 and negative numbers fail like a number past the last field.
        EXPECT_EQ(GetToken(out, row.text, row.n, u','), row.found);
        EXPECT_EQ(out, row.field);
    }
}

TEST(SplitListTest, SplitListTrimsAndDropsEmptyItems)
{
    struct Row
    {
        const char* name;
        QString text;
        QStringList items;
    };
    // Trimming covers tabs, line breaks, no-break and em spaces, not just ASCII blanks; blanks
    // inside an item stay.
    const std::vector<Row> rows = {
        {"two patterns", "*.txt, *.bat", {"*.txt", "*.bat"}},
        {"blanks and empty fields", " , a,,b , ", {"a", "b"}},
        {"empty text", "", {}},
        {"only commas and blanks", " ,, ,\t, ", {}},
        {"search strings", "Test,Demo", {"Test", "Demo"}},
        {"inner blanks, case and duplicates kept", "a b,A B,a b", {"a b", "A B", "a b"}},
        {"tabs, line breaks and no-break spaces trimmed", "\t x\r\n,\u00a0y\u2003", {"x", "y"}},
        {"no comma", "  single  ", {"single"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitList(row.text), row.items);
    }
}

}  // namespace
