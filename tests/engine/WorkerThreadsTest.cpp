#include "engine/CSearchRun.h"

#include "RecordingSink.h"
#include "engine/SearchQuery.h"
#include "model/CFormValues.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every call of a run, results and error rows with what they carried, one
// line each; the status, counts and steps follow the clock and are left out.
QStringList transcript(const RecordingSink& sink)
{
    QStringList lines;
    std::size_t result = 0;
    std::size_t error = 0;
    for (const QString& call : sink.m_calls) {
        if (call.startsWith("result ")) {
            const CSearchErgebnis& r = sink.m_results[result++];
            lines.append(QStringLiteral("result|%1|%2|%3|%4|%5|%6")
                             .arg(r.Path(), r.Found(), r.ChecksumText())
                             .arg(r.m_nSize)
                             .arg(r.m_dtModified.value(), 0, 'f', 9)
                             .arg(r.m_bDirectory ? 1 : 0));
        } else if (call.startsWith("error ")) {
            const RecordingSink::RecordedError& e = sink.m_errors[error++];
            lines.append(QStringLiteral("error|%1|%2").arg(e.error.path, e.text));
        } else if (!call.startsWith("status ") && !call.startsWith("count ") && !call.startsWith("step ")) {
            lines.append(call);
        }
    }
    return lines;
}

struct ThreadCase
{
    const char* name;
    const char* strings;
    bool duplicates;
    const char* sizeFrom = nullptr;  // bytes; none: no size filter
};

void PrintTo(const ThreadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Files whose stats, reading and hashing workers take on: matches in some,
// pairs among them, a long file read in pieces, hard links, and two that fail
// (a FIFO and a file a writer holds locked).
class WorkerThreadsTest : public ::testing::TestWithParam<ThreadCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_tree = new TempTree;
        for (int i = 0; i < 300; ++i) {
            const QByteArray text = i % 7 == 0 ? "some Demo text" : (i % 5 == 0 ? "TEST and demo" : "nothing");
            s_tree->file(QStringLiteral("d%1/f%2.txt").arg(i % 9).arg(i), text + QByteArray::number(i % 11));
        }
        QByteArray longText(3 << 20, 'x');
        longText.replace(2 << 20, 4, "Test");
        s_tree->file("long/one.log", longText);
        s_tree->file("long/two.log", longText);
        // Second paths of files that have copies: each file takes part once.
        for (const char* name : {"d0/f0.txt", "long/one.log"}) {
            const QByteArray target = QFile::encodeName(s_tree->path(name));
            ASSERT_EQ(::link(target.constData(), target + ".link"), 0);
        }
        s_tree->fifo("pipe");
        s_tree->file("locked.txt", "Demo");
        s_lockFd = ::open(QFile::encodeName(s_tree->path("locked.txt")).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(s_lockFd, 0);
        ASSERT_EQ(::flock(s_lockFd, LOCK_EX), 0);
    }

    static void TearDownTestSuite()
    {
        ::close(s_lockFd);
        delete s_tree;
        s_tree = nullptr;
    }

    // sink: where the run reports; its stop token goes with the run.
    static void runWith(int threads, RecordingSink& sink)
    {
        CFormValues values;
        values.m_strDirectory = s_tree->root();
        values.m_strSuchstrings = QString::fromLatin1(GetParam().strings);
        values.m_bDuplicates = GetParam().duplicates;
        values.m_bUseSize = GetParam().sizeFrom != nullptr;
        values.m_strSizeFrom = QString::fromLatin1(GetParam().sizeFrom);
        QueryError error;
        const std::optional<SearchQuery> query = SearchQuery::FromForm(values, {}, error);
        ASSERT_TRUE(query);
        CSearchRun run(sink);
        run.setWorkerThreads(threads);
        run.Run(*query, sink.token());
    }

    static QStringList transcriptWith(int threads)
    {
        RecordingSink sink;
        runWith(threads, sink);
        return transcript(sink);
    }

    static TempTree* s_tree;
    static int s_lockFd;
};

TempTree* WorkerThreadsTest::s_tree = nullptr;
int WorkerThreadsTest::s_lockFd = -1;

TEST_P(WorkerThreadsTest, AnnouncesTheSameInTheSameOrder)
{
    const QStringList single = transcriptWith(1);
    ASSERT_GT(single.size(), 10);
    // Several rounds: a race would show now and then, not every time.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(transcriptWith(4), single) << "round " << round;
}

// Stopped as the content phase starts, each phase leaves after one record
// while workers still read ahead, held back by the window or inside a long
// file: they must be woken and joined before a record leaves the set.
TEST_P(WorkerThreadsTest, StopWhileWorkersReadAheadEndsEachPhaseAfterOneRecord)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RecordingSink sink;
        sink.stopInPhase(RunPhase::Reading);
        runWith(4, sink);
        EXPECT_TRUE(sink.wasCancelled());
        EXPECT_LE(sink.m_results.size(), GetParam().duplicates ? 0u : 1u);
        EXPECT_EQ(sink.m_calls.last(), QString("finished cancelled"));
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, WorkerThreadsTest,
                         ::testing::Values(ThreadCase{"names", "", false},
                                           ThreadCase{"namesOfFifteenBytesAndMore", "", false, "15"},
                                           ThreadCase{"contentOfFifteenBytesAndMore", "demo", false, "15"},
                                           ThreadCase{"content", "Demo,Test", false},
                                           ThreadCase{"duplicates", "", true},
                                           ThreadCase{"contentAndDuplicates", "demo", true}),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) { return info.param.name; });

}  // namespace
