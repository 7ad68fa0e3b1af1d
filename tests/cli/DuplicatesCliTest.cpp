#include "CliProcess.h"

#include "support/BindMount.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

// Regression: a file seen through a bind mount formed a group with itself,
// and deleting the "copy" deleted the only one.
TEST(DuplicatesCliTest, SecondPathThroughABindMountIsNoDuplicate)
{
    TempTree tree;
    tree.file("data/x.bin", "same content");
    tree.dir("view");
    const QByteArray root = tree.nativeRoot();
    const QByteArray data = tree.nativePath("data");
    const QByteArray view = tree.nativePath("view");
    if (!RunWithBindMount(data, view, [] { return true; }))
        GTEST_SKIP() << "mount --bind is not permitted here";

    EXPECT_TRUE(RunWithBindMount(data, view, [&] {
        const CliOutcome run = RunCli({"--duplicates", root});
        return run.exitCode == 0 && run.out.isEmpty() && run.err.isEmpty();
    }));
    // With a real copy the file pairs with it once, by one of its paths.
    tree.file("copy.bin", "same content");
    EXPECT_TRUE(RunWithBindMount(data, view, [&] {
        const CliOutcome run = RunCli({"--duplicates", root});
        return run.exitCode == 0 && run.out.count('\n') == 2 && run.out.contains("\tcopy\t")
               && run.out.contains("/data/\tx\t") != run.out.contains("/view/\tx\t");
    }));
}

}  // namespace
