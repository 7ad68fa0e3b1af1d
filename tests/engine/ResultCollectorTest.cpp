#include "engine/ResultCollector.h"

#include "RecordingFakes.h"
#include "engine/CSearchData.h"
#include "engine/RecordPath.h"
#include "engine/WalkDirectory.h"
#include "framework/CDocument.h"
#include "model/HintCodes.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <utility>
#include <unistd.h>

namespace {

// Records every feedback call as one line.
class CallFeedback : public CRunFeedback
{
public:
    void SetStatusText(const QString& text) override { calls << "status " + text; }
    void SetFileCount(int n) override { calls << QStringLiteral("count %1").arg(n); }
    void SetProgressStep(int done, int total) override { calls << QStringLiteral("step %1/%2").arg(done).arg(total); }
    void Progress(int value, int mode, int textId) override
    {
        calls << QStringLiteral("progress %1 %2 %3").arg(value).arg(mode).arg(textId);
    }
    bool CheckCancel() override
    {
        calls << "check";
        return m_bCancel.load();
    }
    void ShowMessage(int stringId, const QString& arg) override
    {
        calls << QStringLiteral("message %1 %2").arg(stringId).arg(arg);
    }

    QStringList takeCalls() { return std::exchange(calls, {}); }

    QStringList calls;
};

class ResultCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.AddView(&view);
        request.m_pMainFrame = &feedback;
        remake();
    }

    // A fresh collector, as every run makes one.
    void remake() { collector = std::make_unique<ResultCollector>(request, document, nullptr, [this] { return now; }); }

    // Reports one entry of the tree's root as the walk would.
    WalkAction report(const QByteArray& name, bool directory = false, const QByteArray& shownDirectory = {})
    {
        const int dirFd = ::open(tree.nativeRoot().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        WalkEntry entry;
        entry.dirFd = dirFd;
        entry.nativeName = name.constData();
        entry.bDirectory = directory;
        const QByteArray shown = shownDirectory.isEmpty() ? tree.nativeRoot() + '/' : shownDirectory;
        WalkDirectoryPath path;
        path.MoveTo(shown);
        const WalkAction action = collector->OnWalkEntry(path, entry);
        ::close(dirFd);
        return action;
    }

    void walkAll(CSearchData& into)
    {
        ResultCollector walker(into, document, nullptr, [] { return 0u; });
        WalkContext context;
        context.bIncludeDirectories = true;
        WalkDirectory(tree.nativeRoot(), context, walker);
    }

    static QStringList resultNames(const CSearchData& data)
    {
        QStringList names;
        for (int i = 0; i < data.m_arrResults.GetCount(); ++i)
            names << data.m_arrResults[i].m_strName;
        names.sort();
        return names;
    }

    TempTree tree;
    CDocument document;
    RecordingView view;
    CSearchData request;
    CallFeedback feedback;
    std::unique_ptr<ResultCollector> collector;
    std::uint32_t now = 0;
};

class ResultCollectorFilterTest : public ResultCollectorTest
{
protected:
    void SetUp() override
    {
        ResultCollectorTest::SetUp();
        tree.file("small.txt", QByteArray(99, 'x'));
        tree.setTime("small.txt", 2024, 3, 10, 12, 0, 0);
        tree.file("exact.txt", QByteArray(100, 'x'));
        tree.setTime("exact.txt", 2024, 3, 10, 23, 59, 59);
        tree.file("big.log", QByteArray(101, 'x'));
        tree.setTime("big.log", 2024, 3, 11, 0, 0, 0);
        tree.dir("folder");
        tree.setTime("folder", 2024, 3, 10, 0, 0, 0);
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSearchData fresh;
        fresh.m_arrPatterns = row.patterns;
        fresh.m_bUseDate = row.useDate;
        fresh.m_dateFrom = dayStart;
        fresh.m_dateTo = dayEnd;
        fresh.m_bUseSize = row.useSize;
        fresh.m_nSizeFrom = row.sizeFrom;
        fresh.m_nSizeTo = row.sizeTo;
        walkAll(fresh);
        EXPECT_EQ(resultNames(fresh), row.expected);
    }
    EXPECT_TRUE(view.m_broadcasts.empty());
}

TEST_F(ResultCollectorFilterTest, ResultCarriesTheEntry)
{
    walkAll(request);
    ASSERT_EQ(request.m_arrResults.GetCount(), 5);
    for (int i = 0; i < request.m_arrResults.GetCount(); ++i) {
        const CSearchErgebnis& result = request.m_arrResults[i];
        const QString name = result.m_strName;
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(result.Path(), tree.path(name));
        EXPECT_EQ(NativePathOf(result), QFile::encodeName(tree.path(name)));
        EXPECT_TRUE(result.Found().isEmpty());
        EXPECT_TRUE(result.ChecksumText().isEmpty());
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(tree.path(name)).constData(), &info), 0);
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

TEST_F(ResultCollectorFilterTest, StatOnOpenSparesOnlyRegularFilesWithoutDateOrSizeFilter)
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
        walkAll(fresh);
        for (int i = 0; i < fresh.m_arrResults.GetCount(); ++i) {
            const CSearchErgebnis& result = fresh.m_arrResults[i];
            const QString name = result.m_strName;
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
        EXPECT_EQ(resultNames(fresh), row.expected);
    }
}

// Regression: an entry that vanished between listing and stat became a
// result of size 0 with an invalid date, and paired with real empty files.
TEST_F(ResultCollectorTest, EntryThatCannotBeStattedIsAnErrorRowNotAResult)
{
    for (bool useDate : {false, true}) {
        SCOPED_TRACE(useDate);
        view.m_broadcasts.clear();
        request.m_bUseDate = useDate;
        request.m_dateFrom = COleDateTime(1900, 1, 1, 0, 0, 0);
        request.m_dateTo = COleDateTime(2100, 1, 1, 0, 0, 0);
        report("gone");
        EXPECT_EQ(request.m_arrResults.GetCount(), 0);
        ASSERT_EQ(view.paths(HINT_ADD_ERROR), QStringList({tree.path("gone")}));
        EXPECT_EQ(view.hints(HINT_ADD_ERROR)[0]->m_strText, tree.path("gone") + " wurde nicht gefunden.");
    }
    request.m_arrPatterns = QStringList{"*.txt"};
    report("gone");
    EXPECT_EQ(view.paths(HINT_ADD_ERROR).size(), 1) << "a name that fails the filter is never statted";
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view.m_broadcasts.clear();
        WalkError error;
        error.nativePath = "/x/y";
        error.osError = row.error;
        error.startDirectory = row.start;
        EXPECT_EQ(collector->OnWalkError(error), WalkAction::Continue);
        if (row.message.isEmpty()) {
            EXPECT_TRUE(view.m_broadcasts.empty());
        } else {
            ASSERT_EQ(view.paths(HINT_ADD_ERROR), QStringList({"/x/y"}));
            EXPECT_EQ(view.hints(HINT_ADD_ERROR)[0]->m_strText, row.message);
        }
    }
}

TEST_F(ResultCollectorTest, StatusAtMostEvery500Milliseconds)
{
    tree.file("entry");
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
        report("entry", false, step.directory);
        EXPECT_EQ(feedback.takeCalls(), step.calls);
    }
}

TEST_F(ResultCollectorTest, CountsReportedEntriesNotResultsFromZeroInEveryRun)
{
    request.m_arrPatterns = QStringList{"*.nothing"};
    report("a");
    report("b");
    now = 500;
    report("c");
    EXPECT_EQ(feedback.takeCalls(), (QStringList{"status " + tree.root() + '/', "count 3", "check"}));
    EXPECT_EQ(request.m_arrResults.GetCount(), 0);

    remake();
    now = 500;
    report("d");
    EXPECT_EQ(feedback.takeCalls(), (QStringList{"status " + tree.root() + '/', "count 1", "check"}));
}

TEST_F(ResultCollectorTest, CancelStopsTheWalkAfterTheCheckingEntry)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        tree.file(name, "x");
    ResultCollector walker(request, document, nullptr, [this] { return now += 250; });
    feedback.m_bCancel = true;
    const WalkSummary summary = WalkDirectory(tree.nativeRoot(), WalkContext(), walker);
    EXPECT_TRUE(summary.stopped);
    // The first check comes with the second entry (500 ms); it stays in the set.
    EXPECT_EQ(request.m_arrResults.GetCount(), 2);
}

}  // namespace
