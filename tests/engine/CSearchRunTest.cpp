#include "engine/CSearchRun.h"

#include "FakeClock.h"
#include "RecordingSink.h"
#include "engine/Constants.h"
#include "engine/SearchQuery.h"
#include "model/CFormValues.h"
#include "model/SortKey.h"
#include "support/Limited.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<int> NAME_KEYS = {COL_DIRECTORY, 1, COL_FILENAME, 1, COL_EXTENSION, 1};
const std::vector<int> DUPLICATE_KEYS = {COL_CHECKSUM, 1, COL_SIZE, 1, COL_FILENAME, 1};

class SearchRunTest : public ::testing::Test
{
protected:
    SearchRunTest() : clock(1) { values.m_strDirectory = tree.root(); }

    // Runs the form's values into the sink, with the sink's stop token;
    // false when they do not pass validation. No gtest assertions inside:
    // some tests run it in a child.
    bool run(RecordingSink& into)
    {
        QueryError error;
        const std::optional<SearchQuery> query = SearchQuery::FromForm(values, {}, error);
        if (!query)
            return false;
        CSearchRun search(into);
        search.setTickSource(clock.source());
        search.Run(*query, into.token());
        return true;
    }
    bool run() { return run(sink); }

    TempTree tree;
    RecordingSink sink;
    FakeClock clock;
    CFormValues values;
};

TEST_F(SearchRunTest, RunThatFindsNothingStartsAndFinishesInTheNameOrder)
{
    tree.file("a.log", "x");
    values.m_strFileNames = "*.txt";
    ASSERT_TRUE(run());

    EXPECT_EQ(sink.phaseCalls(), QStringList({"started", "start 0 reading", "stop", "finished"}));
    EXPECT_EQ(sink.sortKeys(), NAME_KEYS);
    ASSERT_TRUE(sink.m_start);
    EXPECT_EQ(sink.m_start->root.nativePath, tree.nativeRoot());
    struct stat info
    {};
    ASSERT_EQ(::stat(tree.nativeRoot().constData(), &info), 0);
    EXPECT_EQ(sink.m_start->root.identity, FileIdentity::FromStat(info));
}

TEST_F(SearchRunTest, ContentPhaseAnnouncesFromTheLastRecordToTheFirst)
{
    // One entry per level fixes the walk order: d1, d1/d2, d1/d2/f.
    tree.file("d1/d2/f", "no strings are searched");
    values.m_bDirectoryNames = true;
    ASSERT_TRUE(run());

    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("d1/d2/f"), tree.path("d1/d2"), tree.path("d1")}));
    EXPECT_EQ(sink.m_results[0].m_nSize, 23u);
    EXPECT_TRUE(sink.m_results[1].m_bDirectory);
    EXPECT_EQ(sink.m_calls.back(), QString("finished"));
}

TEST_F(SearchRunTest, SearchStringsKeepOnlyMatchingFilesAndNeverReadLinks)
{
    tree.file("hit.txt", "a Demo here");
    tree.file("miss.txt", "nothing");
    tree.symlink("link.txt", "hit.txt");
    values.m_strSuchstrings = "demo, test";
    ASSERT_TRUE(run());

    ASSERT_EQ(sink.resultPaths(), QStringList({tree.path("hit.txt")}));
    EXPECT_EQ(sink.m_results[0].Found(), QString("demo"));
    EXPECT_TRUE(sink.m_errors.empty());
}

TEST_F(SearchRunTest, KeptFilesCarryTheirSizeAndDateHoweverTheyWereStatted)
{
    for (const char* name : {"hit.txt", "twin.txt"}) {
        tree.file(name, "a Demo here");
        tree.setTime(name, 2023, 5, 6, 7, 8, 9);
    }
    tree.file("miss.txt", "nothing");
    values.m_strSuchstrings = "Demo";
    struct Case
    {
        const char* name;
        std::function<void(CFormValues&)> change;
    };
    const std::vector<Case> cases = {
        {"no filter: from the open file", [](CFormValues&) {}},
        {"date filter: from the walk",
         [](CFormValues& v) {
             v.m_bUseDate = true;
             v.m_dateFrom = COleDateTime(2023, 1, 1, 0, 0, 0);
             v.m_dateTo = COleDateTime(2023, 12, 31, 0, 0, 0);
         }},
        {"size filter: from the walk",
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "1";
         }},
        {"duplicates: from the walk", [](CFormValues& v) { v.m_bDuplicates = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFormValues saved = values;
        c.change(values);
        RecordingSink kept;
        ASSERT_TRUE(run(kept));
        ASSERT_EQ(kept.m_results.size(), 2u);
        for (const CSearchErgebnis& record : kept.m_results) {
            EXPECT_EQ(record.m_nSize, 11u);
            EXPECT_EQ(record.m_dtModified, COleDateTime(2023, 5, 6, 7, 8, 9));
        }
        values = saved;
    }
}

// Removes a file when the content phase starts, after the walk has listed it.
class VanishingSink : public RecordingSink
{
public:
    void onPhaseStarted(RunPhase phase, int total) override
    {
        if (phase == RunPhase::Reading)
            QFile::remove(m_victim);
        RecordingSink::onPhaseStarted(phase, total);
    }

    QString m_victim;
};

TEST_F(SearchRunTest, FileGoneBeforeItIsReadIsAnErrorRow)
{
    tree.file("stays.txt", "Test");
    values.m_strSuchstrings = "Test";
    const struct {
        const char* name;
        bool useSize;
    } rows[] = {{"stat left to the open", false}, {"statted by the walk", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VanishingSink vanishing;
        vanishing.m_victim = tree.file("gone.txt", "Test");
        values.m_bUseSize = row.useSize;
        values.m_strSizeFrom = "1";
        ASSERT_TRUE(run(vanishing));
        EXPECT_EQ(vanishing.resultPaths(), QStringList({tree.path("stays.txt")}));
        ASSERT_EQ(vanishing.errorPaths(), QStringList({tree.path("gone.txt")}));
        EXPECT_EQ(vanishing.errorTexts()[0], tree.path("gone.txt") + " wurde nicht gefunden.");
    }
}

TEST_F(SearchRunTest, WithoutSearchStringsALinkIsAResultOfItsOwn)
{
    tree.file("target.txt", "x");
    tree.symlink("link.txt", "target.txt");
    values.m_strFileNames = "link*";
    ASSERT_TRUE(run());
    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("link.txt")}));
}

// Regression: special files were opened to be refused, and opening some
// devices acts on the hardware. inotify tells whether anything opened the FIFO.
TEST_F(SearchRunTest, SpecialFileIsRefusedWithoutBeingOpened)
{
    tree.fifo("pipe");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(tree.path("pipe")).constData(), IN_OPEN), 0);
    values.m_strSuchstrings = "Test";
    ASSERT_TRUE(run());

    inotify_event events[4];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
    ::close(watch);
    EXPECT_TRUE(sink.m_results.empty());
    ASSERT_EQ(sink.errorPaths(), QStringList({tree.path("pipe")}));
    EXPECT_EQ(sink.errorTexts()[0], "Zugriff auf " + tree.path("pipe") + " wurde verweigert.");
}

TEST_F(SearchRunTest, LockedFileIsAnErrorRowAndNoResult)
{
    tree.file("ok.txt", "Test");
    tree.file("locked.txt", "Test");
    const int fd = ::open(QFile::encodeName(tree.path("locked.txt")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    values.m_strSuchstrings = "Test";
    ASSERT_TRUE(run());
    ::close(fd);

    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("ok.txt")}));
    ASSERT_EQ(sink.errorPaths(), QStringList({tree.path("locked.txt")}));
    EXPECT_EQ(sink.errorTexts()[0], "Freigabeverletzung beim Zugriff auf " + tree.path("locked.txt") + ".");
}

TEST_F(SearchRunTest, UnreadableFileIsAnErrorRowForAnUnprivilegedUser)
{
    tree.file("secret.txt", "Test");
    tree.setMode("secret.txt", 0);
    values.m_strSuchstrings = "Test";
    const bool ok = RunUnprivileged([this]() {
        if (!run())
            return false;
        return sink.m_results.empty() && sink.errorPaths() == QStringList({tree.path("secret.txt")});
    });
    EXPECT_TRUE(ok);
}

TEST_F(SearchRunTest, DuplicateSearchAnnouncesOnlyFromThePass)
{
    tree.file("a.txt", "same");
    tree.file("b.txt", "same");
    tree.file("c.txt", "diff");
    tree.file("d.txt", "unique size");
    values.m_bDuplicates = true;
    ASSERT_TRUE(run());

    QStringList paths = sink.resultPaths();
    ASSERT_EQ(paths.size(), 2);
    // Content phase first, then the pass, each closing its own bar (the pass
    // shows a second one while it digests the two candidates). The step is
    // the pass's last word on its first bar, due or not.
    EXPECT_EQ(sink.phaseCalls(),
              QStringList({"started", "start 4 reading", "stop", "start 4 duplicates", "step 4/4", "start 2 duplicates",
                           "result " + paths[0], "result " + paths[1], "stop", "finished"}));
    paths.sort();
    EXPECT_EQ(paths, QStringList({tree.path("a.txt"), tree.path("b.txt")}));
    EXPECT_EQ(sink.sortKeys(), DUPLICATE_KEYS);
}

// Regression: hard links of one file formed a group, and deleting the "copy"
// deleted the only one.
TEST_F(SearchRunTest, HardLinksOfOneFileNeverPairWithEachOther)
{
    tree.file("a.txt", "same");
    tree.file("empty");
    for (const char* name : {"a.txt", "empty"}) {
        const QByteArray target = tree.nativePath(name);
        ASSERT_EQ(::link(target.constData(), target + ".link"), 0);
    }
    values.m_bDuplicates = true;
    ASSERT_TRUE(run());
    EXPECT_TRUE(sink.resultPaths().isEmpty());
    EXPECT_TRUE(sink.errorPaths().isEmpty());

    // A real copy pairs with the file once, by one of its paths; the other
    // path follows it as such, and both know the file has further names.
    tree.file("copy.txt", "same");
    RecordingSink again;
    ASSERT_TRUE(run(again));
    ASSERT_EQ(again.m_results.size(), 3u);
    QStringList kinds;
    for (const CSearchErgebnis& record : again.m_results) {
        const QString name = record.m_strName;
        kinds.append(name == "copy.txt" ? name : (record.m_bOtherPath ? "other path" : "first path"));
        EXPECT_EQ(record.m_bHardLinked, name != "copy.txt") << name.toStdString();
        EXPECT_EQ(record.Group(), 1);
    }
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"copy.txt", "first path", "other path"}));
}

// Regression: in a directory that can be listed but not searched every
// entry became an empty file of an invalid date, and the duplicate search
// paired them with the real empty files.
TEST_F(SearchRunTest, EntriesThatCannotBeStattedAreErrorRowsNeverPairs)
{
    tree.file("empty.txt");
    tree.file("closed/a");
    tree.file("closed/b");
    tree.setMode("closed", 0444);
    values.m_bDuplicates = true;
    const QStringList expected = {"Zugriff auf " + tree.path("closed/a") + " wurde verweigert.",
                                  "Zugriff auf " + tree.path("closed/b") + " wurde verweigert."};
    EXPECT_TRUE(RunUnprivileged([&]() {
        if (!run())
            return false;
        QStringList messages = sink.errorTexts();
        messages.sort();
        return sink.m_results.empty() && messages == expected;
    }));
}

// Regression: a start directory that could not be listed gave no row at all,
// as if it had been searched and held nothing.
TEST_F(SearchRunTest, StartDirectoryThatCannotBeListedIsOneErrorRow)
{
    tree.file("f.txt", "x");
    tree.fifo("pipe");
    tree.file("closed/inner.txt", "x");
    tree.setMode("closed", 0);
    const struct {
        const char* name;
        QString start;
        QString message;
    } rows[] = {
        {"a file", tree.path("f.txt"), tree.path("f.txt") + " enthält eine falsche Pfadangabe."},
        {"a FIFO", tree.path("pipe"), tree.path("pipe") + " enthält eine falsche Pfadangabe."},
        {"not listable", tree.path("closed"), "Zugriff auf " + tree.path("closed") + " wurde verweigert."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        values.m_strDirectory = row.start;
        EXPECT_TRUE(RunUnprivileged([&]() {
            return run() && sink.m_results.empty() && sink.errorPaths() == QStringList({row.start})
                   && sink.errorTexts() == QStringList({row.message});
        }));
    }
}

// Regression: a directory that could not be opened for want of descriptors
// was left out without a word.
TEST_F(SearchRunTest, DirectoryOutOfDescriptorsIsAnErrorRow)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime probes memory through a pipe of its own, which
    // cannot exist once every descriptor is taken.
    GTEST_SKIP() << "needs every descriptor, which the sanitizer runtime cannot spare";
#endif
    tree.file("top.txt", "x");
    tree.file("sub/below.txt", "x");
    const QString message = tree.path("sub") + " konnte nicht geöffnet werden, da zu viele Dateien geöffnet sind.";
    EXPECT_TRUE(RunLimited(64, 0, [&]() {
        // Leaves exactly one descriptor: the start directory's.
        std::vector<int> held;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        if (held.empty())
            return false;
        ::close(held.back());
        return run() && sink.resultPaths() == QStringList({tree.path("top.txt")})
               && sink.errorPaths() == QStringList({tree.path("sub")}) && sink.errorTexts() == QStringList({message});
    }));
}

// The result list checks every removal against the directory that was
// walked: a start given through a link is the link's target.
TEST_F(SearchRunTest, StartNamesTheStartDirectoryThatWasWalked)
{
    tree.file("baum/a.txt", "x");
    tree.symlink("zum-baum", "baum");
    values.m_strDirectory = tree.path("zum-baum//");
    ASSERT_TRUE(run());
    ASSERT_TRUE(sink.m_start);
    EXPECT_EQ(sink.m_start->root.nativePath, tree.nativePath("zum-baum"));
    struct stat walked {};
    ASSERT_EQ(::stat(tree.nativePath("baum").constData(), &walked), 0);
    EXPECT_EQ(sink.m_start->root.identity, FileIdentity::FromStat(walked));
    EXPECT_EQ(sink.resultPaths(), QStringList {tree.path("zum-baum/a.txt")});
}

// Opening a document while the run goes on rewrites the form.
class FormRewritingSink : public RecordingSink
{
public:
    explicit FormRewritingSink(CFormValues& form) : m_form(form) {}
    void onEntryCount(int entries) override
    {
        m_form.m_bDuplicates = true;
        m_form.m_bSubdirectories = false;
        RecordingSink::onEntryCount(entries);
    }

private:
    CFormValues& m_form;
};

// Regression: the run read the form's values by reference, so a document
// opened during the walk changed how the rest of the run went.
TEST_F(SearchRunTest, RunKeepsTheValuesItStartedWith)
{
    tree.file("one.txt", "1");
    tree.file("sub/two.txt", "22");
    values.m_bSubdirectories = true;
    FormRewritingSink rewriting(values);
    ASSERT_TRUE(run(rewriting));
    QStringList paths = rewriting.resultPaths();
    paths.sort();
    EXPECT_EQ(paths, QStringList({tree.path("one.txt"), tree.path("sub/two.txt")}));
    EXPECT_EQ(rewriting.sortKeys(), NAME_KEYS);
}

// Where the sink asks the run to stop: none is the walk.
struct CancelCase
{
    const char* name;
    std::optional<RunPhase> phase;
    int report;  // 0: as the phase starts
    std::uint32_t clockStep;
    bool duplicates;
    int announced;  // results announced before the run ended
};

void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class SearchRunCancelTest : public SearchRunTest, public ::testing::WithParamInterface<CancelCase>
{
};

// A stop is noticed at the next item: the walk ends after the entry during
// which it came, the content phase after the record it is at, and the
// duplicate pass after the file it is at, announcing nothing. Progress
// reports play no part in it.
TEST_P(SearchRunCancelTest, EndsEarlyButNormallyWithTheSort)
{
    const CancelCase& c = GetParam();
    for (const char* name : {"a", "b", "c", "d", "e"})
        tree.file(QString("f/") + name, "same");
    values.m_bDuplicates = c.duplicates;
    if (c.phase)
        sink.stopInPhase(*c.phase, c.report);
    else
        sink.stopInWalk(c.report);
    clock = FakeClock(c.clockStep);
    ASSERT_TRUE(run());

    EXPECT_EQ(sink.m_calls.mid(sink.m_calls.size() - 2), QStringList({"stop", "finished cancelled"}));
    EXPECT_TRUE(sink.wasCancelled());
    EXPECT_EQ(sink.sortKeys(), c.duplicates ? DUPLICATE_KEYS : NAME_KEYS);
    EXPECT_EQ(sink.m_results.size(), static_cast<std::size_t>(c.announced));
    EXPECT_EQ(sink.phaseCalls().filter("stop").size(), c.duplicates ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Phases, SearchRunCancelTest,
                         ::testing::Values(
                             // Requested before the walk's first entry: that entry is still
                             // collected, and the content phase still handles it.
                             CancelCase {"beforeTheWalk", std::nullopt, 0, 1, false, 1},
                             // The first status report comes with the first entry.
                             CancelCase {"walk", std::nullopt, 1, 1, false, 1},
                             // The content phase handles one record, with no progress due.
                             CancelCase {"content", RunPhase::Reading, 0, 1, false, 1},
                             // Every reading due: the second report follows the second record.
                             CancelCase {"contentSecondReport", RunPhase::Reading, 2, PROGRESS_INTERVAL, false, 2},
                             // Five equal files, but the stopped pass announces none.
                             CancelCase {"duplicates", RunPhase::DuplicateTest, 0, 1, true, 0}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

}  // namespace
