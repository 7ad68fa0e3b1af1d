#pragma once

#include "model/ResultRow.h"
#include "platform/FoundFile.h"

#include <QByteArray>
#include <QSet>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Removes the files of marked result rows, or moves them to the trash, each
// only while it is the file the search found (FoundFile). A row of a
// duplicate group is removed only while its bytes still have the group's
// digest, and only while another file of its group, not marked, is still
// there unchanged with those bytes: no group loses its last file, whatever
// happened on the disk since the search.
class RemovalBatch
{
public:
    enum class Mode { Delete, Trash };

    // A row whose file was not removed, and why; lastCopy: no other file of
    // its group is left, so nothing was tried.
    struct Refusal
    {
        ResultRow row;
        Removal removal;
        bool lastCopy = false;
    };

    // Called before each file with done of total files, and between the
    // pieces of a long read with the same numbers; false stops the batch
    // (the file being read stays).
    using Progress = std::function<bool(int done, int total)>;

    RemovalBatch(Mode mode, SearchRoot root, Progress progress = {});

    // marked: the rows to remove, taken from the last to the first. others:
    // the list's other rows of the same groups, which may keep them alive.
    void Run(const std::vector<ResultRow>& marked, const std::vector<ResultRow>& others);

    // The native paths of the files that went.
    const QSet<QByteArray>& Removed() const { return m_removed; }
    const std::vector<Refusal>& Refusals() const { return m_refusals; }
    bool isStopped() const { return m_bStopped; }

private:
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;

    void Prepare(const std::vector<ResultRow>& marked, const std::vector<ResultRow>& others);
    // Whether a file of the row's group that is not marked is still there
    // with the group's bytes; looked for once per group.
    bool hasOtherCopy(int group);
    ContentCheck CheckFor(const ResultRow& row);
    Removal Remove(const ResultRow& row);

    Mode m_mode;
    SearchRoot m_root;
    Progress m_progress;
    int m_nDone = 0;
    int m_nTotal = 0;
    bool m_bStopped = false;
    std::map<int, bool> m_groupHasCopy;
    std::map<int, std::set<FileKey>> m_markedFiles;  // by group
    std::map<int, std::vector<const ResultRow*>> m_candidates;  // by group: rows of other files
    QSet<QByteArray> m_removed;
    std::vector<Refusal> m_refusals;
};
