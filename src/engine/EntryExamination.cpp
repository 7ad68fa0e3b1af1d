#include "engine/EntryExamination.h"

#include "engine/CContentMatcher.h"
#include "engine/RecordPath.h"
#include "engine/SearchQuery.h"
#include "model/CSearchErgebnis.h"

#include <fcntl.h>
#include <unistd.h>

std::shared_ptr<const SharedDirectory> SharedDirectory::Open(int dirFd, std::atomic<int>& open)
{
    if (open.load(std::memory_order_relaxed) >= LIMIT)
        return nullptr;
    const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    open.fetch_add(1, std::memory_order_relaxed);
    return std::shared_ptr<const SharedDirectory>(new SharedDirectory(fd, open));
}

SharedDirectory::~SharedDirectory()
{
    ::close(m_fd);
    m_open.fetch_sub(1, std::memory_order_relaxed);
}

bool EntryExaminer::Examine(EntryJob& job, CContentMatcher& matcher) const
{
    CSearchErgebnis& record = *job.record;
    if (job.directory) {
        job.status = StatEntry(job.directory->fd(), job.name.data());
        job.directory.reset();
    }
    record.m_bKept = false;
    if (job.status && !TakeStatus(record, *job.status))
        return false;
    if (job.status && !Passes(*job.status, record.m_bDirectory))
        return true;
    record.m_bKept = ReadContent(record, matcher);
    return false;
}

// Without its size and date an entry would pass for an empty file.
bool EntryExaminer::TakeStatus(CSearchErgebnis& record, const EntryStat& status)
{
    if (status.error != 0) {
        record.SetFailure(RunError::Stage::Walk, ReadFailure::fromErrno(status.error));
        return false;
    }
    // A directory lists with size 0, as the find record of other systems
    // gives it, so that directory results filter and pair alike everywhere.
    record.m_nSize = record.m_bDirectory ? 0 : status.size;
    record.m_dtModified = COleDateTime::FromFileTime(status.modified);
    record.m_identity = status.identity;
    record.m_bHardLinked = !record.m_bDirectory && status.hardLinked;
    return true;
}

bool EntryExaminer::Passes(const EntryStat& status, bool directory) const
{
    if (m_query.usesDate()) {
        const COleDateTime modified = COleDateTime::FromFileTime(status.modified);
        if (!(m_query.dateFrom() <= modified && modified <= m_query.dateTo()))
            return false;
    }
    if (!m_query.usesSize())
        return true;
    const std::uint64_t size = directory ? 0 : status.size;
    if (m_query.sizeFrom() != -1 && size < static_cast<std::uint64_t>(m_query.sizeFrom()))
        return false;
    return m_query.sizeTo() == -1 || size <= static_cast<std::uint64_t>(m_query.sizeTo());
}

// A link's content is never read: with search strings it is no result.
bool EntryExaminer::ReadContent(CSearchErgebnis& record, CContentMatcher& matcher) const
{
    if (m_query.strings().isEmpty())
        return true;
    if (record.m_bSymLink)
        return false;
    if (record.m_bSpecialFile) {
        record.SetFailure(RunError::Stage::Content, {ReadFailure::Kind::File, FileErrorCause::AccessDenied, 0});
        return false;
    }
    // A file the walk left unstatted (null date) takes its size and time from
    // the open file; only a kept record needs them.
    OpenedFileStatus opened;
    const bool statOnOpen = record.m_dtModified.GetStatus() == COleDateTime::null;
    QString found;
    ReadFailure failure;
    const bool isFound = matcher.FindStringsInFile(record.Path(), NativePathOf(record), record.m_nSize,
                                                   m_query.isCaseSensitive(), m_query.honoursUnicode(),
                                                   m_query.strings(), found, failure, statOnOpen ? &opened : nullptr);
    record.SetFailure(RunError::Stage::Content, failure);
    if (!isFound)
        return false;
    if (statOnOpen) {
        record.m_nSize = opened.nSize;
        record.m_dtModified = COleDateTime::FromFileTime(opened.modified);
        record.m_identity = opened.identity;
        record.m_bHardLinked = opened.hardLinked;
    }
    record.SetFound(found);
    return true;
}
