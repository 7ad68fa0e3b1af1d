/*
 * Drives SearchQuery::FromForm with a form copied from the fixture and changed one way per table
 * row. It then checks either the QueryError it fills or the accessors of the query it returns.
 * Refused forms must name the field and the message id, and for a missing directory also the path
 * exactly as typed. Rows that break several fields at once fix the order of the checks. Accepted
 * rows cover start paths that are not plain directories, equal or switched-off bounds, and size
 * bounds reported in bytes, where -1 means no bound; the last test covers list splitting and when
 * statsOnOpen is set.
 */
#include "engine/SearchQuery.h"

#include "framework/StringIds.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class SearchQueryTest : public ::testing::Test
{
protected:
    // Every case starts from a form whose directory is the temporary tree's root, which exists, so
    // a row only passes or fails on what its own change sets.
    SearchQueryTest() { values.m_strDirectory = tree.root(); }

    // path() gives text for the form, while nativePath() and nativeRoot() give the bytes that
    // nativeDirectory() is compared with.
    TempTree tree;
    CFormValues values;
};

TEST_F(SearchQueryTest, InvalidFormNamesTheFieldAndTheMessage)
{
    using Field = QueryError::Field;
    // One refused form: the field and message id expected in QueryError, the argument expected
    // with them (empty unless the directory is missing), and the change that breaks the form.
    struct Case
    {
        std::string name;
        Field field;
        int messageId;
        QString argument;
        std::function<void(CFormValues&)> change;
    };
    // One day apart, so when used as From and To the range is reversed.
    const COleDateTime later(2025, 1, 2, 0, 0, 0);
    const COleDateTime earlier(2025, 1, 1, 0, 0, 0);
    const std::vector<Case> cases = {
        {"missing directory, named as typed", Field::Directory, IDS_DIRECTORY_MISSING, tree.path("nope//"),
         [this](CFormValues& v) { v.m_strDirectory = tree.path("nope//"); }},
        {"dates reversed", Field::DateRange, IDS_DATE_RANGE, QString(),
         [&](CFormValues& v) {
             v.m_bUseDate = true;
             v.m_dateFrom = later;
             v.m_dateTo = earlier;
         }},
        {"10 KByte above 5 Byte", Field::SizeRange, IDS_SIZE_RANGE, QString(),
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "10";
             // Unit 1 scales by 1024, so the lower bound is 10240 bytes against an upper 5 in the
             // base form's unit; the range is compared in bytes, not as typed numbers.
             v.m_nSizeUnitFrom = 1;
             v.m_strSizeTo = "5";
         }},
        {"negative lower size", Field::SizeFrom, IDS_SIZE_NEGATIVE, QString(),
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "-5";
         }},
        {"negative upper size", Field::SizeTo, IDS_SIZE_NEGATIVE, QString(),
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeTo = "-5";
         }},
        {"lower size without unit", Field::SizeFrom, IDS_SIZE_UNIT, QString(),
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "5";
             // -1 means no unit chosen; it is refused here only because a number was typed for
             // this bound.
             v.m_nSizeUnitFrom = -1;
         }},
        {"upper size without unit", Field::SizeTo, IDS_SIZE_UNIT, QString(),
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeTo = "5";
             v.m_nSizeUnitTo = -1;
         }},
        {"2^64 bytes", Field::SizeTo, IDS_SIZE_TOO_LARGE, QString(),
         [](CFormValues& v) {
             v.m_bUseSize = true;
             // 17592186044416 is 2^44, and times 1048576 (2^20) for unit 2 it is 2^64, which no
             // signed 64-bit byte count can hold.
             v.m_strSizeTo = "17592186044416";
             v.m_nSizeUnitTo = 2;
         }},
        {"the directory comes first, then the dates", Field::Directory, IDS_DIRECTORY_MISSING, tree.path("nope"),
         [&](CFormValues& v) {
             v.m_strDirectory = tree.path("nope");
             // Directory, dates and sizes are all broken, yet only the directory error is
             // expected, so the directory is checked first.
             v.m_bUseDate = v.m_bUseSize = true;
             v.m_dateFrom = later;
             v.m_dateTo = earlier;
             // A negative lower size would give IDS_SIZE_NEGATIVE if the size check were reached.
             v.m_strSizeFrom = "-1";
         }},
        {"the dates come before the sizes", Field::DateRange, IDS_DATE_RANGE, QString(),
         [&](CFormValues& v) {
             // The same breakage without the bad directory: now the date error must win over the
             // negative size.
             v.m_bUseDate = v.m_bUseSize = true;
             v.m_dateFrom = later;
             v.m_dateTo = earlier;
             v.m_strSizeFrom = "-1";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row works on its own copy of the fixture form, so one row's change cannot leak into
        // the next.
        CFormValues form = values;
        c.change(form);
        QueryError error;
        // An empty native argument leaves the form's text alone to decide the start directory.
        EXPECT_FALSE(SearchQuery::FromForm(form, {}, error));
        EXPECT_EQ(error.field, c.field);
        EXPECT_EQ(error.messageId, c.messageId);
        EXPECT_EQ(error.argument, c.argument);
    }
}

TEST_F(SearchQueryTest, AcceptedEdges)
{
    // f.txt is a five-byte file, not a directory; a row below still accepts it as the start path.
    tree.file("f.txt", "12345");
    // The link's target does not exist, yet the row below expects FromForm to accept the link as
    // start path.
    tree.symlink("dangling", "nowhere");
    // rawFile writes the directory name as raw bytes, so the row for bytes not valid in the locale
    // has a real directory to reach through its native argument.
    tree.rawFile("d\xe4t/inner.txt");
    tree.file("sub/inner.txt");
    // HOME is set to the tree root, so " ~/sub/ " in a row below must come out as
    // tree.nativePath("sub").
    const ScopedEnvironment home("HOME", tree.nativeRoot());
    // One accepted form: its optional command-line bytes, the native directory the query must
    // report, and the byte bounds expected from sizeFrom() and sizeTo().
    struct Case
    {
        std::string name;
        QByteArray nativeArgument;  // the start directory's bytes from a command line
        QByteArray walked;  // empty: the tree's root
        std::int64_t sizeFrom;
        std::int64_t sizeTo;
        std::function<void(CFormValues&)> change;
    };
    const std::vector<Case> cases = {
        {"trailing slashes", QByteArray(), QByteArray(), -1, -1,
         [this](CFormValues& v) { v.m_strDirectory = tree.root() + "///"; }},
        {"bytes not valid in the locale", tree.nativePath("d\xe4t//"), tree.nativePath("d\xe4t"), -1, -1,
         [](CFormValues& v) { v.m_strDirectory = "lost"; }},
        {"spaces around it and a leading ~ for home", QByteArray(), tree.nativePath("sub"), -1, -1,
         [](CFormValues& v) { v.m_strDirectory = " ~/sub/ \t"; }},
        {"a file as start directory", QByteArray(), tree.nativePath("f.txt"), -1, -1,
         [this](CFormValues& v) { v.m_strDirectory = tree.path("f.txt"); }},
        {"a dangling link as start directory", QByteArray(), tree.nativePath("dangling"), -1, -1,
         [this](CFormValues& v) { v.m_strDirectory = tree.path("dangling"); }},
        {"equal dates", QByteArray(), QByteArray(), -1, -1,
         [](CFormValues& v) {
             v.m_bUseDate = true;
             // From equal to To is accepted, so the date check refuses only a From later than To.
             v.m_dateFrom = v.m_dateTo = COleDateTime(2020, 1, 1, 0, 0, 0);
         }},
        {"reversed dates while the date filter is off", QByteArray(), QByteArray(), -1, -1,
         [](CFormValues& v) {
             // Reversed like the refused case, but m_bUseDate stays off, so the dates are not
             // checked.
             v.m_dateFrom = COleDateTime(2025, 1, 2, 0, 0, 0);
             v.m_dateTo = COleDateTime(2025, 1, 1, 0, 0, 0);
         }},
        {"lower size bound only", QByteArray(), QByteArray(), 5, -1,
         [](CFormValues& v) {
             v.m_bUseSize = true;
             // Only the lower bound is typed: sizeFrom comes back as 5 bytes and sizeTo stays -1.
             v.m_strSizeFrom = "5";
         }},
        {"equal bounds in different units", QByteArray(), QByteArray(), 1024, 1024,
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "1024";
             v.m_strSizeTo = "1";
             // 1024 in bytes and 1 in unit 1 are both 1024 bytes; equal bounds pass, and both
             // accessors report bytes rather than the typed numbers.
             v.m_nSizeUnitTo = 1;
         }},
        {"bad sizes while the size filter is off", QByteArray(), QByteArray(), -1, -1,
         [](CFormValues& v) {
             // Each of these is refused with m_bUseSize on; with it off, both bounds come back as
             // -1.
             v.m_strSizeFrom = "-5";
             v.m_nSizeUnitTo = -1;
             v.m_strSizeTo = "3";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFormValues form = values;
        c.change(form);
        QueryError error;
        // A non-empty native argument decides the start directory over m_strDirectory: the row
        // with bytes not valid in the locale sets the form to "lost" yet expects its own bytes
        // back, with the trailing "//" removed.
        const std::optional<SearchQuery> query = SearchQuery::FromForm(form, c.nativeArgument, error);
        // ASSERT stops the whole test at the first refused row; the streamed message id shows
        // which rule refused it.
        ASSERT_TRUE(query) << "message " << error.messageId;
        // An empty walked stands for the tree's root, as in rows that keep the fixture's
        // directory.
        EXPECT_EQ(query->nativeDirectory(), c.walked.isEmpty() ? tree.nativeRoot() : c.walked);
        EXPECT_EQ(query->sizeFrom(), c.sizeFrom);
        EXPECT_EQ(query->sizeTo(), c.sizeTo);
    }
}

TEST_F(SearchQueryTest, PatternsAndStringsAreListsAndStatsWaitForTheOpenOnlyWhenNothingElseNeedsThem)
{
    // The blanks around items and the empty item between commas must vanish, leaving two patterns
    // in typed order.
    values.m_strFileNames = " *.txt, ,*.log ";
    // The trailing comma adds an empty item, which is dropped as well.
    values.m_strSuchstrings = "Demo,  Test ,";
    QueryError error;
    std::optional<SearchQuery> query = SearchQuery::FromForm(values, {}, error);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->patterns(), QStringList({"*.txt", "*.log"}));
    EXPECT_EQ(query->strings(), QStringList({"Demo", "Test"}));
    // The base form has search strings and none of the date, size or duplicates options, the one
    // shape here where statsOnOpen is expected true.
    EXPECT_TRUE(query->statsOnOpen());

    // Each row changes exactly one of those things on a copy of the base form and expects
    // statsOnOpen false.
    const struct
    {
        const char* name;
        std::function<void(CFormValues&)> change;
    } rows[] = {
        {"no strings", [](CFormValues& v) { v.m_strSuchstrings = " , "; }},
        {"date filter", [](CFormValues& v) { v.m_bUseDate = true; }},
        {"size filter", [](CFormValues& v) { v.m_bUseSize = true; }},
        {"duplicates", [](CFormValues& v) { v.m_bDuplicates = true; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFormValues form = values;
        row.change(form);
        // The same error object is reused across rows; only the returned optional is checked here.
        query = SearchQuery::FromForm(form, {}, error);
        ASSERT_TRUE(query);
        EXPECT_FALSE(query->statsOnOpen());
    }
}

}  // namespace
