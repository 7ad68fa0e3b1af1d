#include "CliProcess.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

QByteArray utf16le(const QString& text)
{
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
}

// The field is one pattern (the comma belongs to it); --lines prints
// path:number:text for 8-bit and UTF-16 files alike, and --context the
// lines around with "--" between groups.
TEST(RegexCliTest, LinesOfAPatternAsGrepPrintsThem)
{
    TempTree tree;
    const QByteArray a = tree.nativePath("a.txt");
    const QByteArray w = tree.nativePath("w.txt");
    tree.file("a.txt", "zero\nbaab x\nab\nthree\nfour\nfive\nsix\nlast aaab\n");
    tree.file("w.txt", utf16le(QStringLiteral("Grüße\nBaaab\n")));
    const CliOutcome lines = RunCli({"--regex", "--utf16", "-s", "a{2,3}b", "--lines", tree.nativeRoot()});
    EXPECT_EQ(lines.exitCode, 0);
    EXPECT_EQ(lines.out, a + ":2:baab x\n" + a + ":8:last aaab\n" + w + ":2:Baaab\n");
    const CliOutcome context = RunCli({"--regex", "-s", "a{2,3}b", "--context", "1", tree.nativeRoot()});
    EXPECT_EQ(context.out, a + "-1-zero\n" + a + ":2:baab x\n" + a + "-3-ab\n--\n" + a + "-7-six\n" + a
                               + ":8:last aaab\n");
}

}  // namespace
