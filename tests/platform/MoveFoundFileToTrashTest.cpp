/*
 * Tests MoveFoundFileToTrash, which moves a file a search found under data/ into a trash laid out
 * with files/ and info/ directories and reports a Removal outcome. The fixture points
 * XDG_DATA_HOME at home/, so the home trash is home/Trash; root() and trash() pass the identities
 * of data/ and of the file, as the search would have recorded them. Tests check the info file,
 * that the file is renamed, how free names are chosen, refusal when the info file cannot be
 * written, and which trash a file on another mount gets.
 */
#include "platform/MoveFoundFileToTrash.h"

#include "support/PrivateMounts.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = Removal::Outcome;

// A search of data/ and a home trash below home/, in a fresh tree.
class MoveFoundFileToTrashTest : public ::testing::Test
{
protected:
    // tree is declared before m_dataHome, so it already exists when its path is used here; the
    // override is undone when the fixture is destroyed.
    MoveFoundFileToTrashTest() : m_dataHome("XDG_DATA_HOME", tree.nativePath("home"))
    {
        tree.dir("data");
        tree.dir("home");
    }

    QByteArray at(const QByteArray& relative) const { return tree.nativePath(relative); }
    SearchRoot root() const
    {
        // stat, not lstat: the search root is identified as it is opened, following links.
        struct stat info {};
        ::stat(at("data").constData(), &info);
        return {at("data"), FileIdentity::FromStat(info)};
    }
    // Trashes a file of data/ as the search saw it.
    Removal trash(const QByteArray& path)
    {
        struct stat info {};
        EXPECT_EQ(::lstat(path.constData(), &info), 0) << path.constData();
        // The size passed is the one lstat reports, matching what the search saw.
        return MoveFoundFileToTrash(root(), path, FileIdentity::FromStat(info), static_cast<std::uint64_t>(info.st_size));
    }
    static bool exists(const QByteArray& path)
    {
        struct stat info {};
        return ::lstat(path.constData(), &info) == 0;
    }
    static mode_t modeOf(const QByteArray& path)
    {
        struct stat info {};
        ::lstat(path.constData(), &info);
        // Keeps only the permission bits, setuid, setgid and sticky included, so tests compare
        // against plain octal modes.
        return info.st_mode & 07777;
    }

    TempTree tree;

private:
    ScopedEnvironment m_dataHome;
};

TEST_F(MoveFoundFileToTrashTest, InfoFileFirstThenTheFileItselfRenamed)
{
    const QByteArray path = tree.rawFile("data/a b%\xc3\xbc.txt", "inhalt");
    struct stat before {};
    ::lstat(path.constData(), &before);

    // The name carries a space, '%' and non-ASCII bytes, which the Path line must show
    // percent-encoded.
    EXPECT_EQ(trash(path).outcome, Outcome::Removed);
    const QByteArray trashed = at("home/Trash/files/a b%\xc3\xbc.txt");
    struct stat after {};
    ASSERT_EQ(::lstat(trashed.constData(), &after), 0);
    // An equal inode shows a rename within one file system.
    EXPECT_EQ(after.st_ino, before.st_ino);  // renamed, never copied
    EXPECT_FALSE(exists(path));
    QFile info(QFile::decodeName(at("home/Trash/info/a b%\xc3\xbc.txt.trashinfo")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The info file must hold exactly three lines: the header, Path with the full percent-encoded
    // path the file had in data/, and DeletionDate to whole seconds with no zone.
    const QRegularExpression expected(QStringLiteral(R"(^\[Trash Info\]\nPath=%1\nDeletionDate=)"
                                                     R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n$)")
                                          .arg(QRegularExpression::escape(
                                              QString::fromLatin1(at("data").toPercentEncoding("/"))
                                              + "/a%20b%25%C3%BC.txt")));
    EXPECT_TRUE(expected.match(QString::fromLatin1(info.readAll())).hasMatch());
    // The trash directory is private to the user and the info file readable only by its owner.
    EXPECT_EQ(modeOf(at("home/Trash")), 0700u);
    EXPECT_EQ(modeOf(at("home/Trash/info/a b%\xc3\xbc.txt.trashinfo")), 0600u);
}

TEST_F(MoveFoundFileToTrashTest, TakenNamesAreNumberedAndLongNamesCutToFit)
{
    // The info name adds ".trashinfo": a name gets at most NAME_MAX - 10 bytes.
    const qsizetype room = NAME_MAX - 10;
    // longStem plus '.txt' is exactly NAME_MAX bytes, 10 too many for its info name; it is cut to
    // room - 4 x's, so the extension stays and the name is room bytes. ys plus the two bytes of
    // the UTF-8 sequence plus '.dat' is room + 1 bytes; dropping one byte would split the
    // sequence, so both go and the name is room - 1 bytes.
    const QByteArray longStem(NAME_MAX - 4, 'x');
    const QByteArray ys(room - 4 - 1, 'y');
    const struct
    {
        const char* name;
        QByteArray file;
        QByteArrayList taken;  // in files/ (with an info) or, marked "!", in files/ alone
        QByteArray expected;
    } cases[] = {
        {"free name", "a.txt", {}, "a.txt"},
        {"taken twice", "a.txt", {"a.txt", "a.2.txt"}, "a.3.txt"},
        {"no extension", "README", {"README"}, "README.2"},
        {"dot file", ".profile", {".profile"}, ".profile.2"},
        {"only files/ holds it", "b.txt", {"!b.txt"}, "b.2.txt"},
        {"too long for its info name", longStem + ".txt", {}, QByteArray(room - 4, 'x') + ".txt"},
        {"cut before a UTF-8 sequence", ys + "\xc3\xa4.dat", {}, ys + ".dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tree and its own XDG_DATA_HOME, which shadows the fixture's while
        // it lives.
        TempTree fresh;
        ScopedEnvironment dataHome("XDG_DATA_HOME", fresh.nativePath("home"));
        for (const QByteArray& taken : c.taken) {
            const bool alone = taken.startsWith('!');
            fresh.rawFile("home/Trash/files/" + taken.mid(alone ? 1 : 0), "alt");
            if (!alone)
                fresh.rawFile("home/Trash/info/" + taken + ".trashinfo", "[Trash Info]\n");
        }
        struct stat info {};
        const QByteArray path = fresh.rawFile("data/" + c.file, "neu");
        ::lstat(path.constData(), &info);
        struct stat top {};
        ::stat(fresh.nativePath("data").constData(), &top);
        const Removal removal = MoveFoundFileToTrash({fresh.nativePath("data"), FileIdentity::FromStat(top)}, path,
                                                     FileIdentity::FromStat(info), 3);
        EXPECT_EQ(removal.outcome, Outcome::Removed);
        EXPECT_TRUE(exists(fresh.nativePath("home/Trash/files/" + c.expected)));
        EXPECT_TRUE(exists(fresh.nativePath("home/Trash/info/" + c.expected + ".trashinfo")));
    }
}

// Qt 6.4's own trash loops forever here.
TEST_F(MoveFoundFileToTrashTest, UnwritableInfoRefusesAndLeavesTheFile)
{
    tree.dir("home/Trash/files");
    tree.dir("home/Trash/info");
    const QByteArray path = tree.rawFile("data/a.txt", "inhalt");
    for (const char* writable : {"data", "home/Trash", "home/Trash/files"})
        ::chmod(at(writable).constData(), 0777);
    ::chmod(at("home/Trash/info").constData(), 0555);
    struct stat info {};
    ::lstat(path.constData(), &info);
    const SearchRoot searched = root();
    EXPECT_TRUE(RunUnprivileged([&] {
        const Removal removal = MoveFoundFileToTrash(searched, path, FileIdentity::FromStat(info), 6);
        // The outcome must be NoTrash with EACCES, and the file must still be in data/.
        return removal.outcome == Outcome::NoTrash && removal.osError == EACCES && exists(path);
    }));
}

TEST_F(MoveFoundFileToTrashTest, ATrashOfAnotherUserIsNeverUsed)
{
    PrivateMounts mounts;
    tree.dir("data/mnt");
    // A tmpfs under data/ is a file system of its own; its top-level trash directory for this user
    // is then given to another owner.
    if (!mounts.MountTmpfs(at("data/mnt")))
        GTEST_SKIP() << "no mount namespace here";
    tree.dir("data/mnt/.Trash-" + QString::number(::getuid()));
    ASSERT_EQ(::chown(at("data/mnt/.Trash-" + QByteArray::number(::getuid())).constData(), 65534, 65534), 0);
    const QByteArray path = tree.rawFile("data/mnt/a.txt", "inhalt");

    // A trash owned by someone else is refused, and nothing moves.
    EXPECT_EQ(trash(path).outcome, Outcome::NoTrash);
    EXPECT_TRUE(exists(path));
}

// A bind mount is a mount of its own: no rename crosses into the home trash
// on the same file system, so the file goes to the trash at its top.
TEST_F(MoveFoundFileToTrashTest, BindMountOfTheHomeFileSystemUsesItsOwnTrash)
{
    PrivateMounts mounts;
    tree.rawFile("elsewhere/a.txt", "inhalt");
    tree.dir("data/view");
    if (!mounts.Bind(at("elsewhere"), at("data/view")))
        GTEST_SKIP() << "no mount namespace here";
    const QByteArray path = at("data/view/a.txt");

    EXPECT_EQ(trash(path).outcome, Outcome::Removed);
    // The trash at the mount's top is named .Trash- followed by the user id.
    const QByteArray own = "data/view/.Trash-" + QByteArray::number(::getuid());
    EXPECT_TRUE(exists(at(own + "/files/a.txt")));
    EXPECT_FALSE(exists(at("home/Trash/info/a.txt.trashinfo")));
}

}  // namespace
