/*
 * Tests CDuplicatePass, which finds records of equal content and reports them to a sink.
 * DuplicatePassTest replaces the pass's fingerprint, checksum and empty-file functions with table
 * lookups, so no file is opened. Each fake logs the paths it was asked about, which lets the tests
 * check which records were read and in what order. DuplicatePassOnDiskTest runs the default
 * functions on files in a temporary tree to cover locks, files changed after the walk, and links.
 * RecordingSink collects the results, error rows and phase calls that the assertions compare.
 */
#include "engine/CDuplicatePass.h"

#include "FakeClock.h"
#include "RecordingSink.h"
#include "model/CSearchErgebnisArray.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every checksum error text starts with this. A ": " and a reason follow only when the read
// reported one.
const QString CHECKSUM_FAILED = QString::fromUtf8("Fehler bei der Bildung der Prüfsumme");

// One made-up record. makeRecords turns it into a record, and the fakes in run look it up by path
// to decide what each read yields.
struct Made
{
    const char* path;
    std::uint64_t size;
    char content;  // the made-up digest is this byte 16 times; 0: the digest fails
    // Both run's pairable predicate and MarkSharedSizes' predicate in the size test reject records
    // with this flag.
    bool symLink = false;
    // The made-up fingerprint of the first bytes: 0 like content, '!' fails;
    // of size 0, '!' is a file whose read yields data.
    char prefix = 0;
    FileIdentity identity{};  // unknown unless given
};

// Returns a new array that the caller owns; each test holds it in a unique_ptr. The "found <path>"
// text lets a test check that an announced record keeps its found text.
CSearchErgebnisArray* makeRecords(const std::vector<Made>& made)
{
    auto* results = new CSearchErgebnisArray;
    for (const Made& m : made) {
        CSearchErgebnis& record = results->Add();
        record.m_strName = m.path;
        record.m_nSize = m.size;
        record.SetFound(QString("found ") + m.path);
        record.m_bSymLink = m.symLink;
        record.m_identity = m.identity;
    }
    return results;
}

// Returns the m_bDuplicate flags in index order, the flags the stage functions set.
std::vector<bool> marks(const CSearchErgebnisArray& results)
{
    std::vector<bool> result;
    for (int i = 0; i < results.GetCount(); ++i)
        result.push_back(results[i].m_bDuplicate);
    return result;
}

// A pass over made-up records: digests come from a table, files are never touched.
class DuplicatePassTest : public ::testing::Test
{
protected:
    // clockStep is how far the fake clock moves per reading, so it decides how often a progress
    // update is due. Each fake appends the path it is called for to digested, prefixed or probed
    // before answering.
    void run(const std::vector<Made>& made, std::uint32_t clockStep = 1)
    {
        results.reset(makeRecords(made));
        CDuplicatePass pass(sink, sink.token(), FakeClock(clockStep).source());
        pass.setPairable([](const CSearchErgebnis& r) { return !r.m_bSymLink; });
        // A job whose Made has content 0 is left with done unset, which the pass treats as a
        // failed digest.
        pass.setChecksumFunction([this, made](std::span<ChecksumJob> jobs, CChecksummer&) {
            for (ChecksumJob& job : jobs) {
                digested.append(job.path);
                for (const Made& m : made) {
                    if (job.path == m.path && m.content != 0) {
                        job.digest.fill(static_cast<unsigned char>(m.content));
                        job.text = QString(32, QChar(m.content));
                        job.done = true;
                    }
                }
            }
        });
        // A missing prefix falls back to content, so a record with content 0 and no prefix fails
        // here. It returns false without setting a reason, which gives an error row with the bare
        // text.
        pass.setPrefixFunction([this, made](const CSearchErgebnis& r, CDuplicatePass::Digest& digest, ReadFailure&) {
            prefixed.append(r.Path());
            for (const Made& m : made) {
                const char prefix = m.prefix != 0 ? m.prefix : m.content;
                if (r.Path() == m.path && prefix != 0 && prefix != '!') {
                    digest.fill(static_cast<unsigned char>(prefix));
                    return true;
                }
            }
            return false;
        });
        // Only records of size 0 are probed; no size-0 record ever reaches the prefix function. A
        // '!' prefix fails the probe with DataAtSizeZero.
        pass.setEmptyCheck([this, made](const CSearchErgebnis& r, ReadFailure& failure) {
            probed.append(r.Path());
            for (const Made& m : made) {
                if (r.Path() == m.path && m.prefix == '!') {
                    failure.kind = ReadFailure::Kind::DataAtSizeZero;
                    return false;
                }
            }
            return true;
        });
        pass.Run(*results);
    }

    RecordingSink sink;
    std::unique_ptr<CSearchErgebnisArray> results;
    QStringList digested;
    QStringList prefixed;
    QStringList probed;
};

// Sizes 5 (a, c) and 0 (d, f) are shared. Size 7 is shared by b and h, but h is a link, so b stays
// unmarked. 1<<33 and (1<<33)+1 differ only above 32 bits and still stay apart.
TEST(DuplicateStagesTest, SizeStageMarksSizesThatOccurMoreThanOnce)
{
    std::unique_ptr<CSearchErgebnisArray> results(
        makeRecords({{"a", 5, 'x'}, {"b", 7, 'x'}, {"c", 5, 'x'}, {"d", 0, 'x'}, {"e", 1ull << 33, 'x'},
                     {"f", 0, 'x'}, {"g", (1ull << 33) + 1, 'x'}, {"h", 7, 'x', true}}));
    CDuplicatePass::MarkSharedSizes(*results, [](const CSearchErgebnis& r) { return !r.m_bSymLink; });
    EXPECT_EQ(marks(*results), std::vector<bool>({true, false, true, true, false, true, false, false}));
}

// Identities are {device, inode}. Only later paths are returned: 2 and 6 repeat index 0, and 8
// repeats 7, so inode 0 still matches. {2,7} differs from a by device, and identities that were
// never given never match.
TEST(DuplicateStagesTest, OtherPathsAreThoseOfAFileAnEarlierRecordNames)
{
    std::unique_ptr<CSearchErgebnisArray> results(makeRecords({
        {"a", 5, 'x', false, 0, {1, 7}},
        {"other inode", 5, 'x', false, 0, {1, 8}},
        {"hard link of a", 5, 'x', false, 0, {1, 7}},
        {"same inode, other device", 5, 'x', false, 0, {2, 7}},
        {"unknown", 5, 'x'},
        {"unknown too", 5, 'x'},
        {"bind-mounted path of a", 5, 'x', false, 0, {1, 7}},
        {"inode 0", 5, 'x', false, 0, {3, 0}},
        {"inode 0 again", 5, 'x', false, 0, {3, 0}},
    }));
    EXPECT_EQ(CDuplicatePass::OtherPathsOfSameFiles(*results), std::vector<int>({2, 6, 8}));
}

// a, b and c share digest 1, but c has size 6, so only a and b pair.
TEST(DuplicateStagesTest, DigestStageNeedsEqualSizeEqualDigestAndAFormedDigest)
{
    std::unique_ptr<CSearchErgebnisArray> results(makeRecords({{"a", 5, 0}, {"b", 5, 0}, {"c", 6, 0}, {"d", 5, 0}, {"e", 5, 0}}));
    const unsigned char digests[] = {1, 1, 1, 2, 2};
    for (int i = 0; i < results->GetCount(); ++i)
        (*results)[i].m_checksum.fill(digests[i]);
    // "e" failed: its leftover digest must not pair it with "d".
    using State = CDuplicatePass::DigestState;
    CDuplicatePass::MarkSharedDigests(*results, {State::Whole, State::Whole, State::Whole, State::Whole, State::None});
    EXPECT_EQ(marks(*results), std::vector<bool>({true, true, false, false, false}));
}

// b shares a's size but has its own fingerprint ('q'), so it is never digested. unique has a size
// of its own and is never read. The link is not pairable and is skipped. The start count is the
// number of records, 7.
TEST_F(DuplicatePassTest, AnnouncesInIndexOrderEveryRecordWithAPartner)
{
    run({{"a", 10, 'p'}, {"unique", 11, 'u'}, {"b", 10, 'q'}, {"c", 10, 'p'}, {"d", 20, 'r'}, {"e", 20, 'r'},
         {"link", 10, 'p', true}});

    EXPECT_EQ(sink.resultPaths(), QStringList({"a", "c", "d", "e"}));
    EXPECT_EQ(sink.m_results[0].ChecksumText(), QString("70").repeated(16));  // 'p' is 0x70
    EXPECT_EQ(sink.m_results[0].Found(), QString("found a"));
    EXPECT_EQ(sink.m_results[2].m_nSize, 20u);
    // Only shared sizes are read, from the last record to the first, and only
    // shared fingerprints are digested.
    EXPECT_EQ(prefixed, QStringList({"e", "d", "c", "b", "a"}));
    EXPECT_EQ(digested, QStringList({"e", "d", "c", "a"}));
    // Left: the announced records and the one with a unique digest.
    EXPECT_EQ(results->GetCount(), 5);
    EXPECT_EQ(sink.m_calls.first(), QString("start 7 duplicates"));
    EXPECT_EQ(sink.m_calls.last(), QString("stop"));
}

// same1 and same2 share size and fingerprint 'p' and pair. otherPrefix has a unique fingerprint
// and is not digested. twin1 and twin2 share fingerprint 'r' but differ in digest ('x' and 'y'),
// so they are digested but not paired. badPrefix fails its fingerprint and becomes an error row.
TEST_F(DuplicatePassTest, OnlySharedSizeAndFingerprintAreDigested)
{
    constexpr std::uint64_t big = CDuplicatePass::PREFIX_LENGTH + 1;
    run({{"same1", big, 'c', false, 'p'},
         {"otherPrefix", big, 'c', false, 'q'},
         {"same2", big, 'c', false, 'p'},
         {"twin1", 2 * big, 'x', false, 'r'},
         {"twin2", 2 * big, 'y', false, 'r'},
         {"badPrefix", 2 * big, 'x', false, '!'},
         {"small1", 1, 's'},
         {"small2", 1, 's'}});

    EXPECT_EQ(prefixed, QStringList({"small2", "small1", "badPrefix", "twin2", "twin1", "same2", "otherPrefix", "same1"}));
    EXPECT_EQ(digested, QStringList({"small2", "small1", "twin2", "twin1", "same2", "same1"}));
    EXPECT_EQ(sink.errorPaths(), QStringList({"badPrefix"}));
    EXPECT_EQ(sink.resultPaths(), QStringList({"same1", "same2", "small1", "small2"}));
    EXPECT_EQ(sink.m_results[0].ChecksumText(), QString("63").repeated(16));  // 'c' is 0x63
}

// Regression: a file seen under two paths (a hard link, a bind mount) was
// offered as its own duplicate. Its other paths stand in its group, as such.
TEST_F(DuplicatePassTest, AFileUnderSeveralPathsIsReadOnceAndNeverItsOwnDuplicate)
{
    // a, second path of a and third path of a share {1,5}. Only a is read, and the other paths are
    // announced as its other paths. solo's only partner is its own second path, so nothing
    // announces it. The unknown records pair by content alone.
    run({{"a", 10, 'p', false, 0, {1, 5}},
         {"second path of a", 10, 'p', false, 0, {1, 5}},
         {"solo", 20, 's', false, 0, {1, 7}},
         {"second path of solo", 20, 's', false, 0, {1, 7}},
         {"copy of a", 10, 'p', false, 0, {1, 6}},
         {"third path of a", 10, 'p', false, 0, {1, 5}},
         {"unknown1", 30, 'u'},
         {"unknown2", 30, 'u'}});

    EXPECT_EQ(sink.resultPaths(),
              QStringList({"a", "second path of a", "third path of a", "copy of a", "unknown1", "unknown2"}));
    EXPECT_EQ(prefixed, QStringList({"unknown2", "unknown1", "copy of a", "a"}));
    EXPECT_EQ(digested, prefixed);
    EXPECT_TRUE(sink.errorPaths().isEmpty());
    EXPECT_EQ(results->GetCount(), 4);
    std::vector<std::pair<int, bool>> groupAndOtherPath;
    for (const CSearchErgebnis& record : sink.m_results) {
        groupAndOtherPath.emplace_back(record.Group(), record.m_bOtherPath);
        // The other paths are never read, yet they carry a's digest text, the hex of sixteen 'p'
        // bytes.
        EXPECT_EQ(record.ChecksumText(), QString::fromLatin1(QByteArray(16, record.m_nSize == 10 ? 'p' : 'u').toHex()));
    }
    // 'p' (0x70) sorts before 'u' (0x75).
    EXPECT_EQ(groupAndOtherPath, (std::vector<std::pair<int, bool>>{
                                     {1, false}, {1, true}, {1, true}, {1, false}, {2, false}, {2, false}}));
}

// Numbering follows digest first, then size: 'a' size 8 is 1, 'a' size 9 is 2, 'e' is 3 and 'z' is
// 4. Results stay in index order, and solo is not announced.
TEST_F(DuplicatePassTest, GroupsAreNumberedInTheOrderOfChecksumAndSize)
{
    run({{"z1", 4, 'z'}, {"a1", 8, 'a'}, {"e1", 6, 'e'}, {"z2", 4, 'z'}, {"a2", 8, 'a'}, {"e2", 6, 'e'},
         {"a3", 9, 'a'}, {"a4", 9, 'a'}, {"solo", 5, 's'}});

    QStringList groups;
    for (const CSearchErgebnis& record : sink.m_results)
        groups.append(record.Path() + '=' + QString::number(record.Group()));
    // Equal digests go by size.
    EXPECT_EQ(groups, QStringList({"z1=4", "a1=1", "e1=3", "z2=4", "a2=1", "e2=3", "a3=2", "a4=2"}));
}

// Regression: files of /proc report size 0 and paired as empty files.
TEST_F(DuplicatePassTest, FileOfSizeZeroThatYieldsDataIsAnErrorRowNotAnEmptyFile)
{
    // Size-0 records skip the fingerprint stage. Each is probed, from the last record to the
    // first. The three files that yield data become error rows in that order, and only empty1 and
    // empty2 are digested.
    run({{"empty1", 0, 'e'},
         {"proc1", 0, 'e', false, '!'},
         {"empty2", 0, 'e'},
         {"proc2", 0, 'e', false, '!'},
         {"proc3", 0, 'e', false, '!'}});

    EXPECT_EQ(probed, QStringList({"proc3", "proc2", "empty2", "proc1", "empty1"}));
    EXPECT_TRUE(prefixed.isEmpty());
    EXPECT_EQ(digested, QStringList({"empty2", "empty1"}));
    EXPECT_EQ(sink.resultPaths(), QStringList({"empty1", "empty2"}));
    ASSERT_EQ(sink.errorPaths(), QStringList({"proc3", "proc2", "proc1"}));
    EXPECT_EQ(sink.errorTexts()[0], CHECKSUM_FAILED + ": proc3 meldet die Größe 0, liefert beim Lesen aber Daten.");
}

// bad1 and bad2 fail at the fingerprint, so their rows come first, in reverse index order. late's
// fingerprint 'k' matches ok1 and ok2, so its digest is attempted and fails later.
TEST_F(DuplicatePassTest, FailedDigestGivesErrorRowAndNeverPairs)
{
    // "late" can be read but its digest fails.
    run({{"ok1", 4, 'k'}, {"bad1", 4, 0}, {"ok2", 4, 'k'}, {"bad2", 4, 0}, {"late", 4, 0, false, 'k'}});

    EXPECT_EQ(sink.errorPaths(), QStringList({"bad2", "bad1", "late"}));
    // Without a reason the text stands alone.
    EXPECT_EQ(sink.errorTexts(), QStringList({CHECKSUM_FAILED, CHECKSUM_FAILED, CHECKSUM_FAILED}));
    EXPECT_EQ(sink.resultPaths(), QStringList({"ok1", "ok2"}));
}

// A clock step of PROGRESS_INTERVAL makes an update due at every clock reading. The stop is
// requested at the first step update, so the pass ends before any digest.
TEST_F(DuplicatePassTest, StopInTheChecksumLoopAnnouncesNothing)
{
    sink.stopInPhase(RunPhase::DuplicateTest, 1);
    run({{"a", 1, 'x'}, {"b", 1, 'x'}, {"c", 1, 'x'}, {"d", 1, 'x'}}, PROGRESS_INTERVAL);

    EXPECT_TRUE(sink.m_results.empty());
    // The stop at the first update leaves the loop after that record; the
    // count says so.
    EXPECT_EQ(prefixed, QStringList({"d"}));
    EXPECT_TRUE(digested.isEmpty());
    EXPECT_EQ(sink.phaseCalls(), QStringList({"start 4 duplicates", "step 0/4", "step 1/4", "stop"}));
}

// A stop is noticed at the next file, whenever the next update is due.
TEST_F(DuplicatePassTest, StopAsThePassStartsEndsItAfterItsFirstFile)
{
    // With half an interval per reading, an update falls due every second reading. The stop
    // requested at start takes effect after c, the first record read.
    sink.stopInPhase(RunPhase::DuplicateTest);
    run({{"a", 1, 'x'}, {"b", 1, 'x'}, {"c", 1, 'x'}}, PROGRESS_INTERVAL / 2);

    EXPECT_EQ(prefixed, QStringList({"c"}));
    EXPECT_TRUE(digested.isEmpty());
    EXPECT_TRUE(sink.m_results.empty());
    EXPECT_EQ(sink.phaseCalls(), QStringList({"start 3 duplicates", "step 1/3", "stop"}));
}

TEST_F(DuplicatePassTest, WithoutStopTheUpdatesAreThrottled)
{
    // Over this short run no update falls due during the loop, so the only step shown is the final
    // 3/3. The start call appears again before the results.
    run({{"a", 1, 'x'}, {"b", 1, 'x'}, {"c", 1, 'x'}}, 1);
    EXPECT_EQ(sink.phaseCalls(), QStringList({"start 3 duplicates", "step 3/3", "start 3 duplicates", "result a",
                                              "result b", "result c", "stop"}));
}

// The default parts on real files.
class DuplicatePassOnDiskTest : public ::testing::Test
{
protected:
    // Fills a record as the walk would, using lstat so that a link is described as itself rather
    // than as its target. Anything that is not a regular file, directory or link counts as a
    // special file.
    void add(const QString& relative)
    {
        CSearchErgebnis& record = results.Add();
        const QString path = tree.path(relative);
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        record.m_strFolder = path.left(nameStart);
        record.m_strName = path.mid(nameStart);
        record.SetNativeBytes(QFile::encodeName(path));
        struct stat info {};
        ::lstat(record.NativeBytes().constData(), &info);
        record.m_bSymLink = S_ISLNK(info.st_mode);
        record.m_bDirectory = S_ISDIR(info.st_mode);
        record.m_bSpecialFile = !S_ISREG(info.st_mode) && !record.m_bDirectory && !record.m_bSymLink;
        // The walk gives directories the size 0.
        record.m_nSize = record.m_bDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
        record.m_identity = FileIdentity::FromStat(info);
    }

    // No set* call is made, so the pass uses its own pairable, fingerprint, checksum and
    // empty-check functions on real files.
    void run() { CDuplicatePass(sink).Run(results); }

    TempTree tree;
    RecordingSink sink;
    CSearchErgebnisArray results;
};

TEST_F(DuplicatePassOnDiskTest, EqualFilesShareTheirMd5)
{
    tree.file("one.txt", "abc");
    tree.file("other.txt", "abd");
    tree.file("two.txt", "abc");
    tree.file("t.x", "abc");
    tree.symlink("link.txt", "t.x");
    add("one.txt");
    add("other.txt");
    add("two.txt");
    add("link.txt");  // its own size (3, the target's name) equals theirs: never paired

    run();
    // The link's size equals the others', but the default pairable test rejects links, so only
    // one.txt and two.txt pair.
    ASSERT_EQ(sink.resultPaths(), QStringList({tree.path("one.txt"), tree.path("two.txt")}));
    for (const CSearchErgebnis& record : sink.m_results)
        EXPECT_EQ(record.ChecksumText(), QString("900150983cd24fb0d6963f7d28e17f72"));
}

// All three files share the first PREFIX_LENGTH bytes, so only the full digest separates big2. The
// announced text is the MD5 of the whole file.
TEST_F(DuplicatePassOnDiskTest, BigFilesDifferingOnlyAfterThePrefixDoNotPair)
{
    const QByteArray head(CDuplicatePass::PREFIX_LENGTH, 'h');
    tree.file("big1", head + "tail one");
    tree.file("big2", head + "tail two");
    tree.file("big3", head + "tail one");
    add("big1");
    add("big2");
    add("big3");

    run();
    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("big1"), tree.path("big3")}));
    const QString md5 = QCryptographicHash::hash(head + "tail one", QCryptographicHash::Md5).toHex();
    for (const CSearchErgebnis& record : sink.m_results)
        EXPECT_EQ(record.ChecksumText(), md5);
}

// A directory has size 0 here, so it pairs with the empty files under an empty checksum text. The
// fifo is also size 0 but is a special file: it is neither paired nor reported as an error.
TEST_F(DuplicatePassOnDiskTest, EmptyEntriesPairWithAnEmptyChecksumButFifosNever)
{
    tree.file("empty1");
    tree.file("empty2");
    tree.dir("dir");
    tree.fifo("pipe");
    add("empty1");
    add("pipe");
    add("dir");
    add("empty2");

    run();
    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("empty1"), tree.path("dir"), tree.path("empty2")}));
    for (const CSearchErgebnis& record : sink.m_results)
        EXPECT_EQ(record.ChecksumText(), QString());
    EXPECT_TRUE(sink.m_errors.empty());
}

// The test holds an exclusive flock on locked.bin for the whole run, so the default reader fails
// on that file only. The other two still pair.
TEST_F(DuplicatePassOnDiskTest, LockedFileGivesTheChecksumError)
{
    tree.file("a.bin", "same");
    tree.file("b.bin", "same");
    tree.file("locked.bin", "same");
    add("a.bin");
    add("locked.bin");
    add("b.bin");
    const int fd = ::open(QFile::encodeName(tree.path("locked.bin")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    run();
    ::close(fd);
    EXPECT_EQ(sink.errorPaths(), QStringList({tree.path("locked.bin")}));
    EXPECT_EQ(sink.errorTexts(), QStringList({CHECKSUM_FAILED + ": Freigabeverletzung beim Zugriff auf "
                                              + tree.path("locked.bin") + "."}));
    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("a.bin"), tree.path("b.bin")}));
}

// Other readers hold shared locks: their files pair as any other.
TEST_F(DuplicatePassOnDiskTest, FileAnotherReaderHoldsStillPairs)
{
    tree.file("a.bin", "same");
    tree.file("b.bin", "same");
    add("a.bin");
    add("b.bin");
    const int fd = ::open(QFile::encodeName(tree.path("a.bin")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    run();
    ::close(fd);
    EXPECT_TRUE(sink.m_errors.empty());
    EXPECT_EQ(sink.resultPaths(), QStringList({tree.path("a.bin"), tree.path("b.bin")}));
}

// Files that changed between the walk and the read pair only on what was
// digested: a changed length is an error row, never a pair.
TEST_F(DuplicatePassOnDiskTest, FilesChangedSinceTheWalkNeverPair)
{
    // Sizes are taken at add, and the files are rewritten afterwards, so each recorded size is
    // stale. Every changed file must fail with the read error and none may pair. Both lists are
    // sorted because the test does not fix the order of the error rows.
    const QByteArray big(CDuplicatePass::PREFIX_LENGTH + 10, 'b');
    const QString readError = CHECKSUM_FAILED + ": Lesefehler";
    const struct {
        QByteArray atWalk;
        QByteArray atRead;
    } rows[] = {
        // truncated to nothing, truncated, grown, grown beyond the first bytes,
        // grown from nothing
        {"thirteen byte", ""},
        {"thirteen byte", "thirteen"},
        {"thirteen byte", "thirteen bytes and more"},
        {big, big + "more"},
        {"", "grown"},
    };
    // Each row makes a pair with identical content, so without the change every pair would be a
    // duplicate.
    QStringList changed;
    int number = 0;
    for (const auto& row : rows) {
        const QString one = QString("one%1").arg(number);
        const QString two = QString("two%1").arg(number++);
        tree.file(one, row.atWalk);
        tree.file(two, row.atWalk);
        add(one);
        add(two);
        tree.file(one, row.atRead);
        tree.file(two, row.atRead);
        changed << tree.path(one) << tree.path(two);
    }
    run();
    EXPECT_TRUE(sink.m_results.empty());
    QStringList errors = sink.errorPaths();
    errors.sort();
    changed.sort();
    EXPECT_EQ(errors, changed);
    for (const RecordingSink::RecordedError& recorded : sink.m_errors)
        EXPECT_EQ(recorded.text, readError) << qPrintable(recorded.error.path);
}

// A file swapped for a link since the walk is not followed: not to its
// target's content, not into a device.
TEST_F(DuplicatePassOnDiskTest, FileSwappedForALinkIsNotFollowed)
{
    // two is replaced by a link to a file with the same content after the walk recorded it as a
    // regular file. The pass must report two as an error rather than read through the link and
    // pair it with one.
    tree.file("target", "same content");
    tree.file("one", "same content");
    tree.file("two", "same content");
    add("one");
    add("two");
    ::unlink(QFile::encodeName(tree.path("two")).constData());
    tree.symlink("two", "target");
    run();
    EXPECT_TRUE(sink.m_results.empty());
    ASSERT_EQ(sink.errorPaths(), QStringList({tree.path("two")}));
    EXPECT_EQ(sink.errorTexts()[0], CHECKSUM_FAILED + ": " + tree.path("two") + " enthält eine falsche Pfadangabe.");
}

}  // namespace
