/*
 * Wraps libarchive to read zip members and gzip streams from a ContainerInput, charging every
 * decompressed byte to one InflateBudget. openArchive builds a fresh reader on each call and
 * rewinds a descriptor first, so each ReadZipMembers pass reads the archive again from its start.
 * Failures surface as ExtractError: Damaged for a bad open, header or data, Encrypted for an
 * encrypted member that is asked for, and limit errors from the budget and the member count.
 */
#include "extract/ContainerReader.h"

#include "extract/ExtractError.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

constexpr std::size_t READ_BLOCK = 64 * 1024;

[[noreturn]] void damaged()
{
    throw ExtractError(DocumentFailure::Damaged);
}

ArchiveHandle openArchive(const ContainerInput& input, void (*support)(archive*))
{
    ArchiveHandle handle(archive_read_new());
    if (!handle)
        throw std::bad_alloc();
    support(handle.get());
    int result = ARCHIVE_FATAL;
    if (input.fd >= 0) {
        // The descriptor may have been read or moved earlier, so it is put back at offset 0 before
        // libarchive reads it.
        if (::lseek(input.fd, 0, SEEK_SET) != 0)
            throw ExtractError(DocumentFailure::Unreadable, static_cast<std::uint32_t>(errno));
        result = archive_read_open_fd(handle.get(), input.fd, READ_BLOCK);
    } else {
        result = archive_read_open_memory(handle.get(), input.bytes.data(), input.bytes.size());
    }
    if (result != ARCHIVE_OK)
        damaged();
    return handle;
}

void supportZip(archive* handle)
{
    // Seekable: the central directory is what other readers trust too.
    archive_read_support_format_zip_seekable(handle);
}

void supportGzip(archive* handle)
{
    archive_read_support_filter_gzip(handle);
    // The raw format presents the decompressed stream as a single entry, which GzipReader opens
    // with one header call.
    archive_read_support_format_raw(handle);
}

std::string readMember(archive* handle, archive_entry* entry, InflateBudget& budget)
{
    // The test runs only for members asked for, so an encrypted member nobody wants raises
    // nothing.
    if (archive_entry_is_data_encrypted(entry))
        throw ExtractError(DocumentFailure::Encrypted);
    std::string data;
    char block[READ_BLOCK];
    for (;;) {
        const la_ssize_t got = archive_read_data(handle, block, sizeof block);
        if (got < 0)
            damaged();
        if (got == 0)
            return data;
        // Each block is counted before it is appended, so a block that breaks a limit throws
        // before data holds it.
        budget.Count(static_cast<std::size_t>(got));
        data.append(block, static_cast<std::size_t>(got));
    }
}

}  // namespace

void ArchiveFree::operator()(archive* handle) const
{
    archive_read_free(handle);
}

void InflateBudget::Count(std::size_t produced)
{
    m_produced += produced;
    // The count accumulates across calls and containers: members of 30 and 40 MB count as 70 MB
    // against inflatedBytes.
    if (m_produced > m_limits.inflatedBytes)
        throw ExtractError::limit(ExtractLimit::InflatedSize);
    // Up to ratioFreeBytes the ratio is not checked, so small files may expand freely. Past it,
    // with a ratio of 100 and a 1 MB file, 150 MB of output gives 1.5 MB > 1 MB, which throws
    // Ratio.
    if (m_produced > m_limits.ratioFreeBytes && m_produced / m_limits.ratio > m_fileBytes)
        throw ExtractError::limit(ExtractLimit::Ratio);
}

ZipMembers ReadZipMembers(const ContainerInput& input, const ExtractLimits& limits, InflateBudget& budget,
                          const std::function<bool(const std::string&)>& wanted)
{
    ArchiveHandle handle = openArchive(input, supportZip);
    ZipMembers members;
    archive_entry* entry = nullptr;
    int result = ARCHIVE_OK;
    // ARCHIVE_WARN still yields a usable header, so it continues like ARCHIVE_OK. Any other result
    // ends the loop and is checked below.
    while ((result = archive_read_next_header(handle.get(), &entry)) == ARCHIVE_OK || result == ARCHIVE_WARN) {
        // The check runs before the entry is recorded: with a limit of 3, the fourth header
        // throws.
        if (members.names.size() >= limits.members)
            throw ExtractError::limit(ExtractLimit::Members);
        const char* path = archive_entry_pathname(entry);
        members.names.emplace_back(path ? path : "");
        const std::string& name = members.names.back();
        // Only the first member with a repeated name is read, while names lists every copy.
        // Members left unread are skipped by the next header call.
        if (wanted(name) && !members.read.count(name))
            members.read.emplace(name, readMember(handle.get(), entry, budget));
    }
    // Ending on anything other than ARCHIVE_EOF, such as ARCHIVE_FATAL, means the listing broke.
    if (result != ARCHIVE_EOF)
        damaged();
    return members;
}

GzipReader::GzipReader(const ContainerInput& input, InflateBudget& budget)
    : m_archive(openArchive(input, supportGzip)), m_budget(budget)
{
    archive_entry* entry = nullptr;
    // Opens the one raw entry so Read can pull data at once.
    if (archive_read_next_header(m_archive.get(), &entry) != ARCHIVE_OK)
        damaged();
}

std::size_t GzipReader::Read(char* to, std::size_t count)
{
    const la_ssize_t got = archive_read_data(m_archive.get(), to, count);
    if (got < 0)
        damaged();
    // A read of 0 bytes at the end adds nothing to the budget.
    m_budget.Count(static_cast<std::size_t>(got));
    return static_cast<std::size_t>(got);
}

int GzipReader::Layers() const
{
    // The last filter is the plain reading of the input.
    return archive_filter_count(m_archive.get()) - 1;
}
