/*
 * Checks small platform helpers: GetDllVersion returns what a library reports or 0,
 * GetSystemErrorText gives text for known errno codes and its own German texts for common causes,
 * RunProgram leaves the number of open descriptors as it was once a program is reaped, and
 * InitialFolder drops a trailing slash but keeps the root.
 */
#include "platform/FileError.h"
#include "util/BrowseForFolder.h"
#include "util/GetDllVersion.h"
#include "util/GetSystemErrorText.h"
#include "util/RunProgram.h"

#include "support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

TEST(GetDllVersion, AnswersWhatTheLibraryReportsOrZero)
{
    // The expected value is what this test library reports; a library whose call fails, one
    // without the export and a missing file each give 0.
    EXPECT_EQ(GetDllVersion(QStringLiteral(DLLVERSION_471_PATH)), 0x40047u);
    EXPECT_EQ(GetDllVersion(QStringLiteral(DLLVERSION_FAILS_PATH)), 0u);
    EXPECT_EQ(GetDllVersion(QStringLiteral("libm.so.6")), 0u);  // no such export
    EXPECT_EQ(GetDllVersion(QStringLiteral("/nonexistent/libnothing.so")), 0u);
}

TEST(GetSystemErrorText, KnownCodesHaveTextUnknownOnesNone)
{
    EXPECT_FALSE(GetSystemErrorText(EACCES).isEmpty());
    EXPECT_FALSE(GetSystemErrorText(ENOENT).isEmpty());
    // An unknown code gives an empty string rather than a generic text.
    EXPECT_EQ(GetSystemErrorText(99999), QString());
}

// The tests run in the C locale, where the system's texts are English.
TEST(GetSystemErrorText, CommonCausesAreOurGermanTexts)
{
    for (int error : {EROFS, ENOSPC, EDQUOT, EACCES, ENAMETOOLONG, ELOOP, EISDIR, ETXTBSY, EBUSY}) {
        SCOPED_TRACE(error);
        EXPECT_EQ(GetSystemErrorText(error), ErrnoDescription(error));
        // strerrordesc_np gives the system's description, so a match would mean the helper's own
        // text was not used.
        EXPECT_NE(GetSystemErrorText(error), QString::fromUtf8(::strerrordesc_np(error)));
    }
}

int OpenDescriptors()
{
    int count = 0;
    // The count includes "." and ".." and the descriptor opendir itself holds, the same in every
    // call, so only the difference matters.
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

// Once the program has ended and has been reaped.
TEST(RunProgram, LeavesNoDescriptorBehind)
{
    const int before = OpenDescriptors();
    EXPECT_FALSE(RunProgram({"/nonexistent/program"}));
    bool ended = false;
    // The second word is a single argument to true, which ignores its arguments.
    EXPECT_TRUE(RunProgram({"true", "; rm -rf /tmp/x"}, [&ended](const ProgramExit&) { ended = true; }));
    for (QDeadlineTimer deadline(10000); !ended && !deadline.hasExpired(); ::usleep(1000))
        QCoreApplication::processEvents();
    EXPECT_TRUE(ended);
    // Objects queued for deferred deletion are destroyed here, before the descriptors are counted
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(BrowseForFolder, StartsAtThePathWithoutItsTrailingSlash)
{
    EXPECT_EQ(InitialFolder(QStringLiteral("/data/")), QStringLiteral("/data"));
    EXPECT_EQ(InitialFolder(QStringLiteral("/data")), QStringLiteral("/data"));
    // The root keeps its slash and an empty path stays empty.
    EXPECT_EQ(InitialFolder(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(InitialFolder(QString()), QString());
}

} // namespace
