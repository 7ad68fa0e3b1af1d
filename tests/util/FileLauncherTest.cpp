#include "util/FileLauncher.h"
#include "util/RunProgram.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

std::vector<QByteArray> words(std::initializer_list<const char*> list)
{
    return std::vector<QByteArray>(list.begin(), list.end());
}

// The path is always one whole argument, whatever it holds.
TEST(FileLauncherTest, CommandWordsKeepThePathWhole)
{
    struct Row
    {
        std::string name;
        QString command;
        QByteArray path;
        std::vector<QByteArray> expected;
    };
    const std::vector<Row> rows = {
        {"plain", "xdg-open %s", "/d/a b.txt", words({"xdg-open", "/d/a b.txt"})},
        {"no placeholder: appended", "gedit", "/d/x", words({"gedit", "/d/x"})},
        {"inside a word", "fm --select=%s -n", "/d/x", words({"fm", "--select=/d/x", "-n"})},
        {"quoted program", "\"/opt/my editor/ed\" %s", "/d/x", words({"/opt/my editor/ed", "/d/x"})},
        {"leading dash and quotes", "ed %s", "-rf \"x\"", words({"ed", "./-rf \"x\""})},
        {"not UTF-8", "ed %s", "/d/caf\xe9", words({"ed", "/d/caf\xe9"})},
        {"empty", "  ", "/d/x", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileLauncher::CommandWords(row.command, row.path), row.expected);
    }
}

TEST(RunProgramTest, SaysWhetherTheProgramRan)
{
    TempTree tree;
    const QString out = tree.path("out");
    EXPECT_TRUE(RunProgram({"sh", "-c", "echo ok > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", QFile::encodeName(out)}));
    for (int i = 0; i < 500 && !QFile::exists(out); ++i)
        ::usleep(10'000);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_FALSE(RunProgram({"varemo-no-such-program-here"}));
    EXPECT_FALSE(RunProgram({}));
    tree.file("not-executable", "#!/bin/sh\n");
    EXPECT_FALSE(RunProgram({QFile::encodeName(tree.path("not-executable"))}));
}

}  // namespace
