#include "engine/CSearchRun.h"

#include "RecordingFakes.h"
#include "framework/CDocument.h"
#include "model/CFormValues.h"
#include "model/HintCodes.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every broadcast of a run with what it carried, one line each.
QStringList transcript(const RecordingView& view)
{
    QStringList lines;
    for (const RecordingView::Broadcast& b : view.m_broadcasts) {
        QString line = QString::number(b.code);
        if (b.hasHint) {
            line += QStringLiteral("|%1|%2|%3|%4|%5|%6")
                        .arg(b.hint.m_strPath, b.hint.m_strText, b.hint.m_strChecksum)
                        .arg(b.hint.m_nSize)
                        .arg(b.hint.m_dtModified.value(), 0, 'f', 9)
                        .arg(b.hint.m_bDirectory ? 1 : 0);
        }
        lines.append(line);
    }
    return lines;
}

struct ThreadCase
{
    const char* name;
    const char* strings;
    bool duplicates;
};

// Files whose reading and hashing workers take on: matches in some, pairs
// among them, a long file read in pieces, hard links, and two that fail (a
// FIFO and a file a writer holds locked).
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

    static QStringList runWith(int threads)
    {
        std::atomic<bool> busy{false};
        CDocument document;
        RecordingView view;
        document.AddView(&view);
        RecordingFeedback feedback;
        CFormValues values;
        values.m_strDirectory = s_tree->root();
        values.m_strSuchstrings = QString::fromLatin1(GetParam().strings);
        values.m_bDuplicates = GetParam().duplicates;
        CSearchRun run(feedback, document, nullptr, busy);
        run.setWorkerThreads(threads);
        EXPECT_TRUE(run.Run(values));
        return transcript(view);
    }

    static TempTree* s_tree;
    static int s_lockFd;
};

TempTree* WorkerThreadsTest::s_tree = nullptr;
int WorkerThreadsTest::s_lockFd = -1;

TEST_P(WorkerThreadsTest, AnnouncesTheSameInTheSameOrder)
{
    const QStringList single = runWith(1);
    ASSERT_GT(single.size(), 10);
    // Several rounds: a race would show now and then, not every time.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(runWith(4), single) << "round " << round;
}

INSTANTIATE_TEST_SUITE_P(Searches, WorkerThreadsTest,
                         ::testing::Values(ThreadCase{"content", "Demo,Test", false},
                                           ThreadCase{"duplicates", "", true},
                                           ThreadCase{"contentAndDuplicates", "demo", true}),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) { return info.param.name; });

}  // namespace
