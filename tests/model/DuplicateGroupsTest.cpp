#include "model/DuplicateGroups.h"
#include "model/ResultRow.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace {

// One listed row: its path, group, file (inode; 0 unknown), date (day of
// December 2026; 0 a null date), size and kind.
struct Listed
{
    const char* path;
    int group;
    std::uint64_t inode;
    int day = 1;
    std::uint64_t size = 100;
    bool hardLinked = false;
    bool otherPath = false;
    bool directory = false;
};

std::vector<ResultRow> rowsOf(const std::vector<Listed>& listed)
{
    std::vector<ResultRow> rows;
    for (const Listed& l : listed) {
        ResultRow row;
        const QString path = QString::fromUtf8(l.path);
        row.m_strFolder = path.left(path.lastIndexOf(u'/') + 1);
        row.SetName(path.mid(row.m_strFolder.size()), QString());
        row.SetGroup(l.group);
        row.m_identity = {l.inode == 0 ? 0u : 1u, l.inode, 0};
        row.SetModified(l.day == 0 ? COleDateTime(0.0, COleDateTime::null) : COleDateTime(2026, 12, l.day, 0, 0, 0));
        row.m_nSize = l.size;
        row.m_bHardLinked = l.hardLinked;
        row.m_bOtherPath = l.otherPath;
        row.m_bDirectory = l.directory;
        rows.push_back(row);
    }
    return rows;
}

RowAt rowAtOf(const std::vector<ResultRow>& rows)
{
    return [&rows](int place) -> const ResultRow& { return rows[static_cast<std::size_t>(place)]; };
}

QStringList pathsAt(const std::vector<ResultRow>& rows, const std::vector<int>& places)
{
    QStringList paths;
    for (int place : places)
        paths.append(rows[static_cast<std::size_t>(place)].FullPath());
    return paths;
}

// Group 1: three copies of differing age and path length; group 2: a file
// with a hard link listed (and one further name elsewhere) and a copy;
// group 3: a file seen through a bind mount too, and a copy.
const std::vector<Listed> GROUPS = {
    {"/a/mittel/x", 1, 11, 5},
    {"/a/x", 1, 12, 9},
    {"/a/sehr/lang/x", 1, 13, 2},
    {"/b/alt", 2, 21, 1, 100, true},
    {"/b/link-auf-alt", 2, 21, 1, 100, true, true},
    {"/b/neu", 2, 22, 8},
    {"/c/datei", 3, 31, 3},
    {"/c/bind/datei", 3, 31, 3, 100, false, true},
    {"/c/kopie", 3, 32, 4},
    {"/d/einzeln", 0, 41},
};

TEST(DuplicateGroupsTest, EachRuleKeepsOneFileAndNeverMarksAHardLink)
{
    const std::vector<ResultRow> rows = rowsOf(GROUPS);
    const struct
    {
        KeepRule rule;
        QStringList marked;
    } cases[] = {
        {KeepRule::Oldest, {"/a/mittel/x", "/a/x", "/b/neu", "/c/kopie"}},
        // Group 2 keeps "neu"; "alt" has further names and is never marked.
        // Group 3 marks its first file by the path that is not the bind mount.
        {KeepRule::Newest, {"/a/mittel/x", "/a/sehr/lang/x", "/c/datei"}},
        // "/b/alt" and "/b/neu" are as long: the one higher up stays.
        {KeepRule::ShortestPath, {"/a/mittel/x", "/a/sehr/lang/x", "/b/neu", "/c/kopie"}},
        {KeepRule::LongestPath, {"/a/mittel/x", "/a/x", "/b/neu", "/c/kopie"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        const KeepPlan plan = MarkAllButOne(static_cast<int>(rows.size()), rowAtOf(rows), c.rule);
        EXPECT_EQ(pathsAt(rows, plan.marked), c.marked);
        EXPECT_EQ(plan.groupsWithoutChoice, 0);
    }
}

TEST(DuplicateGroupsTest, TiesGoToTheShorterPathThenToTheRowHigherUp)
{
    const std::vector<ResultRow> rows = rowsOf({{"/z/lang/a", 1, 1, 3}, {"/y/b", 1, 2, 3}, {"/x/c", 1, 3, 3},
                                                {"/undatiert", 2, 4, 0}, {"/datiert/lang", 2, 5, 7}});
    const KeepPlan oldest = MarkAllButOne(static_cast<int>(rows.size()), rowAtOf(rows), KeepRule::Oldest);
    // A null date is never the oldest.
    EXPECT_EQ(pathsAt(rows, oldest.marked), QStringList({"/z/lang/a", "/x/c", "/undatiert"}));
}

TEST(DuplicateGroupsTest, InFolderKeepsAFileThereAndLeavesGroupsWithoutOneUnmarked)
{
    const std::vector<ResultRow> rows = rowsOf(GROUPS);
    const KeepPlan plan = MarkAllButOne(static_cast<int>(rows.size()), rowAtOf(rows), KeepRule::InFolder, "/c/bind");
    // "/c/bind/datei" is the same file as "/c/datei": that file stays whole.
    EXPECT_EQ(pathsAt(rows, plan.marked), QStringList({"/c/kopie"}));
    EXPECT_EQ(plan.groupsWithoutChoice, 2);
    // A folder's name is no prefix of another's.
    EXPECT_EQ(MarkAllButOne(static_cast<int>(rows.size()), rowAtOf(rows), KeepRule::InFolder, "/a/mit").marked,
              std::vector<int>());
}

TEST(DuplicateGroupsTest, FreedBytesCountEachFileOnceAndNeverHardLinksOrDirectories)
{
    const std::vector<ResultRow> rows =
        rowsOf({{"/a", 1, 1, 1, 1000, true}, {"/a-link", 1, 1, 1, 1000, true, true}, {"/b", 1, 2, 1, 1000, true},
                {"/c", 1, 3, 1, 1000}, {"/c-bind", 1, 3, 1, 1000, false, true}, {"/d", 0, 4, 1, 7},
                {"/ordner", 0, 5, 1, 0, false, false, true}, {"/unbekannt", 0, 0, 1, 5}, {"/e", 1, 6, 1, 1000}});
    const struct
    {
        const char* name;
        std::vector<int> marked;
        std::uint64_t freed;
    } cases[] = {
        {"nothing", {}, 0},
        {"a plain file", {8}, 1000},
        {"one name of a hard-linked file", {0}, 0},
        // A name outside the list may keep it.
        {"every listed name of a hard-linked file", {0, 1}, 0},
        {"a file with its other name elsewhere", {2}, 0},
        {"a file and its bind-mounted path", {3, 4}, 1000},
        {"the bind-mounted path alone", {4}, 1000},
        {"outside a group, a directory, a file of unknown identity", {5, 6, 7}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FreedBytes(c.marked, rowAtOf(rows)), c.freed);
    }
}

TEST(DuplicateGroupsTest, AGroupWithEveryFileMarkedKeepsTheFileHighestUp)
{
    const std::vector<ResultRow> rows = rowsOf(GROUPS);
    const int count = static_cast<int>(rows.size());
    const struct
    {
        const char* name;
        std::vector<int> marked;
        std::vector<int> spared;
    } cases[] = {
        {"one of three", {1}, {}},
        {"all three", {0, 1, 2}, {0}},
        {"every file, a hard-linked one by its other name", {4, 5}, {4}},
        {"every file, the first by both paths", {6, 7, 8}, {6, 7}},
        {"outside any group", {9}, {}},
        {"two groups whole", {0, 1, 2, 6, 8}, {0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowsToSpare(c.marked, count, rowAtOf(rows)), c.spared);
    }
}

}  // namespace
