/*
 * Tests DocumentHelper, which runs an extraction program as a child process and turns an open file
 * descriptor into a DocumentText holding text or a failure kind, limit and error. OpenFixture
 * holds a fixture's descriptor for one extraction. FakeHelper writes a shell script so tests can
 * make the child crash, exit, hang or send bad data on descriptor 3. The tests check that one
 * process serves file after file and is started again only after it has died. They also check that
 * it is ended on destruction, time limit or cancel, and that processId() reads 0 once a failure
 * ended it.
 */
#include "engine/DocumentHelper.h"

#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Owns one descriptor for its scope. A failed open is reported with the fixture's name, but the
// test goes on with the descriptor -1.
class OpenFixture
{
public:
    explicit OpenFixture(const char* name)
        : m_fd(::open(QFile::encodeName(DocumentFixture(QString::fromLatin1(name))).constData(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << name;
    }
    ~OpenFixture() { ::close(m_fd); }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The descriptor closes when this returns, so Extract must be finished with it by then. An empty
// CancelCheck never asks to stop.
DocumentText extract(DocumentHelper& helper, const char* name, const DocumentHelper::CancelCheck& cancel = {})
{
    const OpenFixture file(name);
    return helper.Extract(file.fd(), cancel);
}

// A stand-in helper: a shell script run with the socket as descriptor 3.
class FakeHelper
{
public:
    explicit FakeHelper(const char* body)
    {
        QFile script(m_folder.filePath(QStringLiteral("varemo-extract")));
        script.open(QIODevice::WriteOnly);
        script.write(QByteArray("#!/bin/sh\n") + body + "\n");
        script.close();
        // Owner read and execute only, enough for the helper to run the script by its path.
        script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        m_path = QFile::encodeName(script.fileName()).toStdString();
    }
    const std::string& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    std::string m_path;
};

// Until pid is a zombie, so the helper is surely dead before the next file.
void waitUntilEnded(pid_t pid)
{
    // Polls for at most 500 × 10 ms = 5 s. It returns early when the stat file cannot be opened,
    // meaning the process is gone, or when its state field reads Z.
    for (int tries = 0; tries < 500; ++tries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "))
            return;
        ::usleep(10000);
    }
}

bool isRunning(pid_t pid)
{
    // Signal 0 sends nothing and only tests that the process exists. The pid > 0 guard matters
    // because kill with 0 would address the whole process group.
    return pid > 0 && ::kill(pid, 0) == 0;
}

TEST(DocumentHelper, OneHelperServesFileAfterFileFailuresIncluded)
{
    DocumentHelper helper(VAREMO_EXTRACT_PATH);
    const struct
    {
        const char* file;
        DocumentFailure failure;
        ExtractLimit limit;
        const char* text;
    } cases[] = {
        {"letter.docx", DocumentFailure::None, ExtractLimit::None, "Sehr geehrte Frau Müller\nStraße\n"},
        {"encrypted.pdf", DocumentFailure::Encrypted, ExtractLimit::None, ""},
        {"text.pdf", DocumentFailure::None, ExtractLimit::None, "Seite zwei: Maß und Übermaß"},
        {"damaged.odt", DocumentFailure::Damaged, ExtractLimit::None, ""},
        {"bomb.odt", DocumentFailure::LimitReached, ExtractLimit::Ratio, ""},
        {"plain-text.pdf", DocumentFailure::NotDocument, ExtractLimit::None, ""},
        {"notes.txt.gz", DocumentFailure::None, ExtractLimit::None, "Notiz über Käse\nzweite Zeile\n"},
    };
    pid_t first = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file);
        const DocumentText outcome = extract(helper, each.file);
        EXPECT_EQ(outcome.failure, each.failure);
        EXPECT_EQ(outcome.limit, each.limit);
        EXPECT_NE(outcome.text.find(each.text), std::string::npos) << outcome.text.substr(0, 200);
        // first keeps the pid from the first extraction. Every later file, failing ones included,
        // must be served by that same process.
        first = first ? first : helper.processId();
        EXPECT_EQ(helper.processId(), first) << "the helper was started again";
    }
}

TEST(DocumentHelper, StartsAnewAfterTheHelperDiedBetweenFiles)
{
    DocumentHelper helper(VAREMO_EXTRACT_PATH);
    ASSERT_FALSE(extract(helper, "text.odt").isFailed());
    const pid_t first = helper.processId();
    ::kill(first, SIGKILL);
    // Waiting until the child is a zombie means the next extraction meets a dead helper rather
    // than racing its death. The following checks show the death is not blamed on that file and a
    // new process is started.
    waitUntilEnded(first);
    const DocumentText outcome = extract(helper, "text.odt");
    EXPECT_FALSE(outcome.isFailed()) << "an innocent file took the blame";
    EXPECT_NE(helper.processId(), first);
}

TEST(DocumentHelper, EndsTheHelperWhenItIsDestroyed)
{
    pid_t pid = 0;
    {
        DocumentHelper helper(VAREMO_EXTRACT_PATH);
        extract(helper, "text.odt");
        pid = helper.processId();
        ASSERT_TRUE(isRunning(pid));
    }
    // Checked after the block has destroyed the helper.
    EXPECT_FALSE(isRunning(pid));
}

TEST(DocumentHelper, AHelperThatDiesOrBabblesIsReported)
{
    const struct
    {
        const char* name;
        const char* script;
        DocumentFailure failure;
        ExtractLimit limit;
    } cases[] = {
        {"crash", "kill -SEGV $$", DocumentFailure::HelperCrashed, ExtractLimit::None},
        {"processor time", "kill -XCPU $$", DocumentFailure::LimitReached, ExtractLimit::CpuTime},
        {"exit without answer", "exit 0", DocumentFailure::HelperCrashed, ExtractLimit::None},
        {"a frame too long", "printf '\\002\\000\\000\\000\\377\\377\\377\\177' >&3; sleep 30",
         DocumentFailure::HelperCrashed, ExtractLimit::None},
        {"a failure the parent reserves",
         "printf '\\004\\000\\000\\000\\010\\000\\000\\000\\007\\000\\000\\000\\000\\000\\000\\000' >&3; sleep 30",
         DocumentFailure::HelperCrashed, ExtractLimit::None},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const FakeHelper fake(each.script);
        DocumentHelper helper(fake.path());
        const DocumentText outcome = extract(helper, "text.odt");
        EXPECT_EQ(outcome.failure, each.failure);
        EXPECT_EQ(outcome.limit, each.limit);
        EXPECT_EQ(helper.processId(), 0);
    }
}

TEST(DocumentHelper, AHelperThatHangsIsKilledAtTheTimeLimit)
{
    const FakeHelper fake("exec sleep 60");
    // With exec, the shell itself becomes the sleeping process, so the 200 ms wall-clock limit
    // must kill it. That yields LimitReached with WallClock.
    DocumentHelper helper(fake.path(), 200ms);
    const DocumentText outcome = extract(helper, "text.odt");
    EXPECT_EQ(outcome.failure, DocumentFailure::LimitReached);
    EXPECT_EQ(outcome.limit, ExtractLimit::WallClock);
    EXPECT_EQ(helper.processId(), 0);
}

TEST(DocumentHelper, CancelKillsTheCurrentJob)
{
    const FakeHelper fake("exec sleep 60");
    DocumentHelper helper(fake.path(), 600s);
    int asked = 0;
    pid_t pid = 0;
    // The check records the live child's pid and asks to stop on its third call. The outcome is
    // cancelled but not failed, and that process is no longer running.
    const DocumentText outcome = extract(helper, "text.odt", [&] {
        pid = helper.processId();
        return ++asked > 2;
    });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GT(pid, 0);
    EXPECT_FALSE(outcome.isFailed());
    EXPECT_FALSE(isRunning(pid));
}

TEST(DocumentHelper, AMissingHelperIsNamedAsSuch)
{
    DocumentHelper helper("/nonexistent/varemo-extract");
    const DocumentText outcome = extract(helper, "text.odt");
    EXPECT_EQ(outcome.failure, DocumentFailure::HelperMissing);
    // A missing program is named HelperMissing, with osError carrying ENOENT.
    EXPECT_EQ(outcome.osError, ENOENT);
}

TEST(DocumentHelper, TheDefaultHelperLivesBesideTheRunningProgram)
{
    const std::string program = DocumentHelper::DefaultProgram();
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // readlink does not terminate the string, hence the zeroed buffer and sizeof - 1. folder keeps
    // the path up to and including the last slash.
    const std::string folder(self, std::string(self).rfind('/') + 1);
    EXPECT_EQ(program, folder + "varemo-extract");
}

}  // namespace

// 60000 lines of "Zeile n" must arrive identical to the expected text, so the text received in
// several frames is joined whole, in order and with nothing lost.
TEST(DocumentHelper, TextLongerThanOneFrameArrivesWhole)
{
    DocumentHelper helper(VAREMO_EXTRACT_PATH);
    const DocumentText outcome = extract(helper, "long.txt.gz");
    ASSERT_FALSE(outcome.isFailed());
    std::string expected;
    for (int line = 0; line < 60000; ++line)
        expected += "Zeile " + std::to_string(line) + "\n";
    EXPECT_EQ(outcome.text, expected);
}
