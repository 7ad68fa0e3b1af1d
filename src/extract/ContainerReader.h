#pragma once

#include "extract/ExtractLimits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct archive;

// Where a container's bytes come from: a descriptor, always read from its
// start (the parent's offset is not ours to trust), or bytes in memory
// (a container inside a gzip).
struct ContainerInput
{
    int fd = -1;
    std::string_view bytes;
};

// Counts the bytes every decompressor of one document produced, across all
// its containers, against the inflated-size and ratio limits.
class InflateBudget
{
public:
    InflateBudget(const ExtractLimits& limits, std::uint64_t fileBytes) : m_limits(limits), m_fileBytes(fileBytes) {}
    // Raises the limit that produced bytes exceed (ExtractError).
    void Count(std::size_t produced);

private:
    const ExtractLimits& m_limits;
    std::uint64_t m_fileBytes;
    std::uint64_t m_produced = 0;
};

struct ArchiveFree
{
    void operator()(archive* handle) const;
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

// The members of a zip archive that one pass read, by name.
struct ZipMembers
{
    std::vector<std::string> names;  // every member, in archive order
    std::map<std::string, std::string> read;  // the members asked for
};

// Reads a zip through its central directory. Members not asked for are
// skipped without being inflated. At most limits.members members; an
// encrypted member asked for raises Encrypted, a broken archive Damaged.
ZipMembers ReadZipMembers(const ContainerInput& input, const ExtractLimits& limits, InflateBudget& budget,
                          const std::function<bool(const std::string&)>& wanted);

// Unpacks a gzip stream piece by piece (concatenated members too).
class GzipReader
{
public:
    GzipReader(const ContainerInput& input, InflateBudget& budget);
    // Up to count bytes, 0 at the end; a broken or cut stream raises Damaged.
    std::size_t Read(char* to, std::size_t count);
    // libarchive unpacks a gzip of a gzip in one go: the layers it found.
    int Layers() const;

private:
    ArchiveHandle m_archive;
    InflateBudget& m_budget;
};
