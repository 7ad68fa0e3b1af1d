/*
 * Checks the recent-file list against three rules: entries stay newest first, with no duplicate
 * and at most sixteen; WriteList and ReadList carry them through the CIniFile section "Recent File
 * List" under keys File1 upward; and menu text shortens paths to thirty characters.
 */
#include "framework/CIniFile.h"
#include "framework/CRecentFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CRecentFileListTest, NewestFirstWithoutDuplicatesAndAtMostSixteen)
{
    CRecentFileList list;
    for (int i = 1; i <= 18; ++i)
        list.Add(QStringLiteral("/docs/f%1.vrx").arg(i));
    // Adding a path that is already present moves it to the front instead of adding it twice. With
    // the cap of sixteen, f1 and f2 have fallen off, so the order is f10, then f18 down to f11,
    // then f9 down to f3.
    list.Add(QStringLiteral("/docs/f10.vrx"));
    ASSERT_EQ(list.GetCount(), 16);
    EXPECT_EQ(list[0], QStringLiteral("/docs/f10.vrx"));
    EXPECT_EQ(list[1], QStringLiteral("/docs/f18.vrx"));
    EXPECT_EQ(list[15], QStringLiteral("/docs/f3.vrx"));
    list.Remove(0);
    EXPECT_EQ(list[0], QStringLiteral("/docs/f18.vrx"));
}

TEST(CRecentFileListTest, SurvivesTheSettingsFile)
{
    CRecentFileList list;
    list.Add(QStringLiteral("/b.vrx"));
    list.Add(QStringLiteral("/a.vrx"));
    CIniFile ini;
    ini.SetString(QStringLiteral("Recent File List"), QStringLiteral("File5"), QStringLiteral("/stale.vrx"));
    // File1 gets the newest entry, and a key beyond the list's length, like the stale File5, is
    // removed.
    list.WriteList(ini);
    EXPECT_EQ(ini.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")), QStringLiteral("/a.vrx"));
    EXPECT_EQ(ini.GetString(QStringLiteral("Recent File List"), QStringLiteral("File2")), QStringLiteral("/b.vrx"));
    EXPECT_FALSE(ini.Contains(QStringLiteral("Recent File List"), QStringLiteral("File5")));

    ini.SetString(QStringLiteral("Recent File List"), QStringLiteral("File16"), QStringLiteral("/p.vrx"));
    ini.SetString(QStringLiteral("Recent File List"), QStringLiteral("File17"), QStringLiteral("/q.vrx"));
    CRecentFileList reread;
    // The missing keys File3 to File15 are skipped, File16 is read and File17 lies past the cap,
    // so three entries result: /a, /b and /p.
    reread.ReadList(ini);
    ASSERT_EQ(reread.GetCount(), 3);
    EXPECT_EQ(reread[2], QStringLiteral("/p.vrx"));
}

TEST(CRecentFileListTest, MenuTextIsShortenedToThirtyCharacters)
{
    struct Row
    {
        QString path;
        QString expected;
    };
    // A path over thirty characters keeps as many trailing components after "/..." as fit. The
    // second path is 33 long and becomes 27, and keeping Dokumente in the third would reach 33. A
    // file name that is too long on its own is cut to 27 characters plus "...".
    const std::vector<Row> rows = {
        {"/home/user/suche.vrx", "/home/user/suche.vrx"},
        {"/home/user/abcdefghij/x123456.vrx", "/.../abcdefghij/x123456.vrx"},
        {"/home/user/Dokumente/Projekte/suche.vrx", "/.../Projekte/suche.vrx"},
        {"/a/sehr-langer-verzeichnisname/suche.vrx", "/.../suche.vrx"},
        {"/a/ein-dateiname-der-zu-lang-ist-fuer-das-menue.vrx", "ein-dateiname-der-zu-lang-i..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const QString shortened = CRecentFileList::AbbreviatePath(row.path);
        EXPECT_EQ(shortened, row.expected);
        EXPECT_LE(shortened.size(), 30);
    }

    CRecentFileList list;
    list.Add(QStringLiteral("/x/Tom & Jerry.vrx"));
    // The entry is numbered from 1 as a mnemonic, and a literal ampersand is doubled so Qt shows
    // it instead of taking it as a shortcut marker.
    EXPECT_EQ(list.GetMenuText(0), QStringLiteral("&1 /x/Tom && Jerry.vrx"));
}

} // namespace
