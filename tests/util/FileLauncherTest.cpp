/*
 * Tests how commands become argument words and how programs are started.
 * FileLauncher::CommandWords puts the path as one word where %s stands, or appends it;
 * DesktopExecWords does the same for the field codes of a desktop entry's Exec line.
 * TextEditorWords picks an editor from a fake desktop in a temporary tree, with PATH and the XDG
 * data folders pointed at it. RunProgram returns whether the program started and reports its end
 * later, through a callback reached from the event loop; FileLauncher::RevealFile passes a failed
 * command on as a LaunchFailure.
 */
#include "util/DesktopEntry.h"
#include "util/FileLauncher.h"
#include "util/RunProgram.h"

#include "support/QtTestEnvironment.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds the expected words from string literals.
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
    // A path starting with a dash gets "./" in front so it stays a path, bytes that are not UTF-8
    // pass unchanged, and a blank command gives no words at all.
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

// Quoting, escapes and field codes of a desktop entry's Exec line; the path
// is always one whole argument.
TEST(DesktopEntryTest, ExecWordsKeepThePathWhole)
{
    struct Row
    {
        std::string name;
        QString exec;
        std::vector<QByteArray> expected;
    };
    // A space, a semicolon and "$(x)" in the path stay literal in every word; only %U turns it
    // into a file URI with them percent-encoded, e.g. the space as %20.
    const QByteArray path = "/d/a b;$(x).txt";
    // %i, %c and %k give no word, while %F, a list code, gives the path; "%%" becomes one "%".
    const std::vector<Row> rows = {
        {"file code", "gedit %f", words({"gedit", "/d/a b;$(x).txt"})},
        {"list code and other codes dropped", "kate -b %i %c %k %F", words({"kate", "-b", "/d/a b;$(x).txt"})},
        {"URI code", "ed --new %U", words({"ed", "--new", "file:///d/a%20b%3B%24%28x%29.txt"})},
        {"no file code: the path comes last", "mousepad", words({"mousepad", "/d/a b;$(x).txt"})},
        {"quoted program with escapes", R"("/opt/My \"Ed\"/ed" %f)", words({"/opt/My \"Ed\"/ed", "/d/a b;$(x).txt"})},
        {"percent sign", "ed --title=100%% %f", words({"ed", "--title=100%", "/d/a b;$(x).txt"})},
        {"code inside a word", "ed --file=%f", words({"ed", "--file=/d/a b;$(x).txt"})},
        {"blank", "  ", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopExecWords(row.exec, path), row.expected);
    }
}

// A fake desktop: xdg-mime, desktop entries and programs in a temporary
// tree, and nothing else on PATH.
class TextEditorTest : public ::testing::Test
{
protected:
    // Writes a shell script into bin and sets mode 0755 so it can run; the fixture's PATH holds
    // only bin, so no other program is found.
    void program(const QString& name, const QByteArray& script)
    {
        tree.file("bin/" + name, "#!/bin/sh\n" + script);
        ::chmod(QFile::encodeName(tree.path("bin/" + name)).constData(), 0755);
    }
    // A fake xdg-mime that prints id as the desktop's default text application.
    void defaultTextApplication(const QByteArray& id) { program("xdg-mime", "echo '" + id + "'\n"); }

    TempTree tree;
    ScopedEnvironment path{"PATH", QFile::encodeName(tree.path("bin"))};
    ScopedEnvironment home{"XDG_DATA_HOME", QFile::encodeName(tree.path("home"))};
    // share comes before more, so an entry in share is taken over one with the same id in more.
    ScopedEnvironment dirs{"XDG_DATA_DIRS", QFile::encodeName(tree.path("share") + ":" + tree.path("more"))};
};

// Opening as text never hands the file to xdg-open, which would start the
// program of the file's own type (a .desktop file or a script may run).
TEST_F(TextEditorTest, OnlyTextEditorsOpenAFileAsText)
{
    const QByteArray file = "/d/evil.desktop";
    program("xdg-open", "exit 0\n");
    // xdg-open alone gives no words at all.
    EXPECT_EQ(FileLauncher::TextEditorWords(file, QString()), std::vector<QByteArray>{});

    program("gedit", "exit 0\n");
    const QByteArray gedit = QFile::encodeName(tree.path("bin/gedit"));
    // gedit on PATH is used by its full path.
    EXPECT_EQ(FileLauncher::TextEditorWords(file, QString()), (std::vector<QByteArray>{gedit, file}));

    // An id with no desktop entry falls back to gedit.
    defaultTextApplication("org.example.Missing.desktop");
    EXPECT_EQ(FileLauncher::TextEditorWords(file, QString()), (std::vector<QByteArray>{gedit, file}));

    tree.file("more/applications/org.example.Edit.desktop", "[Desktop Entry]\nExec=edit --more %F\n");
    // Only the Exec line of the [Desktop Entry] section counts, not the one of an earlier action
    // section.
    tree.file("share/applications/org.example.Edit.desktop",
              "[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nName=Edit\nExec=edit --new-window %U\n");
    defaultTextApplication("org.example.Edit.desktop");
    EXPECT_EQ(FileLauncher::TextEditorWords(file, QString()),
              words({"edit", "--new-window", "file:///d/evil.desktop"}));

    // An entry under XDG_DATA_HOME is taken over the data folders, and "\s" in its Exec line
    // becomes a space.
    tree.file("home/applications/org.example.Edit.desktop", "[Desktop Entry]\nExec=\"/opt/Own\\sEdit/edit\" %f\n");
    EXPECT_EQ(FileLauncher::TextEditorWords(file, QString()), words({"/opt/Own Edit/edit", "/d/evil.desktop"}));

    tree.file("share/applications/kde/fakeedit.desktop", "[Desktop Entry]\nExec=fakeedit %u\n");
    // The dash in "kde-fakeedit.desktop" stands for the subfolder kde under applications.
    defaultTextApplication("kde-fakeedit.desktop");
    EXPECT_EQ(FileLauncher::TextEditorWords(file, QString()), words({"fakeedit", "file:///d/evil.desktop"}));

    // A configured command is used ahead of every desktop lookup.
    EXPECT_EQ(FileLauncher::TextEditorWords(file, "myeditor -n %s"), words({"myeditor", "-n", "/d/evil.desktop"}));
}

// Runs the event loop, where the programs are reaped, until done() holds,
// for at most 10 seconds.
bool RunEventsUntil(const std::function<bool()>& done)
{
    // Sleeps one millisecond between rounds; done() is asked once more at the end so the result
    // after the deadline still counts.
    for (QDeadlineTimer deadline(10000); !done() && !deadline.hasExpired(); ::usleep(1000))
        QCoreApplication::processEvents();
    return done();
}

TEST(RunProgramTest, SaysWhetherTheProgramRan)
{
    TempTree tree;
    const QString out = tree.path("out");
    bool ended = false;
    // The output path goes in as its own word, reaching the script as $0, so the script text needs
    // no quoting of it.
    EXPECT_TRUE(RunProgram({"sh", "-c", "echo ok > \"$0\"", QFile::encodeName(out)},
                           [&ended](const ProgramExit&) { ended = true; }));
    ASSERT_TRUE(RunEventsUntil([&ended] { return ended; }));
    EXPECT_TRUE(QFile::exists(out));
    // A missing program, no words and a file without the execute bit each give false.
    EXPECT_FALSE(RunProgram({"varemo-no-such-program-here"}));
    EXPECT_FALSE(RunProgram({}));
    tree.file("not-executable", "#!/bin/sh\n");
    EXPECT_FALSE(RunProgram({QFile::encodeName(tree.path("not-executable"))}));
}

// How the program ended reaches the caller through the event loop.
TEST(RunProgramTest, ReportsHowTheProgramEnded)
{
    const struct
    {
        const char* script;
        int exitCode;
        int signal;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 4", 4, 0},
        {"kill -9 $$", 0, 9},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.script);
        std::optional<ProgramExit> ended;
        ASSERT_TRUE(RunProgram({"sh", "-c", row.script}, [&ended](const ProgramExit& exit) { ended = exit; }));
        ASSERT_TRUE(RunEventsUntil([&ended] { return ended.has_value(); }));
        EXPECT_EQ(ended->exitCode, row.exitCode);
        EXPECT_EQ(ended->signal, row.signal);
        EXPECT_EQ(ended->isFailure(), row.exitCode != 0 || row.signal != 0);
    }
}

// The caller never waits: the program here ends only once the test lets it.
TEST(RunProgramTest, NeverWaitsForTheProgramsEnd)
{
    TempTree tree;
    const QByteArray fifo = QFile::encodeName(tree.path("gate"));
    // The shell blocks reading this FIFO until the test writes to it.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    std::optional<ProgramExit> ended;
    ASSERT_TRUE(
        RunProgram({"sh", "-c", "read x < \"$0\"; exit 3", fifo}, [&ended](const ProgramExit& exit) { ended = exit; }));
    QCoreApplication::processEvents();
    // After one round of events the program has not been reaped, so RunProgram returned without
    // waiting.
    EXPECT_FALSE(ended.has_value());
    QFile gate(tree.path("gate"));
    ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
    gate.write("go\n");
    gate.close();
    ASSERT_TRUE(RunEventsUntil([&ended] { return ended.has_value(); }));
    EXPECT_EQ(ended->exitCode, 3);
}

// A configured command that fails names its program and its status.
TEST(FileLauncherRunTest, ReportsAFailedProgram)
{
    std::optional<LaunchFailure> failed;
    const auto record = [&failed](const LaunchFailure& failure) { failed = failure; };
    // The command starts, so RevealFile returns true; the exit status 4 comes later through
    // record, with program set to the command's first word.
    ASSERT_TRUE(FileLauncher::RevealFile("/d/x", "sh -c \"exit 4\" %s", record));
    ASSERT_TRUE(RunEventsUntil([&failed] { return failed.has_value(); }));
    EXPECT_EQ(failed->program, "sh");
    EXPECT_TRUE(failed->started);
    EXPECT_EQ(failed->exit.exitCode, 4);
}

}  // namespace
