#include "engine/CSearchRun.h"

#include "RecordingFakes.h"
#include "engine/Constants.h"
#include "framework/CDocument.h"
#include "framework/StringTable.h"
#include "model/CFormValues.h"
#include "model/HintCodes.h"
#include "model/SortKey.h"
#include "support/Limited.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <vector>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<int> NAME_KEYS = {COL_DIRECTORY, 1, COL_FILENAME, 1, COL_EXTENSION, 1};
const std::vector<int> DUPLICATE_KEYS = {COL_CHECKSUM, 1, COL_SIZE, 1, COL_FILENAME, 1};

class SearchRunTest : public ::testing::Test
{
protected:
    SearchRunTest() : view(&busy), clock(1)
    {
        document.AddView(&view);
        values.m_strDirectory = tree.root();
    }

    bool run()
    {
        CSearchRun search(feedback, document, &sender, busy);
        search.setTickSource(clock.source());
        return search.Run(values);
    }

    TempTree tree;
    std::atomic<bool> busy{false};
    CDocument document;
    RecordingView view;
    RecordingView sender;  // the form: attached nowhere, only named as sender
    RecordingFeedback feedback;
    FakeClock clock;
    CFormValues values;
};

TEST_F(SearchRunTest, RunThatFindsNothingBroadcastsClearCountsAndSort)
{
    tree.file("a.log", "x");
    values.m_strFileNames = "*.txt";
    ASSERT_TRUE(run());

    EXPECT_EQ(view.codes(), std::vector<int>({HINT_CLEAR, HINT_RESULT_COUNT, HINT_ERROR_COUNT, HINT_SORT}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view.m_broadcasts[i].sender, &sender);
        EXPECT_EQ(view.m_broadcasts[i].hasHint, i == 0);  // the clear names the start directory
        EXPECT_TRUE(view.m_broadcasts[i].busy);
    }
    EXPECT_EQ(view.m_broadcasts[3].sender, nullptr);
    EXPECT_EQ(view.m_broadcasts[3].sortKeys, NAME_KEYS);
    EXPECT_FALSE(busy.load());
    EXPECT_EQ(feedback.m_calls.first(), QString("count 0"));
}

TEST_F(SearchRunTest, ValidationMessagesBroadcastNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(CFormValues&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"missing directory", [this](CFormValues& v) { v.m_strDirectory = tree.path("nope//"); },
         QString("%1 %2").arg(IDS_DIRECTORY_MISSING).arg(tree.path("nope//"))},
        {"dates reversed",
         [](CFormValues& v) {
             v.m_bUseDate = true;
             v.m_dateFrom = COleDateTime(2025, 1, 2, 0, 0, 0);
             v.m_dateTo = COleDateTime(2025, 1, 1, 0, 0, 0);
         },
         QString("%1 ").arg(IDS_DATE_RANGE)},
        {"10 KByte above 5 Byte",
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "10";
             v.m_nSizeUnitFrom = 1;
             v.m_strSizeTo = "5";
         },
         QString("%1 ").arg(IDS_SIZE_RANGE)},
        {"negative size",
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeTo = "-5";
         },
         QString("%1 ").arg(IDS_SIZE_NEGATIVE)},
        {"no unit",
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "5";
             v.m_nSizeUnitFrom = -1;
         },
         QString("%1 ").arg(IDS_SIZE_UNIT)},
        {"2^64 bytes",
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeTo = "17592186044416";
             v.m_nSizeUnitTo = 2;
         },
         QString("%1 ").arg(IDS_SIZE_TOO_LARGE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFormValues saved = values;
        c.change(values);
        feedback.m_bCancel.store(true);
        EXPECT_FALSE(run());
        EXPECT_EQ(feedback.m_messages, QStringList({c.message}));
        EXPECT_TRUE(view.m_broadcasts.empty());
        EXPECT_TRUE(feedback.m_bCancel.load());  // untouched
        EXPECT_FALSE(busy.load());
        feedback.m_messages.clear();
        values = saved;
    }
}

TEST_F(SearchRunTest, AcceptedEdgesOfValidation)
{
    tree.file("f.txt", "12345");
    struct Case
    {
        const char* name;
        std::function<void(CFormValues&)> change;
        int results;
    };
    const std::vector<Case> cases = {
        {"trailing slashes", [this](CFormValues& v) { v.m_strDirectory = tree.root() + "///"; }, 1},
        {"a file as start directory", [this](CFormValues& v) { v.m_strDirectory = tree.path("f.txt"); }, 0},
        {"equal dates",
         [](CFormValues& v) {
             v.m_bUseDate = true;
             v.m_dateFrom = v.m_dateTo = COleDateTime(2020, 1, 1, 0, 0, 0);
         },
         0},
        {"lower size bound only",
         [](CFormValues& v) {
             v.m_bUseSize = true;
             v.m_strSizeFrom = "5";
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFormValues saved = values;
        c.change(values);
        view.m_broadcasts.clear();
        EXPECT_TRUE(run());
        EXPECT_TRUE(feedback.m_messages.isEmpty());
        EXPECT_EQ(view.paths(HINT_ADD_RESULT).size(), c.results);
        values = saved;
    }
}

TEST_F(SearchRunTest, ContentPhaseAnnouncesFromTheLastRecordToTheFirst)
{
    // One entry per level fixes the walk order: d1, d1/d2, d1/d2/f.
    tree.file("d1/d2/f", "no strings are searched");
    values.m_bDirectoryNames = true;
    ASSERT_TRUE(run());

    EXPECT_EQ(view.paths(HINT_ADD_RESULT), QStringList({tree.path("d1/d2/f"), tree.path("d1/d2"), tree.path("d1")}));
    const std::vector<const CHint*> hints = view.hints(HINT_ADD_RESULT);
    EXPECT_EQ(hints[0]->m_nSize, 23u);
    EXPECT_TRUE(hints[1]->m_bDirectory);
    EXPECT_TRUE(hints[0]->m_bValid);
    EXPECT_EQ(view.codes().back(), HINT_SORT);
}

TEST_F(SearchRunTest, SearchStringsKeepOnlyMatchingFilesAndNeverReadLinks)
{
    tree.file("hit.txt", "a Demo here");
    tree.file("miss.txt", "nothing");
    tree.symlink("link.txt", "hit.txt");
    values.m_strSuchstrings = "demo, test";
    ASSERT_TRUE(run());

    ASSERT_EQ(view.paths(HINT_ADD_RESULT), QStringList({tree.path("hit.txt")}));
    EXPECT_EQ(view.hints(HINT_ADD_RESULT)[0]->m_strText, QString("demo"));
    EXPECT_TRUE(view.paths(HINT_ADD_ERROR).isEmpty());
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
        view.m_broadcasts.clear();
        ASSERT_TRUE(run());
        const std::vector<const CHint*> hints = view.hints(HINT_ADD_RESULT);
        ASSERT_EQ(hints.size(), 2u);
        for (const CHint* hint : hints) {
            EXPECT_EQ(hint->m_nSize, 11u);
            EXPECT_EQ(hint->m_dtModified, COleDateTime(2023, 5, 6, 7, 8, 9));
        }
        values = saved;
    }
}

// Removes a file when the content phase starts, after the walk has listed it.
class VanishingFeedback : public RecordingFeedback
{
public:
    void Progress(int value, int mode, int textId = 0) override
    {
        if (mode == PROGRESS_START && textId == IDS_READING_FILE)
            QFile::remove(m_strVictim);
        RecordingFeedback::Progress(value, mode, textId);
    }

    QString m_strVictim;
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
        VanishingFeedback vanishing;
        vanishing.m_strVictim = tree.file("gone.txt", "Test");
        values.m_bUseSize = row.useSize;
        values.m_strSizeFrom = "1";
        view.m_broadcasts.clear();
        CSearchRun search(vanishing, document, &sender, busy);
        ASSERT_TRUE(search.Run(values));
        EXPECT_EQ(view.paths(HINT_ADD_RESULT), QStringList({tree.path("stays.txt")}));
        ASSERT_EQ(view.paths(HINT_ADD_ERROR), QStringList({tree.path("gone.txt")}));
        EXPECT_EQ(view.hints(HINT_ADD_ERROR)[0]->m_strText, tree.path("gone.txt") + " wurde nicht gefunden.");
    }
}

TEST_F(SearchRunTest, WithoutSearchStringsALinkIsAResultOfItsOwn)
{
    tree.file("target.txt", "x");
    tree.symlink("link.txt", "target.txt");
    values.m_strFileNames = "link*";
    ASSERT_TRUE(run());
    EXPECT_EQ(view.paths(HINT_ADD_RESULT), QStringList({tree.path("link.txt")}));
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
    EXPECT_TRUE(view.paths(HINT_ADD_RESULT).isEmpty());
    ASSERT_EQ(view.paths(HINT_ADD_ERROR), QStringList({tree.path("pipe")}));
    EXPECT_EQ(view.hints(HINT_ADD_ERROR)[0]->m_strText, "Zugriff auf " + tree.path("pipe") + " wurde verweigert.");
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

    EXPECT_EQ(view.paths(HINT_ADD_RESULT), QStringList({tree.path("ok.txt")}));
    ASSERT_EQ(view.paths(HINT_ADD_ERROR), QStringList({tree.path("locked.txt")}));
    EXPECT_FALSE(view.hints(HINT_ADD_ERROR)[0]->m_strText.isEmpty());
}

TEST_F(SearchRunTest, UnreadableFileIsAnErrorRowForAnUnprivilegedUser)
{
    tree.file("secret.txt", "Test");
    tree.setMode("secret.txt", 0);
    values.m_strSuchstrings = "Test";
    const bool ok = RunUnprivileged([this]() {
        if (!run())
            return false;
        return view.paths(HINT_ADD_RESULT).isEmpty()
               && view.paths(HINT_ADD_ERROR) == QStringList({tree.path("secret.txt")});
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

    const std::vector<int> codes = view.codes();
    EXPECT_EQ(codes, std::vector<int>({HINT_CLEAR, HINT_ADD_RESULT, HINT_ADD_RESULT, HINT_RESULT_COUNT,
                                       HINT_ERROR_COUNT, HINT_SORT}));
    QStringList paths = view.paths(HINT_ADD_RESULT);
    paths.sort();
    EXPECT_EQ(paths, QStringList({tree.path("a.txt"), tree.path("b.txt")}));
    EXPECT_EQ(view.m_broadcasts.back().sortKeys, DUPLICATE_KEYS);
    // Content phase first, then the pass, each closing its own bar (the pass
    // shows a second one while it digests the two candidates).
    const QStringList calls = feedback.phaseCalls().filter(QRegularExpression("^(start|stop)"));
    EXPECT_EQ(calls, QStringList({QString("start 4 %1").arg(IDS_READING_FILE), "stop",
                                  QString("start 4 %1").arg(IDS_DUPLICATE_TEST),
                                  QString("start 2 %1").arg(IDS_DUPLICATE_TEST), "stop"}));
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
    EXPECT_TRUE(view.paths(HINT_ADD_RESULT).isEmpty());
    EXPECT_TRUE(view.paths(HINT_ADD_ERROR).isEmpty());

    // A real copy pairs with the file once, by one of its paths.
    tree.file("copy.txt", "same");
    view.m_broadcasts.clear();
    ASSERT_TRUE(run());
    const QStringList paths = view.paths(HINT_ADD_RESULT);
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths.contains(tree.path("copy.txt")));
    EXPECT_NE(paths.contains(tree.path("a.txt")), paths.contains(tree.path("a.txt.link")));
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
        QStringList messages;
        for (const CHint* hint : view.hints(HINT_ADD_ERROR))
            messages << hint->m_strText;
        messages.sort();
        return view.paths(HINT_ADD_RESULT).isEmpty() && messages == expected;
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
        view.m_broadcasts.clear();
        EXPECT_TRUE(RunUnprivileged([&]() {
            return run() && view.paths(HINT_ADD_RESULT).isEmpty()
                   && view.paths(HINT_ADD_ERROR) == QStringList({row.start})
                   && view.hints(HINT_ADD_ERROR)[0]->m_strText == row.message;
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
        return run() && view.paths(HINT_ADD_RESULT) == QStringList({tree.path("top.txt")})
               && view.paths(HINT_ADD_ERROR) == QStringList({tree.path("sub")})
               && view.hints(HINT_ADD_ERROR)[0]->m_strText == message;
    }));
}

// The result list checks every removal against the directory that was
// walked: a start given through a link is the link's target.
TEST_F(SearchRunTest, ClearNamesTheStartDirectoryThatWasWalked)
{
    tree.file("baum/a.txt", "x");
    tree.symlink("zum-baum", "baum");
    values.m_strDirectory = tree.path("zum-baum//");
    ASSERT_TRUE(run());
    const CHint& clear = view.m_broadcasts.front().hint;
    EXPECT_EQ(clear.m_nativePath, tree.nativePath("zum-baum"));
    struct stat walked {};
    ASSERT_EQ(::stat(tree.nativePath("baum").constData(), &walked), 0);
    EXPECT_EQ(clear.m_identity, FileIdentity::FromStat(walked));
    EXPECT_EQ(view.paths(HINT_ADD_RESULT), QStringList{tree.path("zum-baum/a.txt")});
}

// Opening a document while the run lets the user act rewrites the form.
class FormRewritingFeedback : public RecordingFeedback
{
public:
    explicit FormRewritingFeedback(CFormValues& form) : m_form(form) {}
    bool CheckCancel() override
    {
        m_form.m_bDuplicates = true;
        m_form.m_bSubdirectories = false;
        return RecordingFeedback::CheckCancel();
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
    FormRewritingFeedback rewriting(values);
    CSearchRun search(rewriting, document, &sender, busy);
    search.setTickSource(clock.source());
    ASSERT_TRUE(search.Run(values));
    QStringList paths = view.paths(HINT_ADD_RESULT);
    paths.sort();
    EXPECT_EQ(paths, QStringList({tree.path("one.txt"), tree.path("sub/two.txt")}));
    EXPECT_EQ(view.m_broadcasts.back().sortKeys, NAME_KEYS);
}

struct CancelCase
{
    const char* name;
    int phase;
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

TEST_P(SearchRunCancelTest, EndsNormallyWithCountsAndSort)
{
    const CancelCase& c = GetParam();
    for (const char* name : {"a", "b", "c", "d", "e"})
        tree.file(QString("f/") + name, "same");
    values.m_bDuplicates = c.duplicates;
    feedback.m_nCancelInPhase = c.phase;
    clock = FakeClock(PROGRESS_INTERVAL);  // every reading is due
    ASSERT_TRUE(run());

    const std::vector<int> codes = view.codes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()),
              std::vector<int>({HINT_RESULT_COUNT, HINT_ERROR_COUNT, HINT_SORT}));
    EXPECT_EQ(view.paths(HINT_ADD_RESULT).size(), c.announced);
    EXPECT_TRUE(feedback.m_bCancel.load());
    EXPECT_FALSE(busy.load());
    EXPECT_EQ(feedback.phaseCalls().filter("stop").size(), c.duplicates ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SearchRunCancelTest,
    ::testing::Values(
        // The walk stops after its first entry; the content phase still
        // handles one record before its first update sees the flag.
        CancelCase{"walk", 0, false, 1},
        // The content phase leaves at its first update, after one record.
        CancelCase{"content", IDS_READING_FILE, false, 1},
        // Five equal files, but the cancelled pass announces none.
        CancelCase{"duplicates", IDS_DUPLICATE_TEST, true, 0}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(SearchRunTest, SecondRunClearsTheCancelFlag)
{
    tree.file("x", "1");
    feedback.m_bCancel.store(true);
    ASSERT_TRUE(run());
    EXPECT_FALSE(feedback.m_bCancel.load());
    EXPECT_EQ(view.paths(HINT_ADD_RESULT).size(), 1);
}

}  // namespace
