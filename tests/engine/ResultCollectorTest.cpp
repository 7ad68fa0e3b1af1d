/*
 * Tests ResultCollector, the walk callback that filters entries by name, date and size, stats
 * them, and turns them into result records or error rows. It also reports status at most every 500
 * ticks and heeds a stop token. The fixture builds a query from CFormValues over a temporary tree.
 * Either report hands a collector one root entry at a time, with a clock the test sets through
 * now, or walkAll runs the real WalkDirectory with a collector and sink of its own. Announcements
 * land in RecordingSink objects whose call lines the tests compare.
 */
#include "engine/ResultCollector.h"

#include "RecordingSink.h"
#include "engine/RecordPath.h"
#include "engine/SearchQuery.h"
#include "engine/WalkDirectory.h"
#include "model/CSearchErgebnisArray.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stop_token>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The query of the form's values; the test fails when they do not pass.
std::optional<SearchQuery> queryOf(const CFormValues& values)
{
    QueryError error;
    // No native base directory is given. The expectation prints the refused form's message id, but
    // callers must still check the optional.
    std::optional<SearchQuery> query = SearchQuery::FromForm(values, {}, error);
    EXPECT_TRUE(query) << "message " << error.messageId;
    return query;
}

class ResultCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root must be set before remake, because the query is built from these values.
        values.m_strDirectory = tree.root();
        remake();
    }

    // A fresh query of the values and a fresh collector, as every run makes them.
    void remake()
    {
        // The old collector is destroyed before the query it was made with is replaced.
        collector.reset();
        query = queryOf(values);
        ASSERT_TRUE(query);
        // The clock lambda reads the fixture's now at each call, so a test moves time by assigning
        // now between reports.
        collector = std::make_unique<ResultCollector>(*query, results, sink, std::stop_token(), [this] { return now; });
    }

    // Reports one entry of the tree's root as the walk would.
    WalkAction report(const QByteArray& name, bool directory = false, const QByteArray& shownDirectory = {})
    {
        // The descriptor is opened for each report and closed after OnWalkEntry returns, so the
        // entry's dirFd is valid only during that call.
        const int dirFd = ::open(tree.nativeRoot().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        WalkEntry entry;
        entry.dirFd = dirFd;
        entry.nativeName = name.constData();
        entry.bDirectory = directory;
        // By default the shown directory is the root with a trailing slash, which is the directory
        // the status lines then print.
        const QByteArray shown = shownDirectory.isEmpty() ? tree.nativeRoot() + '/' : shownDirectory;
        WalkDirectoryPath path;
        path.MoveTo(shown);
        const WalkAction action = collector->OnWalkEntry(path, entry);
        ::close(dirFd);
        return action;
    }

    // The whole tree walked by a collector of the form's query, directories
    // included; finished (the records read, the ones not kept removed) unless
    // asked not to. Announcements go to a sink of their own.
    void walkAll(const CFormValues& form, CSearchErgebnisArray& into, bool finish = true)
    {
        const std::optional<SearchQuery> walked = queryOf(form);
        ASSERT_TRUE(walked);
        // This walker has a clock that stays at 0 and a sink of its own, so walkAll leaves the
        // fixture's sink and now untouched.
        ResultCollector walker(*walked, into, walkSink, std::stop_token(), [] { return 0u; });
        WalkContext context;
        // Directories are included, so "folder" can become a result.
        context.bIncludeDirectories = true;
        WalkDirectory(tree.nativeRoot(), context, walker);
        // Without Finish the records stay as the walk left them, which the stat-on-open test
        // inspects.
        if (finish)
            walker.Finish();
    }

    static QStringList resultNames(const CSearchErgebnisArray& walked)
    {
        QStringList names;
        for (int i = 0; i < walked.GetCount(); ++i)
            names << walked[i].m_strName;
        // Names are sorted so the comparisons do not depend on the order in which the walk lists
        // entries.
        names.sort();
        return names;
    }

    TempTree tree;
    CFormValues values;
    std::optional<SearchQuery> query;
    CSearchErgebnisArray results;
    RecordingSink sink;
    RecordingSink walkSink;
    std::unique_ptr<ResultCollector> collector;
    std::uint32_t now = 0;
};

class ResultCollectorFilterTest : public ResultCollectorTest
{
protected:
    void SetUp() override
    {
        ResultCollectorTest::SetUp();
        // The entries sit on both sides of each bound: sizes 99, 100 and 101 around 100, and times
        // at a day's first second, noon, its last second, the next day's first second and the day
        // before.
        tree.file("small.txt", QByteArray(99, 'x'));
        tree.setTime("small.txt", 2024, 3, 10, 12, 0, 0);
        tree.file("exact.txt", QByteArray(100, 'x'));
        tree.setTime("exact.txt", 2024, 3, 10, 23, 59, 59);
        tree.file("big.log", QByteArray(101, 'x'));
        tree.setTime("big.log", 2024, 3, 11, 0, 0, 0);
        tree.dir("folder");
        tree.setTime("folder", 2024, 3, 10, 0, 0, 0);
        // The link's own time is set to the day before, apart from its target's.
        tree.symlink("link.txt", "small.txt");
        tree.setTime("link.txt", 2024, 3, 9, 8, 0, 0);
    }
};

TEST_F(ResultCollectorFilterTest, NameDateAndSizeFilters)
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
    // A bound of -1 leaves the size field empty, meaning no bound on that side.
    const auto sizeText = [](std::int64_t bytes) { return bytes == -1 ? QString() : QString::number(bytes); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFormValues form = values;
        // Several patterns are joined with commas, as the form's field carries them.
        form.m_strFileNames = row.patterns.join(',');
        form.m_bUseDate = row.useDate;
        form.m_dateFrom = dayStart;
        form.m_dateTo = dayEnd;
        form.m_bUseSize = row.useSize;
        form.m_strSizeFrom = sizeText(row.sizeFrom);
        form.m_strSizeTo = sizeText(row.sizeTo);
        CSearchErgebnisArray walked;
        walkAll(form, walked);
        EXPECT_EQ(resultNames(walked), row.expected);
    }
    // No row may produce an error row in any of these walks.
    EXPECT_TRUE(walkSink.m_errors.empty());
}

TEST_F(ResultCollectorFilterTest, ResultCarriesTheEntry)
{
    walkAll(values, results);
    ASSERT_EQ(results.GetCount(), 5);
    for (int i = 0; i < results.GetCount(); ++i) {
        const CSearchErgebnis& result = results[i];
        const QString name = result.m_strName;
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(result.Path(), tree.path(name));
        EXPECT_EQ(NativePathOf(result), QFile::encodeName(tree.path(name)));
        EXPECT_TRUE(result.Found().isEmpty());
        EXPECT_TRUE(result.ChecksumText().isEmpty());
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(tree.path(name)).constData(), &info), 0);
        // The identity must match lstat of the entry itself, not of a link's target.
        EXPECT_EQ(result.m_identity, FileIdentity::FromStat(info));
        if (name == "exact.txt") {
            EXPECT_EQ(result.m_nSize, 100u);
            EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 10, 23, 59, 59));
            EXPECT_FALSE(result.m_bDirectory);
            EXPECT_FALSE(result.m_bSymLink);
        } else if (name == "folder") {
            EXPECT_EQ(result.m_nSize, 0u);
            EXPECT_TRUE(result.m_bDirectory);
        } else if (name == "link.txt") {
            EXPECT_EQ(result.m_nSize, 9u);  // the link itself: "small.txt"
            EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 9, 8, 0, 0));
            EXPECT_TRUE(result.m_bSymLink);
            EXPECT_FALSE(result.m_bDirectory);
        }
    }
}

// Before the reading phase: what the walk left for the open.
TEST_F(ResultCollectorFilterTest, StatOnOpenSparesOnlyRegularFilesWithoutDateOrSizeFilter)
{
    for (const bool useSize : {false, true}) {
        SCOPED_TRACE(useSize ? "size filter: every entry is statted" : "no filter: files wait for the open");
        CFormValues form = values;
        // The search string gives the run a reading phase, so the walk may leave files to be
        // statted when they are opened.
        form.m_strSuchstrings = "x";
        form.m_bUseSize = useSize;
        form.m_strSizeFrom = form.m_strSizeTo = "100";
        CSearchErgebnisArray walked;
        walkAll(form, walked, false);
        // Statted on the walk's thread, an entry the filter drops is no record.
        EXPECT_EQ(resultNames(walked), useSize ? QStringList({"exact.txt"})
                                               : QStringList({"big.log", "exact.txt", "folder", "link.txt", "small.txt"}));
        for (int i = 0; i < walked.GetCount(); ++i) {
            const CSearchErgebnis& result = walked[i];
            const QString name = result.m_strName;
            if (name == "exact.txt") {
                // Without a size filter the regular file is not statted yet: size 0 and an invalid
                // date until the open.
                EXPECT_EQ(result.m_nSize, useSize ? 100u : 0u);
                EXPECT_EQ(result.m_dtModified.GetStatus() == COleDateTime::valid, useSize);
            } else if (name == "link.txt") {
                // A link and a directory are statted during the walk even without a filter; only
                // regular files wait.
                EXPECT_EQ(result.m_nSize, 9u);
                EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 9, 8, 0, 0));
            } else if (name == "folder") {
                EXPECT_EQ(result.m_dtModified, COleDateTime(2024, 3, 10, 0, 0, 0));
            }
        }
    }
}

// Regression: an entry that vanished between listing and stat became a
// result of size 0 with an invalid date, and paired with real empty files.
TEST_F(ResultCollectorTest, EntryThatCannotBeStattedIsAnErrorRowNotAResult)
{
    for (bool useDate : {false, true}) {
        SCOPED_TRACE(useDate);
        values.m_bUseDate = useDate;
        // The range spans any real file time, so the date filter rejects nothing it can stat.
        values.m_dateFrom = COleDateTime(1900, 1, 1, 0, 0, 0);
        values.m_dateTo = COleDateTime(2100, 1, 1, 0, 0, 0);
        remake();
        report("gone");
        collector->Finish();
        EXPECT_EQ(results.GetCount(), 0);
        // With or without a date filter, the vanished entry is kept until reading, where it yields
        // one error row in a phase of 1 and no result.
        ASSERT_EQ(sink.takeCalls(), QStringList({"start 1 reading", "error " + tree.path("gone"), "stop"}));
        EXPECT_EQ(sink.m_errors.back().text, tree.path("gone") + " wurde nicht gefunden.");
    }
    // The name filter drops "gone" before any stat, so the reading phase starts with 0 entries and
    // no error.
    values.m_strFileNames = "*.txt";
    remake();
    report("gone");
    collector->Finish();
    EXPECT_EQ(sink.takeCalls(), QStringList({"start 0 reading", "stop"})) << "a name that fails the filter is never statted";
}

TEST_F(ResultCollectorTest, DirectoriesThatCannotBeListed)
{
    const struct {
        const char* name;
        int error;
        bool start;
        QString message;  // empty: left out silently
    } rows[] = {
        {"start, no permission", EACCES, true, "Zugriff auf /x/y wurde verweigert."},
        {"start, a file or FIFO", ENOTDIR, true, "/x/y enthält eine falsche Pfadangabe."},
        // The user must learn which part of the tree was not searched.
        {"below, no permission", EACCES, false, "Zugriff auf /x/y wurde verweigert."},
        {"below, not permitted", EPERM, false, "Zugriff auf /x/y wurde verweigert."},
        {"below, vanished", ENOENT, false, {}},
        {"below, swapped for a file", ENOTDIR, false, {}},
        {"below, swapped for a link", ELOOP, false, {}},
        {"below, out of descriptors", EMFILE, false,
         "/x/y konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind."},
        {"below, system out of descriptors", ENFILE, false,
         "/x/y konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind."},
        {"below, out of memory", ENOMEM, false, "Unbekannter Fehler beim Zugriff auf /x/y."},
        {"below, hardware error", EIO, false, "Hardware-E/A-Fehler beim Zugriff auf /x/y."},
    };
    // One collector takes every row. takeCalls empties the log between rows, while m_errors keeps
    // growing, so back() is the current row's error.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WalkError error;
        error.nativePath = "/x/y";
        error.osError = row.error;
        error.startDirectory = row.start;
        // Every listing failure, reported or silent, lets the walk continue.
        EXPECT_EQ(collector->OnWalkError(error), WalkAction::Continue);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(sink.takeCalls().isEmpty());
        } else {
            ASSERT_EQ(sink.takeCalls(), QStringList({"error /x/y"}));
            EXPECT_EQ(sink.m_errors.back().text, row.message);
        }
    }
}

TEST_F(ResultCollectorTest, StatusAtMostEvery500Milliseconds)
{
    // The entry exists, so each report is an ordinary file and only status and counts appear.
    tree.file("entry");
    const struct {
        std::uint32_t tick;
        const char* directory;
        QStringList calls;
    } steps[] = {
        {0, "/a/", {}},
        {499, "/a/", {}},
        {500, "/a/", {"status /a/", "count 3"}},
        {700, "/b/", {}},
        {1000, "/A/", {"count 5"}},  // only a-z fold: the same directory
        {1499, "/c/", {}},
        {1500, "/Ä/", {"status /Ä/", "count 7"}},
        {2000, "/ä/", {"status /ä/", "count 8"}},
        {0xffffff00u, "/ä/", {"count 9"}},
        {0x000000f3u, "/ä/", {}},  // 499 across the wrap
        {0x000000f4u, "/d/", {"status /d/", "count 11"}},
    };
    // A status is due once now minus the last status tick is at least 500, in unsigned arithmetic:
    // 0xf3 minus 0xffffff00 wraps to 499, so nothing is reported, and 0xf4 gives 500. Each report
    // adds one to the count, so the eleventh step says "count 11". The directory line appears only
    // when the directory differs from the last one shown, with only a to z folded: "/A/" equals
    // "/a/" but "/Ä/" differs from "/ä/".
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tick);
        // now is set before the report, because the collector reads the clock during OnWalkEntry.
        now = step.tick;
        report("entry", false, step.directory);
        EXPECT_EQ(sink.takeCalls(), step.calls);
    }
}

TEST_F(ResultCollectorTest, CountsReportedEntriesNotResultsFromZeroInEveryRun)
{
    // No name matches this pattern, so the counts prove they are entries reported, not results.
    values.m_strFileNames = "*.nothing";
    remake();
    report("a");
    report("b");
    now = 500;
    report("c");
    EXPECT_EQ(sink.takeCalls(), (QStringList {"status " + tree.root() + '/', "count 3"}));
    EXPECT_EQ(results.GetCount(), 0);

    // The fresh collector counts from zero again, so its first due status says "count 1".
    remake();
    now = 500;
    report("d");
    EXPECT_EQ(sink.takeCalls(), (QStringList {"status " + tree.root() + '/', "count 1"}));
}

// A stop is noticed at the next entry, not at the next status update: the
// clock here never makes one due. It is read once per entry, and the stop
// comes while the third entry is handled, which stays in the set.
TEST_F(ResultCollectorTest, StopEndsTheWalkAfterTheEntryDuringWhichItCame)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        tree.file(name, "x");
    std::stop_source stop;
    int readings = 0;
    ResultCollector walker(*query, results, sink, stop.get_token(), [&] {
        // The stop arrives during the third entry's clock reading; that entry is still recorded,
        // and the walk ends before the fourth.
        if (++readings == 3)
            stop.request_stop();
        return 0u;
    });
    const WalkSummary summary = WalkDirectory(tree.nativeRoot(), WalkContext(), walker);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(results.GetCount(), 3);
    // The clock always returns 0, so no status ever comes due and the sink sees no calls.
    EXPECT_TRUE(sink.m_calls.isEmpty());
}

}  // namespace
