/*
 * Runs varemo-cli end to end and checks its output for listings, content and duplicate searches,
 * hard links, thread counts, form filters, validation and usage errors, saved documents, a closed
 * output pipe, Ctrl+C and a pseudo-terminal. The VaremoCliTest fixture builds a tree of awkward
 * file names and gives every file one modification time, so each row carries DATE. It holds an
 * exclusive flock on locked.txt for the whole test, and its line helper builds one expected
 * tab-separated row. Tests that need a pipe reader, a signal or a terminal fork the program
 * themselves instead of calling RunCli.
 */
#include "CliProcess.h"

#include "document/CVaremoDoc.h"
#include "model/CFormValues.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The date column of every row: add() sets this local time as each file's access and modification
// time.
const QByteArray DATE = "05.03.2024 06:07:08";

// A tree a new user might have: spaces, a tab, a line break, a backslash and
// a name that is not UTF-8, two equal files and one file another program
// holds locked.
class VaremoCliTest : public ::testing::Test
{
protected:
    // Sizes: "Demo", "demo" and "Test" give 4 bytes each, so locked.txt shares its size with two
    // other files. The two .bin files are equal, 12 bytes each.
    void SetUp() override
    {
        add("a b.txt", "Demo");
        add("tab\tname.txt", "Test!");
        add("new\nline", "xx");
        add("back\\slash.txt", "b");
        add("lat\xe4.txt", "demo");
        add("locked.txt", "Test");
        add("sub/Dup1.bin", "same content");
        add("sub/dup2.bin", "same content");
        // O_CLOEXEC keeps this descriptor out of the programs the tests run. The exclusive lock
        // lasts until TearDown closes the descriptor, so every run meets a locked file.
        m_lock = ::open(tree.nativePath("locked.txt").constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(m_lock, LOCK_EX), 0);
    }

    void TearDown() override { ::close(m_lock); }

    void add(const QByteArray& relative, const QByteArray& content)
    {
        // The file is created from raw bytes, so names that are not UTF-8 reach the file system
        // unchanged.
        const QByteArray full = tree.rawFile(relative, content);
        const time_t when = [] {
            struct tm parts {};
            // struct tm counts years from 1900 and months from 0, so 124 and 2 give 5 March 2024,
            // 06:07:08, matching DATE. tm_isdst = -1 lets mktime decide whether daylight saving
            // time applies.
            parts.tm_year = 124;
            parts.tm_mon = 2;
            parts.tm_mday = 5;
            parts.tm_hour = 6;
            parts.tm_min = 7;
            parts.tm_sec = 8;
            parts.tm_isdst = -1;
            return ::mktime(&parts);
        }();
        // The first timespec is the access time and the second the modification time. Flags 0 make
        // utimensat follow a final symbolic link.
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, full.constData(), times, 0);
    }

    // One expected output line; the path parts are raw bytes, escaped.
    QByteArray line(const QByteArray& folder, const QByteArray& name, const QByteArray& ext,
                    const QByteArray& found, const QByteArray& size, const QByteArray& checksum = {}) const
    {
        // folder is either empty or ends in '/', so the path column always ends with a slash. The
        // empty column after the extension comes before the found text.
        return tree.nativeRoot() + '/' + folder + '\t' + name + '\t' + ext + "\t\t" + found + '\t' + DATE + '\t'
               + size + '\t' + checksum + '\n';
    }

    TempTree tree;
    int m_lock = -1;
};

TEST_F(VaremoCliTest, ListsEveryFileSortedOneRowPerLine)
{
    const CliOutcome run = RunCli({tree.nativeRoot()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QByteArray());
    // Names appear escaped: the backslash is doubled, and the line break and tab become \n and \t.
    // The byte that is not UTF-8 appears unchanged.
    EXPECT_EQ(run.out, line("", "a b", ".txt", "", "4") + line("", "back\\\\slash", ".txt", "", "1")
                           + line("", "lat\xe4", ".txt", "", "4") + line("", "locked", ".txt", "", "4")
                           + line("", "new\\nline", "", "", "2") + line("", "tab\\tname", ".txt", "", "5")
                           + line("sub/", "Dup1", ".bin", "", "12") + line("sub/", "dup2", ".bin", "", "12"));
}

TEST_F(VaremoCliTest, ContentSearchPutsUnreadableFilesOnStandardError)
{
    // Without -c the match ignores case. demo matches a b.txt (Demo) and the non-UTF-8 file
    // (demo); TEST matches tab\tname.txt (Test!). locked.txt also holds Test, but it cannot be
    // read under the lock, so it becomes the one error row.
    const CliOutcome run = RunCli({"--strings", "demo,TEST", tree.nativeRoot()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, line("", "a b", ".txt", "demo", "4") + line("", "lat\xe4", ".txt", "demo", "4")
                           + line("", "tab\\tname", ".txt", "TEST", "5"));
    EXPECT_TRUE(run.err.startsWith(tree.nativePath("locked.txt") + '\t')) << run.err.constData();
    EXPECT_EQ(run.err.count('\n'), 1);
}

// Regression: a directory the user may not list was left out without a
// word, as if that part of the tree had been searched.
TEST_F(VaremoCliTest, UnreadableFileAndUnlistableDirectoryAreErrorRows)
{
    // Removing every permission means an unprivileged run can neither read secret.txt nor list
    // closed.
    add("secret.txt", "Demo");
    add("closed/inner.txt", "Demo");
    ::chmod(tree.nativePath("secret.txt").constData(), 0);
    ::chmod(tree.nativePath("closed").constData(), 0);
    const QByteArray root = tree.nativeRoot();
    const QByteArray secret = tree.nativePath("secret.txt");
    const QByteArray closed = tree.nativePath("closed");
    const QByteArray closedRow = closed + "\tZugriff auf " + closed + " wurde verweigert.\n";
    TempTree programDir;
    const QByteArray program = CopyCliInto(programDir.nativeRoot());
    const bool ok = RunUnprivileged([&]() {
        const CliOutcome run = RunCli(program, {"-s", "Demo", root});
        // Rows: a b.txt and the non-UTF-8 file, both matched without regard to case. Error rows:
        // locked.txt, secret.txt and closed.
        return run.exitCode == 0 && !run.out.contains("secret") && !run.out.contains("inner")
               && run.out.count('\n') == 2 && run.err.count('\n') == 3 && run.err.contains(closedRow)
               && run.err.contains(secret + "\tZugriff auf " + secret + " wurde verweigert.\n");
    });
    EXPECT_TRUE(ok);
}

TEST_F(VaremoCliTest, DuplicatesCarryTheirChecksum)
{
    // The MD5 of the shared content as lowercase hex, which is the form the checksum column must
    // show.
    const QByteArray md5 = QCryptographicHash::hash("same content", QCryptographicHash::Md5).toHex();
    const CliOutcome run = RunCli({"--duplicates", tree.nativeRoot()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, line("sub/", "Dup1", ".bin", "", "12", md5) + line("sub/", "dup2", ".bin", "", "12", md5));
    // The locked file shares its size with two others, so its digest was tried.
    // The row names the writer's lock as the reason.
    const QByteArray locked = tree.nativePath("locked.txt");
    EXPECT_EQ(run.err, locked + "\tFehler bei der Bildung der Pr\xc3\xbc" "fsumme: Freigabeverletzung beim Zugriff auf "
                           + locked + ".\n");
}

TEST_F(VaremoCliTest, HardLinksStayOutOfTheTabSeparatedRowsAndAreMarkedInCsvAndJson)
{
    // A second hard link to dup2.bin gives three paths with equal content but only two distinct
    // files.
    ASSERT_EQ(::link(tree.nativePath("sub/dup2.bin").constData(), tree.nativePath("zweiter-name.bin").constData()), 0);
    const QByteArray md5 = QCryptographicHash::hash("same content", QCryptographicHash::Md5).toHex();
    const CliOutcome tsv = RunCli({"--duplicates", tree.nativeRoot()});
    // The file is listed once, by the path found first, as ever.
    EXPECT_EQ(tsv.out.count('\n'), 2);
    EXPECT_TRUE(tsv.out.startsWith(line("sub/", "Dup1", ".bin", "", "12", md5))) << tsv.out.constData();

    const CliOutcome csv = RunCli({"--duplicates", "--format", "csv", tree.nativeRoot()});
    EXPECT_EQ(csv.exitCode, 0);
    const QList<QByteArray> lines = csv.out.split('\n');
    // CSV lines end in \r\n, so splitting at '\n' leaves a \r at the end of each line and an empty
    // last piece.
    ASSERT_EQ(lines.size(), 5) << csv.out.constData();  // the header, three rows and the end
    // Dup1 has an empty hard-link column, while both names of the linked file carry "harter Link".
    EXPECT_TRUE(lines[1].endsWith(",1,,\r")) << lines[1].constData();
    EXPECT_TRUE(lines[2].endsWith(",1,harter Link,\r")) << lines[2].constData();
    EXPECT_TRUE(lines[3].endsWith(",1,harter Link,\r")) << lines[3].constData();
    const CliOutcome json = RunCli({"--duplicates", "--format=JSON", tree.nativeRoot()});
    // In JSON, exactly one entry has weitererPfad set and both linked names have hartVerlinkt set.
    EXPECT_EQ(json.out.count("\"weitererPfad\": true"), 1);
    EXPECT_EQ(json.out.count("\"hartVerlinkt\": true"), 2);
}

// Rows and error rows must not depend on how many threads read: the output
// is sorted anyway, but the error rows come in the run's own order.
TEST_F(VaremoCliTest, ThreadCountChangesNeitherRowsNorErrorRows)
{
    // i % 3 == 0 holds for 14 of the 40 values (0, 3, …, 39). Those files hold Demo and the other
    // 26 hold the duplicate content, so both the content phase and the checksum phase get more
    // work.
    for (int i = 0; i < 40; ++i)
        add("many/f" + QByteArray::number(i) + ".txt", i % 3 == 0 ? "Demo" : "same content");
    ::mkfifo(tree.nativePath("fifo").constData(), 0644);
    ::link(tree.nativePath("many/f1.txt").constData(), tree.nativePath("many/f1.link").constData());
    // A FIFO and a hard link are added as further special entries. Each search runs with -j 1 and
    // with --threads=4, and the two outcomes must match byte for byte, standard error included.
    for (const QList<QByteArray>& search :
         {QList<QByteArray>{"-s", "Demo,Test"}, QList<QByteArray>{"--duplicates"},
          QList<QByteArray>{"-s", "same", "--duplicates"}, QList<QByteArray>{"--duplicates", "--format", "json"}}) {
        SCOPED_TRACE(search.join(' ').constData());
        const CliOutcome single = RunCli(search + QList<QByteArray>{"-j", "1", tree.nativeRoot()});
        const CliOutcome four = RunCli(search + QList<QByteArray>{"--threads=4", tree.nativeRoot()});
        EXPECT_EQ(single.exitCode, 0);
        EXPECT_GT(single.out.count('\n'), 2);
        EXPECT_TRUE(single.err.contains(tree.nativePath("locked.txt"))) << single.err.constData();
        EXPECT_EQ(four.exitCode, single.exitCode);
        EXPECT_EQ(four.out, single.out);
        EXPECT_EQ(four.err, single.err);
    }
}

TEST_F(VaremoCliTest, StartDirectoryNotValidUtf8IsSearched)
{
    add("d\xe4t/inner.txt", "x");
    // The start given with and without a trailing "//" must produce the same folder column.
    for (const QByteArray& start : {tree.nativePath("d\xe4t"), tree.nativePath("d\xe4t//")}) {
        SCOPED_TRACE(start.constData());
        const CliOutcome run = RunCli({start});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, line("d\xe4t/", "inner", ".txt", "", "1"));
    }
}

TEST_F(VaremoCliTest, FiltersOfTheForm)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> args;
        int rows;
    };
    // Worked counts: *.BIN matches both .bin files regardless of case and new* matches the
    // line-break name, giving 3. The top level holds 6 files. s* among directory names finds only
    // sub. Sizes from 5 up to 1K are 5, 12 and 12, giving 3. Every file is dated that day, so both
    // date bounds let all 8 through and an earlier upper bound lets none through. Only the
    // non-UTF-8 file holds lowercase demo.
    const std::vector<Case> cases = {
        {"patterns", {"-n", "*.BIN, new*"}, 3},
        {"no subdirectories", {"--no-subdirectories"}, 6},
        {"directory names", {"--directory-names", "-n", "s*"}, 1},
        {"size range with units", {"--size-from", "5", "--size-to", "1K"}, 3},
        {"size range switched off again", {"--size-from", "5", "--no-size"}, 8},
        {"date range of that day", {"--date-from", "05.03.2024", "--date-to", "2024-03-05"}, 8},
        {"date range before", {"--date-to", "04.03.2024 23:59"}, 0},
        {"only an upper date", {"--date-to", "01.01.2100"}, 8},
        {"only a lower date", {"--date-from", "2000-01-01"}, 8},
        {"case-sensitive strings", {"-c", "-s", "demo"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutcome run = RunCli(c.args + QList<QByteArray>{tree.nativeRoot()});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out.count('\n'), c.rows) << run.out.constData();
    }
}

TEST_F(VaremoCliTest, ValidationMessagesAreGermanAndExitOne)
{
    // The window's message for the same size.
    const QString TOO_LARGE = QString::fromUtf8("Die Dateigröße ist zu groß: höchstens 9.223.372.036.854.775.807 Bytes.");
    struct Case
    {
        const char* name;
        QList<QByteArray> args;
        QString message;
    };
    const std::vector<Case> cases = {
        {"missing directory", {tree.nativePath("gone/")}, "Verzeichnis: \"" + tree.path("gone/") + "\" nicht vorhanden."},
        {"dates reversed", {"--date-from", "02.01.2025", "--date-to", "01.01.2025", tree.nativeRoot()},
         QString::fromUtf8("Das Änderungsdatum 'von' ist größer als 'bis'")},
        {"sizes reversed", {"--size-from", "10K", "--size-to", "5", tree.nativeRoot()},
         QString::fromUtf8("Die Dateigröße 'von' ist größer als 'bis'")},
        {"negative size", {"--size-from", "-5", tree.nativeRoot()},
         QString::fromUtf8("Die Dateigröße darf nicht negativ sein.")},
        {"2^64 bytes", {"--size-to", "17592186044416 MByte", tree.nativeRoot()}, TOO_LARGE},
        {"beyond 64 bits", {"--size-to", "99999999999999999999", tree.nativeRoot()}, TOO_LARGE},
        {"invalid pattern", {"--regex", "-s", "ä(b", tree.nativeRoot()},
         QString::fromUtf8("Der reguläre Ausdruck ist ab Zeichen 4 ungültig.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutcome run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_EQ(QString::fromUtf8(run.err), c.message + '\n');
    }
}

TEST_F(VaremoCliTest, SavedDocumentIsTheStartAndOptionsOverrideIt)
{
    CVaremoDoc document;
    CFormValues form;
    form.m_strDirectory = tree.root();
    form.m_strFileNames = "*.bin";
    form.m_bDuplicates = true;
    document.SetForm(form);
    // The document is saved beside the tree and named after the tree's directory, so the search
    // never lists it.
    const QString saved = tree.path("../" + QFileInfo(tree.root()).fileName() + ".vrx");
    ASSERT_TRUE(document.OnSaveDocument(saved));

    // As saved, *.bin with duplicates gives the two .bin rows. Each row ends in a checksum, so no
    // row ends with an empty last column.
    const CliOutcome asSaved = RunCli({"--open", QFile::encodeName(saved)});
    EXPECT_EQ(asSaved.exitCode, 0) << asSaved.err.constData();
    EXPECT_EQ(asSaved.out.count('\n'), 2);
    EXPECT_EQ(asSaved.out.count("\t\n"), 0);  // checksums filled

    // The options replace the document's values: *.txt without duplicates matches a b, back\slash,
    // the non-UTF-8 file, locked and tab\tname, giving 5. The line-break name has no extension.
    const CliOutcome overridden = RunCli({"--open", QFile::encodeName(saved), "--no-duplicates", "-n", "*.txt"});
    EXPECT_EQ(overridden.exitCode, 0);
    EXPECT_EQ(overridden.out.count('\n'), 5);
    QFile::remove(saved);

    // Once the file has been removed, --open fails with exit code 1 and the message names the
    // file.
    const CliOutcome missing = RunCli({"--open", QFile::encodeName(saved)});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(missing.err).contains(saved)) << missing.err.constData();
}

TEST(VaremoCliUsageTest, BadUsageExitsTwoWithAClearMessage)
{
    // April has only 30 days, which makes 31.04.2024 impossible. A context of 101 is beyond what
    // the option accepts.
    const std::vector<std::pair<const char*, QList<QByteArray>>> cases = {
        {"unknown option", {"--bogus", "/"}},
        {"unknown short option", {"-x", "/"}},
        {"missing value", {"/", "--names"}},
        {"value for a flag", {"--duplicates=yes", "/"}},
        {"impossible date", {"--date-from", "31.04.2024", "/"}},
        {"unknown unit", {"--size-to", "10 GByte", "/"}},
        {"two directories", {"/", "/tmp"}},
        {"no directory", {"--duplicates"}},
        {"no threads", {"-j", "0", "/"}},
        {"threads not a number", {"--threads=viele", "/"}},
        {"unknown format", {"--format", "xml", "/"}},
        {"context not a number", {"--context", "zwei", "/"}},
        {"context too large", {"--context", "101", "/"}},
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name);
        const CliOutcome run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QByteArray());
        // Every usage error starts with the program name and points to --help.
        EXPECT_TRUE(run.err.startsWith("varemo-cli: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains("--help"));
    }
}

TEST(VaremoCliUsageTest, HelpExplainsEveryOption)
{
    const CliOutcome run = RunCli({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--directory", "--names", "--strings", "--subdirectories", "--no-subdirectories",
                               "--case-sensitive", "--no-case-sensitive", "--duplicates", "--no-duplicates",
                               "--utf16", "--no-utf16", "--directory-names", "--no-directory-names", "--date-from",
                               "--date-to", "--no-date", "--size-from", "--size-to", "--no-size", "--open", "--threads",
                               "--format", "--help", "--regex", "--no-regex", "--lines", "--context"}) {
        SCOPED_TRACE(option);
        // The trailing space requires the option as a whole word: "--directory" alone would also
        // be found inside "--directory-names".
        EXPECT_TRUE(run.out.contains(QByteArray(option) + ' ')) << run.out.constData();
    }
    EXPECT_TRUE(run.out.contains("Rückgabewerte"));
}

// Runs varemo-cli with standard output on a pipe whose reader has gone;
// sigpipe: the disposition the program inherits. Returns the wait status;
// errors: what it wrote to standard error.
int runIntoClosedPipe(const QList<QByteArray>& args, void (*sigpipe)(int), QByteArray& errors)
{
    // The read end is closed before the fork, so the child's first write to standard output either
    // raises SIGPIPE or fails with EPIPE, depending on the disposition.
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    std::FILE* err = std::tmpfile();
    QList<QByteArray> copies = args;
    QByteArray program(VAREMO_CLI_PATH);
    std::vector<char*> argv{program.data()};
    for (QByteArray& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::close(out[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        // A signal set to SIG_DFL or SIG_IGN keeps that setting across execv, so this is the
        // disposition the program starts with.
        std::signal(SIGPIPE, sigpipe);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(::fileno(err), STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    int status = -1;
    ::waitpid(child, &status, 0);
    errors = ContentOf(err);
    std::fclose(err);
    // status stays -1 if waitpid fails.
    return status;
}

// `varemo-cli ... | head -1`: the reader leaves early; that ends the
// program quietly with 0, whatever SIGPIPE's disposition.
TEST_F(VaremoCliTest, ReaderClosingThePipeEndsQuietly)
{
    const struct {
        const char* name;
        void (*sigpipe)(int);
    } rows[] = {{"SIGPIPE default", SIG_DFL}, {"SIGPIPE ignored", SIG_IGN}};
    for (const auto& row : rows) {
        // --help also writes to standard output, so the help text must end just as quietly as a
        // search.
        for (const QList<QByteArray>& args : {QList<QByteArray>{tree.nativeRoot()}, QList<QByteArray>{"--help"}}) {
            SCOPED_TRACE(std::string(row.name) + " " + args.first().constData());
            QByteArray errors;
            const int status = runIntoClosedPipe(args, row.sigpipe, errors);
            EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WEXITSTATUS(status), 0);
            // The locked file's error row is all; no word about the output.
            EXPECT_FALSE(errors.contains("Standardausgabe")) << errors.constData();
        }
    }
}

// Everything a pipe's reader gets until the writer closes it.
QByteArray drain(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    ssize_t n = 0;
    // An interrupted read is retried. The loop ends at end of file, once every writer has closed
    // its end, or on any other error, which adds 0 bytes.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        bytes.append(buffer, n > 0 ? n : 0);
    return bytes;
}

qsizetype threadCount(pid_t process)
{
    // Linux gives each thread of a process a directory under /proc/<pid>/task, so the number of
    // entries there is the process's thread count.
    return QDir(QString("/proc/%1/task").arg(process)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The first Ctrl+C stops the run, which then ends normally: the rows found
// so far, exit code 0. The signal comes in the content phase: each FIFO is
// an error row, and the rows fill a small pipe on standard error that is
// not read until the stop has been requested. The thread that turns the
// signal into the stop request ends with it.
TEST(VaremoCliInterruptTest, FirstCtrlCStopsTheRunWhichEndsNormally)
{
    TempTree tree;
    // There are so many FIFOs that their error rows are sure to fill the shrunken pipe long before
    // the walk is done.
    constexpr int FIFOS = 400;
    for (int i = 0; i < FIFOS; ++i)
        tree.fifo(QString("pipe%1").arg(i));
    tree.file("hit.txt", "Demo");
    int out[2];
    int err[2];
    // O_CLOEXEC keeps these pipe ends out of other children. dup2 clears the flag on descriptors 1
    // and 2, so the program still gets those.
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    // F_SETPIPE_SZ returns the capacity actually set, which may be rounded up, so the wait below
    // works from that value and not from 4096.
    const int capacity = ::fcntl(err[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    QByteArray program(VAREMO_CLI_PATH);
    QByteArray strings("Demo");
    QByteArray option("-s");
    QByteArray root = tree.nativeRoot();
    char* argv[] = {program.data(), option.data(), strings.data(), root.data(), nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child clears its signal mask, so SIGINT is delivered to the program even if the test
        // process blocks it.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Full but for less than one row: the program waits inside its run.
    int queued = 0;
    // Polls once per millisecond for up to 10 seconds until FIONREAD reports at least capacity -
    // 512 queued bytes.
    for (int i = 0; i < 10000 && ::ioctl(err[0], FIONREAD, &queued) == 0 && queued < capacity - 512; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(queued, capacity - 512) << "the run never filled the pipe";
    // The thread count is taken before SIGINT, so the wait that follows can detect a drop.
    const qsizetype threads = threadCount(child);
    ASSERT_EQ(::kill(child, SIGINT), 0);
    for (int i = 0; i < 10000 && threadCount(child) >= threads; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(threadCount(child), threads) << "the stop was never requested";
    // Reading standard error only now frees the blocked writer after the stop request, so the
    // program can finish and close both pipes.
    const QByteArray errors = drain(err[0]);
    const QByteArray rows = drain(out[0]);
    ::close(err[0]);
    ::close(out[0]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A pipe of 4 KiB holds a few dozen rows; the stop comes at the next one.
    EXPECT_LT(errors.count('\n'), FIFOS / 4);
    // Only hit.txt holds Demo, so there can be at most one row.
    EXPECT_LE(rows.count('\n'), 1);
}

// On a terminal a file name cannot set the title or clear the screen: the
// control characters of rows and error rows are shown escaped.
TEST_F(VaremoCliTest, TerminalSeesControlCharactersEscaped)
{
    add("title\x1b]0;owned\x07.txt", "Test");
    add("clear\x1b[2J.txt", "x");
    int master = -1;
    // forkpty makes a pseudo-terminal the child's standard input, output and error, so the program
    // sees a terminal on both output streams.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        QByteArray program(VAREMO_CLI_PATH);
        QByteArray strings("Test");
        QByteArray option("-s");
        QByteArray root = tree.nativeRoot();
        char* argv[] = {program.data(), option.data(), strings.data(), root.data(), nullptr};
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    QByteArray screen;
    char buffer[4096];
    ssize_t n = 0;
    // On Linux, a read from the master fails with EIO once the child has closed the terminal, and
    // that also ends this loop.
    while ((n = ::read(master, buffer, sizeof buffer)) > 0)
        screen.append(buffer, n);
    int status = -1;
    ::waitpid(child, &status, 0);
    ::close(master);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The escaped name must still be followed by its separate extension column. The raw title
    // sequence, the clear-screen sequence and BEL must not appear anywhere.
    EXPECT_TRUE(screen.contains("title\\x1b]0;owned\\x07\t.txt\t")) << screen.constData();
    EXPECT_FALSE(screen.contains("\x1b]0;"));
    EXPECT_FALSE(screen.contains("\x1b[2J"));
    EXPECT_FALSE(screen.contains("\x07"));
}

}  // namespace
