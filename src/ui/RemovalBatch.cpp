/*
 * Run first calls Prepare, which records, per group, the device and inode of each marked file. It
 * also lists, per group, the rows of other files. Marked rows are then taken from the last to the
 * first. A grouped row goes only if hasOtherCopy finds a candidate that FoundFile does not refuse;
 * that answer is worked out once per group. Grouped rows are also removed under a digest check
 * whose callback reports progress and can stop the batch mid-read.
 */
#include "ui/RemovalBatch.h"

#include "engine/DigestCheck.h"
#include "platform/MoveFoundFileToTrash.h"
#include "platform/RemoveFoundFile.h"

#include <cerrno>
#include <utility>

namespace {

bool isGrouped(const ResultRow& row)
{
    return row.Group() > 0 && !row.m_bDirectory;
}

// Device and inode; a row of unknown identity is no file another row shares.
std::pair<std::uint64_t, std::uint64_t> fileOf(const ResultRow& row)
{
    return row.m_identity.isKnown() ? std::pair {row.m_identity.device, row.m_identity.inode}
                                    : std::pair {~std::uint64_t {0}, ~std::uint64_t {0}};
}

}  // namespace

RemovalBatch::RemovalBatch(Mode mode, SearchRoot root, Progress progress)
    : m_mode(mode), m_root(std::move(root)), m_progress(std::move(progress))
{
}

void RemovalBatch::Run(const std::vector<ResultRow>& marked, const std::vector<ResultRow>& others)
{
    Prepare(marked, others);
    m_nTotal = static_cast<int>(marked.size());
    // m_nDone counts every row visited, whether removed or refused, so progress runs from 0 to
    // total.
    for (auto it = marked.rbegin(); it != marked.rend() && !m_bStopped; ++it, ++m_nDone) {
        if (m_progress && !m_progress(m_nDone, m_nTotal)) {
            m_bStopped = true;
            break;
        }
        if (isGrouped(*it) && !hasOtherCopy(it->Group())) {
            // Reads done by hasOtherCopy may have set m_bStopped; a row refused after such a stop
            // is not listed.
            if (!m_bStopped)
                m_refusals.push_back({*it, {Removal::Outcome::ChangedSinceSearch, 0}, true});
            continue;
        }
        const Removal removal = Remove(*it);
        // Other outcomes become refusals unless the batch was stopped meanwhile.
        if (removal.outcome == Removal::Outcome::Removed)
            m_removed.insert(it->NativePath());
        else if (!m_bStopped)
            m_refusals.push_back({*it, removal, false});
    }
}

void RemovalBatch::Prepare(const std::vector<ResultRow>& marked, const std::vector<ResultRow>& others)
{
    for (const ResultRow& row : marked) {
        // Rows of unknown identity are left out on both sides, so they never count as a surviving
        // copy.
        if (isGrouped(row) && row.m_identity.isKnown())
            m_markedFiles[row.Group()].insert(fileOf(row));
    }
    for (const ResultRow& row : others) {
        // A row with the same device and inode as a marked file of its group is that file, so it
        // cannot keep the group alive. The stored pointers point into others, which is only valid
        // during Run.
        if (isGrouped(row) && row.m_identity.isKnown() && m_markedFiles[row.Group()].count(fileOf(row)) == 0)
            m_candidates[row.Group()].push_back(&row);
    }
}

// The copy must be where the search saw it, unchanged, with the group's bytes.
bool RemovalBatch::hasOtherCopy(int group)
{
    // The answer, false included, is cached, so a second marked row of the group does not read the
    // files again.
    const auto known = m_groupHasCopy.find(group);
    if (known != m_groupHasCopy.end())
        return known->second;
    bool found = false;
    for (const ResultRow* other : m_candidates[group]) {
        // Stops at the first candidate FoundFile accepts, checked against the group's digest, or
        // when a stop comes during its read.
        found = !FoundFile(m_root, other->NativePath(), other->m_identity, other->m_nSize, CheckFor(*other)).Refusal();
        if (found || m_bStopped)
            break;
    }
    m_groupHasCopy[group] = found;
    return found;
}

// Duplicates are read again before they go; their digest is their group's.
ContentCheck RemovalBatch::CheckFor(const ResultRow& row)
{
    // Ungrouped rows get a default-constructed ContentCheck with no progress callback.
    if (!isGrouped(row))
        return {};
    return DigestCheck(row.m_nSize, row.Checksum(), [this] {
        // Repeats the same done and total between the pieces of a read; a false from m_progress
        // sets m_bStopped, and returning true ends the read.
        if (m_progress && !m_progress(m_nDone, m_nTotal))
            m_bStopped = true;
        return m_bStopped;
    });
}

Removal RemovalBatch::Remove(const ResultRow& row)
{
    const ContentCheck check = CheckFor(row);
    if (m_mode == Mode::Trash)
        return MoveFoundFileToTrash(m_root, row.NativePath(), row.m_identity, row.m_nSize, check);
    return RemoveFoundFile(m_root, row.NativePath(), row.m_identity, row.m_nSize, check);
}
