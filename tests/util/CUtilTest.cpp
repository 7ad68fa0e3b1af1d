/*
 * Table-tests how CUtil::SplitPath cuts a path at its last slash and at the last dot after that
 * slash: the drive part stays empty and directory, name and extension joined give the path back.
 * CUtil::CutsOf does the same over UTF-8 bytes and returns byte offsets where the name and the
 * extension start. A second test shows that a reused CUtil keeps nothing of an earlier split.
 */
#include "util/CUtil.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    // Shown by SCOPED_TRACE so a failing row can be told apart.
    const char* name;
    QString path;
    QString dir;
    QString fname;
    QString ext;
};

TEST(CUtilTest, SplitPathTakesTheLastDotOfTheLastComponent)
{
    // A dot at the start of the last component counts as the extension, so ".bashrc" has an empty
    // name, and a trailing dot gives the extension ".".
    const std::vector<SplitCase> cases = {
        {"two dots", "/Data/report.final.txt", "/Data/", "report.final", ".txt"},
        {"no extension", "/Data/Makefile", "/Data/", "Makefile", ""},
        {"dot only in a directory", "/my.dir/readme", "/my.dir/", "readme", ""},
        {"hidden file", "/home/u/.bashrc", "/home/u/", "", ".bashrc"},
        {"trailing dot", "/tmp/name.", "/tmp/", "name", "."},
        {"root entry", "/etc", "/", "etc", ""},
        {"no directory", "file.txt", "", "file", ".txt"},
        {"spaces and tabs", "/a b/c\td.e f", "/a b/", "c\td", ".e f"},
        {"non-ASCII", "/Ärger/Übung.Tür", "/Ärger/", "Übung", ".Tür"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUtil parts;
        parts.SplitPath(c.path);
        EXPECT_EQ(parts.m_strDrive, QString());
        EXPECT_EQ(parts.m_strDir, c.dir);
        EXPECT_EQ(parts.m_strFName, c.fname);
        EXPECT_EQ(parts.m_strExt, c.ext);
        EXPECT_EQ(parts.m_strDir + parts.m_strFName + parts.m_strExt, c.path);
        // A native path in UTF-8 bytes splits into the same parts.
        const QByteArray bytes = c.path.toUtf8();
        // Offsets count bytes, not characters: in "/Ärger/Übung.Tür" the two-byte Ä puts the name
        // start at 8, and Ü makes the extension start 14.
        const auto [nameStart, extStart] = CUtil::CutsOf(QByteArrayView(bytes));
        EXPECT_EQ(QString::fromUtf8(bytes.left(nameStart)), c.dir);
        EXPECT_EQ(QString::fromUtf8(bytes.mid(nameStart, extStart - nameStart)), c.fname);
        EXPECT_EQ(QString::fromUtf8(bytes.mid(extStart)), c.ext);
    }
}

TEST(CUtilTest, SplitPathReplacesEveryPartOfAnEarlierSplit)
{
    CUtil parts;
    parts.SplitPath("/a/b.c");
    // "plain" has no slash and no dot, so directory and extension must come back empty and not
    // keep "/a/" and ".c".
    parts.SplitPath("plain");
    EXPECT_EQ(parts.m_strDir, QString());
    EXPECT_EQ(parts.m_strFName, QString("plain"));
    EXPECT_EQ(parts.m_strExt, QString());
}

}  // namespace
