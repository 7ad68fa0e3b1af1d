/*
 * Covers how CIniFile parses, looks up and edits INI text, and how faithfully it writes that text
 * back. Parse takes raw bytes, and GetString and Contains find entries by section and key without
 * regard to case. SetString and RemoveKey edit in place, and ToBytes re-emits untouched lines
 * exactly, including comments, unparsable lines, a BOM and CR LF endings. Load and Save go through
 * the file system, and Load returns false for FIFOs, directories, devices and oversized files.
 */
#include "framework/CIniFile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(CIniFileTest, ReadsSectionsKeysAndValues)
{
    CIniFile ini;
    // The BOM line and the comment are skipped, keys and values are trimmed, section names lose
    // their inner padding, the first File1 wins over the later duplicate, and quotes keep a
    // value's inner spaces.
    ini.Parse("\xef\xbb\xbf; comment\r\n"
              "[Recent File List]\r\n"
              "File1=/home/a.vrx\r\n"
              "  file2 =  /home/b c.vrx  \r\n"
              "File1=/ignored\r\n"
              "garbage without equals\r\n"
              "[ Dialoge ]\n"
              "DlgSortieren=\"  padded  \"\n"
              "=no key\n");
    struct Row
    {
        std::string section;
        std::string key;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"Recent File List", "File1", "/home/a.vrx"},
        {"recent file list", "FILE2", "/home/b c.vrx"},
        {"Dialoge", "DlgSortieren", "  padded  "},
        {"Dialoge", "File1", "fallback"},
        {"Missing", "File1", "fallback"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section + "/" + row.key);
        EXPECT_EQ(ini.GetString(QString::fromStdString(row.section), QString::fromStdString(row.key),
                                QStringLiteral("fallback")),
                  row.expected);
    }
}

TEST(CIniFileTest, KeepsLinesItCannotParseAndAddsKeysInPlace)
{
    CIniFile ini;
    ini.Parse("; kept comment\n"
              "[Dialoge]\n"
              "DlgSortieren=AAAA\n"
              "???\n"
              "\n"
              "[Other]\n"
              "x=1\n");
    // The section matches despite its case, so New joins the existing Dialoge section after its
    // last non-blank line and before the blank separator; the next call keeps the key's original
    // spelling and changes only its value.
    EXPECT_TRUE(ini.SetString(QStringLiteral("dialoge"), QStringLiteral("New"), QStringLiteral("v")));
    EXPECT_TRUE(ini.SetString(QStringLiteral("Dialoge"), QStringLiteral("DLGSORTIEREN"), QStringLiteral("BBBB")));
    // An unknown section is appended after a blank line, and a value with edge spaces is written
    // in quotes so that it reads back intact.
    EXPECT_TRUE(ini.SetString(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral(" /a ")));
    EXPECT_EQ(ini.ToBytes(), QByteArray("; kept comment\n"
                                        "[Dialoge]\n"
                                        "DlgSortieren=BBBB\n"
                                        "???\n"
                                        "New=v\n"
                                        "\n"
                                        "[Other]\n"
                                        "x=1\n"
                                        "\n"
                                        "[Recent File List]\n"
                                        "File1=\" /a \"\n"));

    CIniFile reread;
    reread.Parse(ini.ToBytes());
    EXPECT_EQ(reread.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")), QStringLiteral(" /a "));
}

TEST(CIniFileTest, RefusesWhatWouldNotReadBack)
{
    struct Row
    {
        std::string name;
        QString section;
        QString key;
        QString value;
    };
    // Each of these would read back differently or not at all, so SetString refuses it and the
    // file stays empty.
    const std::vector<Row> rows = {
        {"line break in value", "S", "k", "a\nb"},
        {"carriage return in value", "S", "k", "a\rb"},
        {"empty key", "S", " ", "v"},
        {"key with equals", "S", "a=b", "v"},
        {"comment-like key", "S", ";k", "v"},
        {"empty section", "", "k", "v"},
        {"bracket in section", "a]b", "k", "v"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CIniFile ini;
        EXPECT_FALSE(ini.SetString(row.section, row.key, row.value));
        EXPECT_TRUE(ini.ToBytes().isEmpty());
    }
}

TEST(CIniFileTest, RemovesKeysAndRoundTripsThroughAFile)
{
    TempTree tree;
    const QString path = tree.path("sub/settings.ini");
    CIniFile ini;
    ASSERT_TRUE(ini.Load(path));  // a missing file is an empty one
    ini.SetString(QStringLiteral("A"), QStringLiteral("k1"), QStringLiteral("1"));
    ini.SetString(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("ä"));
    // Removal also matches section and key regardless of case.
    ini.RemoveKey(QStringLiteral("a"), QStringLiteral("K1"));
    // Creates the sub directory before Save writes into it.
    tree.dir(QStringLiteral("sub"));
    ini.Save(path);

    CIniFile reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_FALSE(reread.Contains(QStringLiteral("A"), QStringLiteral("k1")));
    EXPECT_EQ(reread.GetString(QStringLiteral("A"), QStringLiteral("k2")), QStringLiteral("ä"));
}

// An empty "[]" header must stay, or the keys below it would move into the
// section before it.
TEST(CIniFileTest, KeepsEmptyHeadersSoKeysDoNotChangeSection)
{
    CIniFile ini;
    ini.Parse("[Dialoge]\n[]\nDlgSortieren=AB\n");
    // "[]" opens an unnamed section that DlgSortieren belongs to, and ToBytes must keep that
    // header for the reread to agree.
    EXPECT_FALSE(ini.Contains(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren")));
    CIniFile reread;
    reread.Parse(ini.ToBytes());
    EXPECT_FALSE(reread.Contains(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren")));
}

// Another program's entries must survive our writes unchanged, even when
// they are not UTF-8 or not spelled the way we would write them.
TEST(CIniFileTest, WritesUntouchedLinesBackByteForByte)
{
    CIniFile ini;
    ini.Parse("[Programme]\r\n"
              "Editor = /opt/M\xfcller/edit %s\r\n"
              "  ; Notiz \xe4\n"
              "Quoted=\"a\"\n");
    ASSERT_TRUE(ini.SetString(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren"), QStringLiteral("AB")));
    // Here the new lines end in CR LF, like the file's first line, even though later lines end in
    // LF alone; the Latin-1 bytes and the quoted value come back untouched.
    EXPECT_EQ(ini.ToBytes(), QByteArray("[Programme]\r\n"
                                        "Editor = /opt/M\xfcller/edit %s\r\n"
                                        "  ; Notiz \xe4\n"
                                        "Quoted=\"a\"\n"
                                        "\r\n"
                                        "[Dialoge]\r\n"
                                        "DlgSortieren=AB\r\n"));
}

// A file written by an editor that starts with a BOM and ends lines with
// CR LF must keep both where we did not change it.
TEST(CIniFileTest, KeepsTheBomAndEachLinesEnd)
{
    CIniFile ini;
    ini.Parse("\xef\xbb\xbf[Programme]\r\nEditor=kate %s\r\nDlg=1\n");
    ASSERT_TRUE(ini.SetString(QStringLiteral("Programme"), QStringLiteral("Editor"), QStringLiteral("gedit %s")));
    EXPECT_EQ(ini.GetString(QStringLiteral("Programme"), QStringLiteral("Editor")), QStringLiteral("gedit %s"));
    // Replacing Editor's value keeps the BOM and that line's CR LF, and the untouched Dlg line
    // keeps its LF.
    EXPECT_EQ(ini.ToBytes(), QByteArray("\xef\xbb\xbf[Programme]\r\nEditor=gedit %s\r\nDlg=1\n"));

    CIniFile plain;
    plain.Parse("[A]\nk=v\n");
    plain.SetString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("w"));
    // With LF endings throughout, the new section uses LF too.
    EXPECT_EQ(plain.ToBytes(), QByteArray("[A]\nk=v\n\n[B]\nk=w\n"));
}

// Start-up must neither wait on a FIFO nor read a device until memory runs
// out: anything but a regular file counts as unreadable (and is therefore
// never overwritten).
TEST(CIniFileTest, OnlyRegularFilesAreRead)
{
    TempTree tree;
    tree.fifo(QStringLiteral("fifo.ini"));
    tree.dir(QStringLiteral("dir.ini"));
    // zero.ini is a link to a character device and link.ini a link to a regular file, so what
    // counts is the type of the target; a missing file loads as empty.
    tree.symlink(QStringLiteral("zero.ini"), "/dev/zero");
    tree.file(QStringLiteral("real.ini"), "[A]\nk=v\n");
    tree.symlink(QStringLiteral("link.ini"), "real.ini");
    const struct {
        const char* name;
        bool loads;
    } rows[] = {
        {"fifo.ini", false}, {"dir.ini", false}, {"zero.ini", false}, {"link.ini", true}, {"missing.ini", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CIniFile ini;
        EXPECT_EQ(ini.Load(tree.path(QString::fromLatin1(row.name))), row.loads);
    }
}

// A file we will not read whole counts as unreadable, so it is never
// replaced by the little we kept of it.
TEST(CIniFileTest, OversizedFileIsNotLoaded)
{
    TempTree tree;
    const QString path = tree.file("huge.ini", "[Keep]\nk=v\n");
    // truncate extends the file past MAX_FILE_SIZE with zero bytes while keeping its valid start.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), CIniFile::MAX_FILE_SIZE + 1), 0);
    CIniFile ini;
    EXPECT_FALSE(ini.Load(path));
    // A refused Load leaves nothing parsed, not even the readable first section.
    EXPECT_FALSE(ini.Contains(QStringLiteral("Keep"), QStringLiteral("k")));
}

} // namespace
