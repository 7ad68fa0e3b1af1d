#pragma once

#include "platform/FileDescriptor.h"
#include "platform/FileIdentity.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

// The start directory of the search that found the files: its normalised
// native bytes and the directory the search opened there.
struct SearchRoot
{
    QByteArray nativePath;
    FileIdentity identity;
};

// What a removal came to. Only Removed has removed anything (or moved it to
// a trash).
struct Removal
{
    enum class Outcome {
        Removed,
        ChangedSinceSearch,  // another file, or the same one with another size or time
        ContentChanged,  // size and time kept, but the bytes are no longer those of its group
        NotResolvable,  // a link, or a directory swapped since the search, on the way
        NoTrash,  // no trash on the file's file system took it; osError: why the last one refused (0: none there)
        Failed,  // a step failed with osError (EISDIR for a directory)
    };

    Outcome outcome = Outcome::Failed;
    int osError = 0;
};

// Reads a file opened for reading, from its start, and tells whether its
// content is still the one the search saw: 0 when it is, CONTENT_DIFFERS
// when not, else the errno of a read that failed (ECANCELED when stopped).
using ContentCheck = std::function<int(int fd)>;
constexpr int CONTENT_DIFFERS = -1;

// A file a search found, looked up again before it is removed. The start
// directory is opened as the walk opened it (following a link there, the
// user's choice) and must still be the one the search walked; every
// directory below it is opened without following a link, so a directory
// swapped for a link never leads elsewhere. Paths longer than PATH_MAX work:
// they are resolved one component at a time. The file itself must still be
// the one the search saw: same device, inode, size and modification time,
// and, with a content check, the same bytes.
class FoundFile
{
public:
    FoundFile(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity, std::uint64_t size,
              const ContentCheck& check = {});

    // Why the file must not be removed; none while it is the one found.
    const std::optional<Removal>& Refusal() const { return m_refusal; }
    // Its parent directory, held open, and its name there.
    int Parent() const { return m_parent.get(); }
    const QByteArray& Name() const { return m_name; }
    // Whether the entry name in directory (a link is never followed) is the
    // file found, unchanged: the last check after it was moved there.
    bool isAt(int directory, const QByteArray& name) const;

private:
    std::optional<Removal> OpenParent(const SearchRoot& root, const QByteArray& nativePath);
    std::optional<Removal> CheckFile() const;
    std::optional<Removal> CheckContent(const ContentCheck& check) const;

    FileIdentity m_identity;
    std::uint64_t m_size;
    FileDescriptor m_parent;
    QByteArray m_name;
    std::optional<Removal> m_refusal;
};
