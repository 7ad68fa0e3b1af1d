/*
 * Decides whether a compound file's directory holds a stream entry named EncryptedPackage.
 * CompoundReader reads the 512-byte header and takes the sector size from its shift. It then reads
 * whole sectors, either by pread at absolute offsets or from the in-memory bytes, and fails on any
 * short read. HoldsEncryptedPackage follows the directory's sector chain from the header's first
 * directory sector through the allocation table, testing each 128-byte entry with namesPackage.
 * Any read failure, or a chain it cannot follow, ends the search with false.
 */
#include "extract/CompoundFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr std::size_t HEADER_BYTES = 512;
constexpr std::size_t ENTRY_BYTES = 128;
constexpr std::size_t HEADER_FAT_SECTORS = 109;
// Ids above this are the format's marker values, such as end of chain, so the directory loop stops
// when it reaches one.
constexpr std::uint32_t LAST_SECTOR_ID = 0xFFFFFFFA;
constexpr std::uint8_t STREAM_ENTRY = 2;
// The directory of an encrypted package has about a dozen entries; a chain
// longer than this is a loop or not worth following.
constexpr int MAX_DIRECTORY_SECTORS = 1024;
constexpr char16_t PACKAGE_NAME[] = u"EncryptedPackage";

std::uint32_t u32At(const std::string& bytes, std::size_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    // Reads little-endian. The top byte is widened before its shift so bit 31 does not land in a
    // signed int. There is no bounds check: callers keep offset+4 inside bytes.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t u16At(const std::string& bytes, std::size_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

class CompoundReader
{
public:
    explicit CompoundReader(const ContainerInput& input) : m_input(input) {}

    bool ReadHeader()
    {
        if (!read(0, HEADER_BYTES, m_header))
            return false;
        const std::uint16_t shift = u16At(m_header, 0x1E);
        // Only 512- and 4096-byte sectors are accepted; any other shift makes ReadHeader fail.
        if (shift != 9 && shift != 12)
            return false;
        m_sectorBytes = std::size_t {1} << shift;
        return true;
    }
    std::uint32_t FirstDirectorySector() const { return u32At(m_header, 0x30); }

    bool Sector(std::uint32_t id, std::string& bytes) const
    {
        // Sector ids start one sector past the start of the file, because the header takes the
        // first slot. With 512-byte sectors, id 0 is read at offset 512 and id 3 at 2048.
        return read((static_cast<std::uint64_t>(id) + 1) * m_sectorBytes, m_sectorBytes, bytes);
    }

    // The sector after id in its chain, from the allocation table.
    std::optional<std::uint32_t> Next(std::uint32_t id) const
    {
        const std::size_t perSector = m_sectorBytes / 4;
        // Each table sector holds sectorBytes/4 next-ids. With 512-byte sectors, id 300 lies in
        // table sector 2 (listed at header offset 0x4C+8), at entry 44, which is byte 176.
        const std::size_t tableIndex = id / perSector;
        // Tables past the header's list sit in further sectors; a directory
        // that needs them is beyond any encrypted package's.
        if (tableIndex >= HEADER_FAT_SECTORS)
            return std::nullopt;
        std::string table;
        // 0x4C+4*108+4 is exactly 512, so every tableIndex the guard allows reads inside the
        // header.
        if (!Sector(u32At(m_header, 0x4C + 4 * tableIndex), table))
            return std::nullopt;
        return u32At(table, 4 * (id % perSector));
    }

private:
    bool read(std::uint64_t offset, std::size_t length, std::string& out) const
    {
        if (m_input.fd < 0) {
            // The order of these tests keeps size-offset from underflowing.
            if (offset > m_input.bytes.size() || m_input.bytes.size() - offset < length)
                return false;
            out.assign(m_input.bytes.substr(offset, length));
            return true;
        }
        out.resize(length);
        ssize_t got = 0;
        do {
            // This is a single pread. A short count, as at end of file, fails the read just like
            // an error, so callers never get a partial sector.
            got = ::pread(m_input.fd, out.data(), length, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        return got == static_cast<ssize_t>(length);
    }

    const ContainerInput& m_input;
    std::string m_header;
    std::size_t m_sectorBytes = 0;
};

bool namesPackage(const std::string& sector, std::size_t entry)
{
    constexpr std::size_t nameBytes = sizeof PACKAGE_NAME;  // with its terminator
    // Byte 0x42 of an entry is its type, and 0x40 its name length in bytes, counting the
    // terminator: 34 for this 16-character name.
    if (static_cast<std::uint8_t>(sector[entry + 0x42]) != STREAM_ENTRY || u16At(sector, entry + 0x40) != nameBytes)
        return false;
    // Compares 17 UTF-16 units, the terminator included, so a longer name that starts the same way
    // does not match.
    for (std::size_t i = 0; i < nameBytes / 2; ++i) {
        if (u16At(sector, entry + 2 * i) != PACKAGE_NAME[i])
            return false;
    }
    return true;
}

}  // namespace

bool HoldsEncryptedPackage(const ContainerInput& input)
{
    CompoundReader reader(input);
    if (!reader.ReadHeader())
        return false;
    std::optional<std::uint32_t> id = reader.FirstDirectorySector();
    std::string sector;
    // The count bound stops a looping chain after MAX_DIRECTORY_SECTORS sectors. A nullopt from
    // Next also ends the loop, which then returns false.
    for (int count = 0; id && *id <= LAST_SECTOR_ID && count < MAX_DIRECTORY_SECTORS; ++count) {
        if (!reader.Sector(*id, sector))
            return false;
        // A 512-byte sector holds 4 entries and a 4096-byte one holds 32.
        for (std::size_t entry = 0; entry + ENTRY_BYTES <= sector.size(); entry += ENTRY_BYTES) {
            if (namesPackage(sector, entry))
                return true;
        }
        id = reader.Next(*id);
    }
    return false;
}
