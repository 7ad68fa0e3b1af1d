#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ResultRow;

// What the result list does with its duplicate groups (ResultRow::Group):
// mark all but one file of each, tell the space that removing marked rows
// frees, and keep a group from losing its last file. A file is one device
// and inode: its other paths (hard links, a bind mount) are no copies of
// it. Directories, which pair as empty entries, are no files here.

// The rows of a list by place.
using RowAt = std::function<const ResultRow&(int)>;

// Which file of a group "Alle bis auf eine markieren" keeps. Ties go to the
// shorter path, then to the row higher up in the list.
enum class KeepRule {
    Oldest,
    Newest,
    ShortestPath,
    LongestPath,
    InFolder,  // the first file (by the shortest path) in the folder or below it
};

struct KeepPlan
{
    std::vector<int> marked;  // places, ascending
    int groupsWithoutChoice = 0;  // InFolder: groups with no file there, left unmarked
};

// Marks in every group the files the rule does not keep, each by one row,
// but never a file with further names (removing one of them frees
// nothing): hard links are never offered for removal.
KeepPlan MarkAllButOne(int count, const RowAt& rowAt, KeepRule rule, const QString& folder = {});

// The bytes that removing the rows at these places would free: each file
// once, never a directory, never a file with further names.
std::uint64_t FreedBytes(const std::vector<int>& places, const RowAt& rowAt);

// The marked rows (places, ascending) to unmark so that no group loses its
// last file: in a group whose every file has a marked row, the file highest
// up in the list stays. Ascending.
std::vector<int> RowsToSpare(const std::vector<int>& marked, int count, const RowAt& rowAt);
