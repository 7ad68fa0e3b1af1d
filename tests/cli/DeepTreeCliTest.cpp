#include "CliProcess.h"

#include "support/DeepChain.h"
#include "support/Limited.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Regression: under the usual limit of 1024 descriptors a file 1,500 levels
// deep was not found, and the run ended with exit 0 and no word.
TEST(DeepTreeCliTest, FileFarBelowIsFoundUnderALowDescriptorLimit)
{
    TempTree tree;
    DeepChain chain(tree.nativeRoot(), 1500, 8);  // paths of 13,500 bytes
    const QByteArray root = tree.nativeRoot();
    const QByteArray leaf = chain.leafPath();
    EXPECT_TRUE(RunLimited(64, 0, [&]() {
        const CliOutcome run = RunCli({"-n", "deepest.txt", root});
        return run.exitCode == 0 && run.err.isEmpty() && run.out.count('\n') == 1
               && run.out.startsWith(leaf.left(leaf.lastIndexOf('/') + 1) + '\t');
    }));
}

// An entry far below PATH_MAX's reach that cannot be statted is an error
// row with its whole path in path and message.
TEST(DeepTreeCliTest, ErrorRowOfAPathLongerThanPathMaxIsWhole)
{
    TempTree tree;
    DeepChain chain(tree.nativeRoot(), 600, 12);  // paths of 7,800 bytes
    chain.setLastDirectoryMode(0444);
    const QByteArray root = tree.nativeRoot();
    const QByteArray leaf = chain.leafPath();
    const QByteArray expected = leaf + '\t' + QString("Zugriff auf %1 wurde verweigert.\n").arg(QString(leaf)).toUtf8();
    TempTree programDir;
    const QByteArray program = CopyCliInto(programDir.nativeRoot());
    EXPECT_TRUE(RunUnprivileged([&]() {
        const CliOutcome run = RunCli(program, {"-n", "deepest.txt", root});
        return run.exitCode == 0 && run.out.isEmpty() && run.err == expected;
    }));
}

}  // namespace
