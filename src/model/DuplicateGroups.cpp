/*
 * Groups the file rows of each duplicate group by device and inode, then uses those groups in
 * three ways. MarkAllButOne picks one file per group by a KeepRule and marks one row of each other
 * file. FreedBytes totals the sizes of the distinct files at given places. RowsToSpare finds
 * groups whose every file has a marked row, and returns the marked rows of the first file. Rows
 * are reached only through the RowAt callback, by place, and every place list returned is sorted
 * ascending.
 */
#include "model/DuplicateGroups.h"

#include "model/ResultRow.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

// Device and inode; a row of unknown identity is a file of its own.
using FileKey = std::pair<std::uint64_t, std::uint64_t>;

// A row of unknown identity keys as the all-ones device with its own place as inode, so two such
// rows never share a key: an unknown row at place 7 becomes (max, 7).
FileKey fileOf(const ResultRow& row, int place)
{
    if (row.m_identity.isKnown())
        return {row.m_identity.device, row.m_identity.inode};
    return {~std::uint64_t {0}, static_cast<std::uint64_t>(place)};
}

bool isFileRow(const ResultRow& row)
{
    return row.Group() > 0 && !row.m_bDirectory;
}

// One file of a group: its rows, in list order.
struct GroupFile
{
    FileKey key;
    std::vector<int> places;
};

// The files of each group, in the order their first rows stand in the list.
using Groups = std::map<int, std::vector<GroupFile>>;

// One pass in place order: a file's first row appends a GroupFile to its group and records its
// index, and later rows with the same key add their place to that entry.
Groups groupsOf(int count, const RowAt& rowAt, const std::function<bool(int group)>& wanted)
{
    Groups groups;
    // Where each file stands in its group's list (a group of empty files may be large).
    std::map<std::pair<int, FileKey>, std::size_t> index;
    for (int place = 0; place < count; ++place) {
        const ResultRow& row = rowAt(place);
        if (!isFileRow(row) || !wanted(row.Group()))
            continue;
        std::vector<GroupFile>& files = groups[row.Group()];
        const FileKey key = fileOf(row, place);
        // try_emplace stores files.size() only for a new key, which is exactly the index the
        // push_back below gives the new entry.
        const auto [it, isNew] = index.try_emplace({row.Group(), key}, files.size());
        if (isNew)
            files.push_back({key, {}});
        files[it->second].places.push_back(place);
    }
    return groups;
}

bool isDated(const ResultRow& row)
{
    return row.Modified().GetStatus() == COleDateTime::valid;
}

// Negative when a is the better one to keep under the rule.
int compareForKeeping(const ResultRow& a, const ResultRow& b, KeepRule rule)
{
    const qsizetype lengthA = a.FullPath().size();
    const qsizetype lengthB = b.FullPath().size();
    // For Oldest and Newest, a dated row beats an undated one, and two dated rows with different
    // times go by the rule's direction; ShortestPath, InFolder and every tie fall through to the
    // shorter path.
    if (rule == KeepRule::Oldest || rule == KeepRule::Newest) {
        if (isDated(a) != isDated(b))
            return isDated(a) ? -1 : 1;
        if (isDated(a) && (a.Modified() < b.Modified() || a.Modified() > b.Modified()))
            return (a.Modified() < b.Modified()) == (rule == KeepRule::Oldest) ? -1 : 1;
    } else if (rule == KeepRule::LongestPath && lengthA != lengthB) {
        return lengthA > lengthB ? -1 : 1;
    }
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

bool isInFolder(const ResultRow& row, const QString& folder)
{
    // The trailing '/' keeps folder "/data" from matching "/database/x".
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return row.FullPath().startsWith(prefix);
}

// The file the rule keeps; none when InFolder finds none in the folder.
const GroupFile* keptFile(const std::vector<GroupFile>& files, const RowAt& rowAt, KeepRule rule, const QString& folder)
{
    // Rows are compared one by one, so any path of a file can qualify it; the strict < keeps the
    // earlier row on ties. keptPlace is read only after kept is set.
    const GroupFile* kept = nullptr;
    int keptPlace = 0;
    for (const GroupFile& file : files) {
        for (int place : file.places) {
            const ResultRow& row = rowAt(place);
            if (rule == KeepRule::InFolder && !isInFolder(row, folder))
                continue;
            if (!kept || compareForKeeping(row, rowAt(keptPlace), rule) < 0) {
                kept = &file;
                keptPlace = place;
            }
        }
    }
    return kept;
}

// The row that stands for a file: its own first path where it is listed.
int rowToMark(const GroupFile& file, const RowAt& rowAt)
{
    // Places are never empty: each GroupFile gets its first place as soon as it is made.
    for (int place : file.places) {
        if (!rowAt(place).m_bOtherPath)
            return place;
    }
    return file.places.front();
}

bool hasFurtherNames(const GroupFile& file, const RowAt& rowAt)
{
    return std::any_of(file.places.begin(), file.places.end(), [&](int place) { return rowAt(place).m_bHardLinked; });
}

}  // namespace

KeepPlan MarkAllButOne(int count, const RowAt& rowAt, KeepRule rule, const QString& folder)
{
    KeepPlan plan;
    for (const auto& [group, files] : groupsOf(count, rowAt, [](int) { return true; })) {
        const GroupFile* kept = keptFile(files, rowAt, rule, folder);
        if (!kept) {
            // Only InFolder can leave kept null, because a nonempty group always yields a row
            // under the other rules; such a group stays wholly unmarked.
            ++plan.groupsWithoutChoice;
            continue;
        }
        for (const GroupFile& file : files) {
            // A file with any hard-linked row is skipped, so a group can keep more than one
            // unmarked file.
            if (&file != kept && !hasFurtherNames(file, rowAt))
                plan.marked.push_back(rowToMark(file, rowAt));
        }
    }
    std::sort(plan.marked.begin(), plan.marked.end());
    return plan;
}

std::uint64_t FreedBytes(const std::vector<int>& places, const RowAt& rowAt)
{
    // The set counts each file once even when several of its paths are listed; unsorted places are
    // fine.
    std::set<FileKey> counted;
    std::uint64_t bytes = 0;
    for (int place : places) {
        const ResultRow& row = rowAt(place);
        if (!row.m_bDirectory && !row.m_bHardLinked && counted.insert(fileOf(row, place)).second)
            bytes += row.m_nSize;
    }
    return bytes;
}

std::vector<int> RowsToSpare(const std::vector<int>& marked, int count, const RowAt& rowAt)
{
    // Every marked place must lie in 0 to count - 1. Only groups touched by a marked file row are
    // grouped again.
    std::vector<bool> isMarked(static_cast<std::size_t>(count));
    std::set<int> touched;
    for (int place : marked) {
        isMarked[static_cast<std::size_t>(place)] = true;
        if (isFileRow(rowAt(place)))
            touched.insert(rowAt(place).Group());
    }
    const auto hasMarkedRow = [&](const GroupFile& file) {
        return std::any_of(file.places.begin(), file.places.end(),
                           [&](int place) { return isMarked[static_cast<std::size_t>(place)]; });
    };
    std::vector<int> spared;
    for (const auto& [group, files] : groupsOf(count, rowAt, [&](int g) { return touched.count(g) > 0; })) {
        if (!std::all_of(files.begin(), files.end(), hasMarkedRow))
            continue;
        // front() is the file whose first row stands highest. For example, with file A at rows 2
        // and 9, file B at row 5, and rows 5 and 9 marked, row 9 is spared.
        for (int place : files.front().places) {
            if (isMarked[static_cast<std::size_t>(place)])
                spared.push_back(place);
        }
    }
    std::sort(spared.begin(), spared.end());
    return spared;
}
