/*
 * Checks ClassifyEntry, which turns a directory listing's entry type and an lstat mode into an
 * EntryType. The table shows that the listed type decides whenever it is known, even against a
 * mode that says otherwise. Only DT_UNKNOWN falls back to the file-type bits of the mode. A mode
 * with no type bits, whether zero or permissions only, yields Other.
 */
#include "engine/ClassifyEntry.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

namespace {

TEST(ClassifyEntryTest, ListingTypeFirstThenTheStatMode)
{
    struct Row
    {
        const char* name;
        unsigned char listedType;
        mode_t lstatMode;
        EntryType expected;
    };
    // Every listed row passes mode 0, so those results cannot come from the mode. Devices, FIFOs
    // and sockets all map to Special. A whiteout, or an unknown entry whose mode is 0 (as when it
    // vanished before lstat), maps to Other.
    const Row rows[] = {
        {"listed directory", DT_DIR, 0, EntryType::Directory},
        {"listed link", DT_LNK, 0, EntryType::SymLink},
        {"listed file", DT_REG, 0, EntryType::RegularFile},
        {"listed FIFO", DT_FIFO, 0, EntryType::Special},
        {"listed socket", DT_SOCK, 0, EntryType::Special},
        {"listed character device", DT_CHR, 0, EntryType::Special},
        {"listed block device", DT_BLK, 0, EntryType::Special},
        {"listed whiteout", DT_WHT, 0, EntryType::Other},
        {"listing wins over the mode", DT_REG, S_IFDIR | 0755, EntryType::RegularFile},
        {"unknown: directory", DT_UNKNOWN, S_IFDIR | 0755, EntryType::Directory},
        {"unknown: link", DT_UNKNOWN, S_IFLNK | 0777, EntryType::SymLink},
        {"unknown: file", DT_UNKNOWN, S_IFREG | 0644, EntryType::RegularFile},
        {"unknown: file without permissions", DT_UNKNOWN, S_IFREG, EntryType::RegularFile},
        {"unknown: FIFO", DT_UNKNOWN, S_IFIFO | 0600, EntryType::Special},
        {"unknown: socket", DT_UNKNOWN, S_IFSOCK | 0600, EntryType::Special},
        {"unknown: character device", DT_UNKNOWN, S_IFCHR | 0600, EntryType::Special},
        {"unknown: block device", DT_UNKNOWN, S_IFBLK | 0600, EntryType::Special},
        {"unknown and vanished", DT_UNKNOWN, 0, EntryType::Other},
        {"unknown with only permission bits", DT_UNKNOWN, 0644, EntryType::Other},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // SCOPED_TRACE puts the row's name on any failure, so a single loop still shows which
        // mapping broke.
        EXPECT_EQ(ClassifyEntry(row.listedType, row.lstatMode), row.expected);
    }
}

}  // namespace
