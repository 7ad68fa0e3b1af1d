/*
 * Checks OnWalkEntry, the per-entry callback of a directory walk. The WalkContext's pUserData
 * points at a CSearchData: OnWalkEntry applies its name, date and size filters, stores matching
 * entries as results, and reports progress through CRunFeedback. The fixture wires a recording
 * feedback and a tick source read from the member now. report() calls OnWalkEntry directly for one
 * name in the root, while walkAll() has WalkDirectory call it for every entry. Status text, file
 * count and a cancel check go out at most once every 500 ticks, and a cancel ends the walk.
 */
#include "engine/OnWalkEntry.h"

#include "engine/CRunFeedback.h"
#include "engine/CSearchData.h"
#include "engine/RecordPath.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <utility>
#include <unistd.h>

namespace {

// Records every feedback call as one line.
class RecordingFeedback : public CRunFeedback
{
public:
    // Every override appends a text line, so a test can compare the exact sequence of feedback
    // calls.
    void SetStatusText(const QString& text) override { calls << "status " + text; }
    void SetFileCount(int n) override { calls << QStringLiteral("count %1").arg(n); }
    void SetProgressStep(int done, int total) override { calls << QStringLiteral("step %1/%2").arg(done).arg(total); }
    void Progress(int value, int mode, int textId) override
    {
        calls << QStringLiteral("progress %1 %2 %3").arg(value).arg(mode).arg(textId);
    }
    // Returns m_bCancel, which a test sets to ask for a cancel, and records the check either way.
    bool CheckCancel() override
    {
        calls << "check";
        return m_bCancel.load();
    }
    void ShowMessage(int stringId, const QString& arg) override
    {
        calls << QStringLiteral("message %1 %2").arg(stringId).arg(arg);
    }

    // Returns the calls so far and clears them, so each step sees only its own calls.
    QStringList takeCalls() { return std::exchange(calls, {}); }

    QStringList calls;
};

class OnWalkEntryTest : public ::testing::Test
{
protected:
    // The tick source reads the fixture's now, so a test moves time just by assigning to it.
    void SetUp() override
    {
        request.m_pMainFrame = &feedback;
        request.m_walkProgress.m_tickSource = [this] { return now; };
        context.pUserData = &request;
    }

    // Reports one entry of the tree's root as the walk would.
    void report(const QByteArray& name, bool directory = false, const QString& shownDirectory = QString())
    {
        // The entry names a file relative to this directory descriptor, which is closed again
        // after the call.
        const int dirFd = ::open(tree.nativeRoot().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        WalkEntry entry;
        entry.dirFd = dirFd;
        entry.nativeName = name.constData();
        entry.bDirectory = directory;
        context.pFindData = &entry;
        // With no directory given, the root plus a trailing slash is shown, and the status texts
        // in the tests expect that form.
        const QString text = shownDirectory.isEmpty() ? tree.root() + '/' : shownDirectory;
        OnWalkEntry(text, QFile::encodeName(text), &context);
        ::close(dirFd);
    }

    QStringList resultNames() const
    {
        QStringList names;
        for (int i = 0; i < request.m_arrResults.GetCount(); ++i)
            names << request.m_arrResults[i]->m_strPath.section('/', -1);
        names.sort();
        return names;
    }

    TempTree tree;
    CSearchData request;
    RecordingFeedback feedback;
    WalkContext context;
    // A 32-bit tick, so the wrap-around step in the status test behaves like the real counter.
    std::uint32_t now = 0;
};

class OnWalkEntryFilterTest : public OnWalkEntryTest
{
protected:
    void SetUp() override
    {
        OnWalkEntryTest::SetUp();
        // Sizes of 99, 100 and 101 bytes sit around a bound of 100. The times fall at the start of
        // the day, at its last second and at the next midnight, and the folder and the link add
        // two more.
        tree.file("small.txt", QByteArray(99, 'x'));
        tree.setTime("small.txt", 2024, 3, 10, 12, 0, 0);
        tree.file("exact.txt", QByteArray(100, 'x'));
        tree.setTime("exact.txt", 2024, 3, 10, 23, 59, 59);
        tree.file("big.log", QByteArray(101, 'x'));
        tree.setTime("big.log", 2024, 3, 11, 0, 0, 0);
        tree.dir("folder");
        tree.setTime("folder", 2024, 3, 10, 0, 0, 0);
        // link.txt points at small.txt and gets its own time, so results can show the link itself
        // rather than its target.
        tree.symlink("link.txt", "small.txt");
        tree.setTime("link.txt", 2024, 3, 9, 8, 0, 0);
    }

    void walkAll()
    {
        // Directories are reported too, so folder can appear in the results.
        context.bIncludeDirectories = true;
        context.pfnCallback = &OnWalkEntry;
        WalkDirectory(tree.nativeRoot(), context);
    }
};

// A size bound of -1 means no bound on that side. With the size filter off, even a 500–600 range
// is ignored. The day row keeps the 00:00 folder and the 23:59:59 file and drops big.log at the
// next midnight and the link from the day before.
TEST_F(OnWalkEntryFilterTest, NameDateAndSizeFilters)
{
    const COleDateTime dayStart(2024, 3, 10, 0, 0, 0);
    const COleDateTime dayEnd(2024, 3, 10, 23, 59, 59);
    const struct {
        const char* name;
        QStringList patterns;
        bool useDate;
        bool useSize;
        std::int64_t sizeFrom;
        std::int64_t sizeTo;
        QStringList expected;
    } rows[] = {
        {"no filter", {}, false, false, -1, -1, {"big.log", "exact.txt", "folder", "link.txt", "small.txt"}},
        {"one pattern", {"*.txt"}, false, false, -1, -1, {"exact.txt", "link.txt", "small.txt"}},
        {"patterns in any case of a-z", {"*.LOG", "F*"}, false, false, -1, -1, {"big.log", "folder"}},
        {"size exactly 100", {}, false, true, 100, 100, {"exact.txt"}},
        {"size at least 100", {}, false, true, 100, -1, {"big.log", "exact.txt"}},
        {"size at most 0: directories list as 0", {}, false, true, -1, 0, {"folder"}},
        {"size off ignores bounds", {"*.log"}, false, false, 500, 600, {"big.log"}},
        {"one whole day, both ends included", {}, true, false, -1, -1, {"exact.txt", "folder", "small.txt"}},
        {"day and size", {"*.txt"}, true, true, 100, -1, {"exact.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh CSearchData for each row keeps results from piling up. Its tick source stays at
        // 0, so no progress interval is ever reached.
        CSearchData fresh;
        fresh.m_arrPatterns = row.patterns;
        fresh.m_bUseDate = row.useDate;
        fresh.m_dateFrom = dayStart;
        fresh.m_dateTo = dayEnd;
        fresh.m_bUseSize = row.useSize;
        fresh.m_nSizeFrom = row.sizeFrom;
        fresh.m_nSizeTo = row.sizeTo;
        fresh.m_walkProgress.m_tickSource = [] { return 0u; };
        context.pUserData = &fresh;
        walkAll();
        QStringList names;
        for (int i = 0; i < fresh.m_arrResults.GetCount(); ++i)
            names << fresh.m_arrResults[i]->m_strPath.section('/', -1);
        names.sort();
        EXPECT_EQ(names, row.expected);
    }
}

// All five entries come back with an empty found text and an empty checksum. Both the display path
// and the native path must equal the entry's real path.
TEST_F(OnWalkEntryFilterTest, ResultCarriesTheEntry)
{
    walkAll();
    ASSERT_EQ(request.m_arrResults.GetCount(), 5);
    for (int i = 0; i < request.m_arrResults.GetCount(); ++i) {
        const CSearchErgebnis& result = *request.m_arrResults[i];
        const QString name = result.m_strPath.section('/', -1);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(result.m_strPath, tree.path(name));
        EXPECT_EQ(NativePathOf(result), QFile::encodeName(tree.path(name)));
        EXPECT_TRUE(result.m_strFound.isEmpty());
        EXPECT_TRUE(result.m_strChecksum.isEmpty());
        if (name == "exact.txt") {
            EXPECT_EQ(result.m_nSize, 100u);
            EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 10, 23, 59, 59));
            EXPECT_FALSE(result.m_bDirectory);
            EXPECT_FALSE(result.m_bSymLink);
        } else if (name == "folder") {
            EXPECT_EQ(result.m_nSize, 0u);
            EXPECT_TRUE(result.m_bDirectory);
        } else if (name == "link.txt") {
            // 9 is the length of the link's target name "small.txt".
            EXPECT_EQ(result.m_nSize, 9u);  // the link itself: "small.txt"
            EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 9, 8, 0, 0));
            EXPECT_TRUE(result.m_bSymLink);
            EXPECT_FALSE(result.m_bDirectory);
        }
    }
}

// With m_bStatOnOpen and no size filter, regular files carry size 0 and an invalid date, while the
// link and the folder still get their own data. With a size filter every entry gets its data and
// only the 100-byte file passes.
TEST_F(OnWalkEntryFilterTest, StatOnOpenSparesOnlyRegularFilesWithoutDateOrSizeFilter)
{
    const struct {
        const char* name;
        bool useSize;
        QStringList expected;
        bool fileStatted;
    } rows[] = {
        {"no filter: files wait for the open", false, {"big.log", "exact.txt", "folder", "link.txt", "small.txt"},
         false},
        {"size filter: every entry is statted", true, {"exact.txt"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSearchData fresh;
        fresh.m_bStatOnOpen = true;
        fresh.m_bUseSize = row.useSize;
        fresh.m_nSizeFrom = fresh.m_nSizeTo = 100;
        fresh.m_walkProgress.m_tickSource = [] { return 0u; };
        context.pUserData = &fresh;
        walkAll();
        QStringList names;
        for (int i = 0; i < fresh.m_arrResults.GetCount(); ++i) {
            const CSearchErgebnis& result = *fresh.m_arrResults[i];
            const QString name = result.m_strPath.section('/', -1);
            names << name;
            if (name == "exact.txt") {
                EXPECT_EQ(result.m_nSize, row.fileStatted ? 100u : 0u);
                EXPECT_EQ(result.m_dtModified.GetStatus() == COleDateTime::valid, row.fileStatted);
            } else if (name == "link.txt") {
                EXPECT_EQ(result.m_nSize, 9u);
                EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 9, 8, 0, 0));
            } else if (name == "folder") {
                EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 10, 0, 0, 0));
            }
        }
        names.sort();
        EXPECT_EQ(names, row.expected);
    }
}

// A name that does not exist is still recorded, with an invalid date and size 0. Under a date
// filter from 1900 to 2100 it is not added again, so the count stays at 1.
TEST_F(OnWalkEntryTest, VanishedEntryHasNoValidDate)
{
    report("gone");
    ASSERT_EQ(request.m_arrResults.GetCount(), 1);
    EXPECT_EQ(request.m_arrResults[0]->m_dtModified.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(request.m_arrResults[0]->m_nSize, 0u);

    request.m_bUseDate = true;
    request.m_dateFrom = COleDateTime(1900, 1, 1, 0, 0, 0);
    request.m_dateTo = COleDateTime(2100, 1, 1, 0, 0, 0);
    report("gone");
    EXPECT_EQ(request.m_arrResults.GetCount(), 1);
}

// Feedback is sent only once 500 ticks have passed since the last send. Status text appears only
// when the directory differs under a to z folding, which is why /A/ at 1000 gets no status but /Ä/
// and then /ä/ do. At the end, 0xf3 - 0xffffff00 wraps to 499 ticks, giving no output, and 0xf4
// reaches 500.
TEST_F(OnWalkEntryTest, StatusAtMostEvery500Milliseconds)
{
    const struct {
        std::uint32_t tick;
        const char* directory;
        QStringList calls;
    } steps[] = {
        {0, "/a/", {}},
        {499, "/a/", {}},
        {500, "/a/", {"status /a/", "count 3", "check"}},
        {700, "/b/", {}},
        {1000, "/A/", {"count 5", "check"}},  // only a-z fold: the same directory
        {1499, "/c/", {}},
        {1500, "/Ä/", {"status /Ä/", "count 7", "check"}},
        {2000, "/ä/", {"status /ä/", "count 8", "check"}},
        {0xffffff00u, "/ä/", {"count 9", "check"}},
        {0x000000f3u, "/ä/", {}},  // 499 across the wrap
        {0x000000f4u, "/d/", {"status /d/", "count 11", "check"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tick);
        now = step.tick;
        report("entry", false, QString::fromUtf8(step.directory));
        EXPECT_EQ(feedback.takeCalls(), step.calls);
    }
}

// Entries rejected by the pattern still count, so the feedback shows count 3 with no results.
TEST_F(OnWalkEntryTest, CountsReportedEntriesNotResults)
{
    request.m_arrPatterns = QStringList{"*.nothing"};
    report("a");
    report("b");
    now = 500;
    report("c");
    EXPECT_EQ(feedback.takeCalls(), (QStringList{"status " + tree.root() + '/', "count 3", "check"}));
    EXPECT_EQ(request.m_arrResults.GetCount(), 0);

    // Reset clears the entry count, the last tick and the last directory, so the next report at
    // 500 again sends status with count 1.
    request.m_walkProgress.Reset();
    EXPECT_EQ(request.m_walkProgress.m_nEntries, 0);
    EXPECT_EQ(request.m_walkProgress.m_nLastTick, 0u);
    EXPECT_TRUE(request.m_walkProgress.m_strLastDirectory.isEmpty());
    now = 500;
    report("d");
    EXPECT_EQ(feedback.takeCalls(), (QStringList{"status " + tree.root() + '/', "count 1", "check"}));
}

TEST_F(OnWalkEntryTest, CancelStopsTheWalkAfterTheCheckingEntry)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        tree.file(name, "x");
    // Each reading adds 250 ticks, so the second entry reaches 500 and runs the first cancel
    // check.
    request.m_walkProgress.m_tickSource = [this] { return now += 250; };
    feedback.m_bCancel = true;
    context.pfnCallback = &OnWalkEntry;
    WalkDirectory(tree.nativeRoot(), context);
    EXPECT_TRUE(context.bCancel);
    // The first check comes with the second entry (500 ms); it stays in the set.
    EXPECT_EQ(request.m_arrResults.GetCount(), 2);
}

}  // namespace
