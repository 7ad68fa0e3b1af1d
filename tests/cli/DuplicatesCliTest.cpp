#include "CliProcess.h"

#include "support/BindMount.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

#include <algorithm>

#include <sys/stat.h>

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

// Regression: files of /proc report size 0 and were paired as empty files.
TEST(DuplicatesCliTest, PseudoFilesOfSizeZeroThatYieldDataNeverPair)
{
    QByteArrayList sizeZero;
    for (const QByteArray name : {"cpuinfo", "meminfo", "version"}) {
        struct stat info {};
        if (::lstat("/proc/" + name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
            sizeZero << name;
    }
    if (sizeZero.size() < 2)
        GTEST_SKIP() << "no /proc with files of size 0";

    const CliOutcome run = RunCli({"--duplicates", "--no-subdirectories", "-n", sizeZero.join(','), "/proc"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray());
    const QString message = QString::fromUtf8(
        "%1\tFehler bei der Bildung der Prüfsumme: %1 meldet die Größe 0, liefert beim Lesen aber Daten.");
    QByteArrayList expected;
    for (const QByteArray& name : sizeZero)
        expected << message.arg(QString::fromLatin1("/proc/" + name)).toUtf8();
    QByteArrayList errors = run.err.trimmed().split('\n');
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, expected);
}

}  // namespace
