/*
 * Runs CliApplication with standard output bound to /dev/full and a temporary file as its error
 * stream. /dev/full accepts the open but fails every write with a full-disk error. Both a result
 * listing and the --help text must end with exit code 3 and exactly one message naming the cause.
 */
#include "CliProcess.h"

#include "cli/CliApplication.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace {

// Rows that never reached their file must not end in "success": a script
// would take the truncated list for the whole result.
TEST(CliApplicationTest, OutputThatCannotBeWrittenExitsThreeWithTheCause)
{
    TempTree tree;
    tree.file("a.txt", "Demo");
    const struct {
        const char* name;
        QList<QByteArray> args;
    } cases[] = {
        {"result rows", {tree.nativeRoot()}},
        {"help", {"--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* full = std::fopen("/dev/full", "w");
        // On a system without /dev/full the test is skipped.
        if (!full)
            GTEST_SKIP() << "no /dev/full";
        std::FILE* errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        // Arguments are passed as raw bytes, as they arrive from the command line.
        const int code = CliApplication(full, errors).Run(c.args);
        std::fclose(full);
        // Reads what the run wrote to the error stream before that file is closed.
        const QString message = QString::fromUtf8(ContentOf(errors));
        std::fclose(errors);
        EXPECT_EQ(code, 3);
        EXPECT_EQ(message, QString::fromUtf8("varemo-cli: Beim Zugriff auf die Standardausgabe wurde ein voller "
                                             "Datenträger gemeldet.\n"));
    }
}

}  // namespace
