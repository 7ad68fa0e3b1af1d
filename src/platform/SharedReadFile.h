#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <ctime>

// A regular file opened for reading only. The open never follows a link in
// the last component and never blocks (FIFOs, devices); anything but a
// regular file is refused as access denied. A shared lock (flock
// LOCK_SH|LOCK_NB) admits other readers and keeps writers that lock out; a
// file someone holds exclusively is a sharing violation. Reading ends at the
// size the file had when it was opened, so a growing file is read to a fixed
// end. Every failure raises CFileException with the display path.
class SharedReadFile
{
public:
    // The flock(2) call; file systems that cannot lock are met in tests by
    // replacing it.
    using LockCall = int (*)(int fd, int operation);

    explicit SharedReadFile(LockCall lock = nullptr);
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;
    ~SharedReadFile();

    // nativePath: the exact bytes of the path, also longer than PATH_MAX;
    // displayPath: for messages.
    void Open(const QByteArray& nativePath, const QString& displayPath);
    // Reads up to count bytes; fewer only at the size seen at open (or an
    // earlier end of the file).
    std::size_t Read(void* buffer, std::size_t count);
    // One read(2) of up to count bytes, not bounded by the size seen at open:
    // pseudo-files (/proc, /sys) report size 0 yet yield data.
    std::size_t ReadPastSize(void* buffer, std::size_t count);
    // Up to count bytes from the start of the file, the position unmoved.
    std::size_t ReadHead(void* buffer, std::size_t count);
    // Back to the start, after another reader of the descriptor moved it.
    void Rewind();
    // The open descriptor, for handing the file to another process.
    int Descriptor() const { return m_fd; }
    // Moves the position relative to the current one; returns the new position.
    std::int64_t SeekFromCurrent(std::int64_t offset);
    void Close();
    bool isOpen() const { return m_fd >= 0; }
    // Size and modification time as the open file's fstat gave them.
    std::uint64_t Size() const { return m_size; }
    timespec ModifiedTime() const { return m_modified; }
    FileIdentity Identity() const { return m_identity; }
    // Whether the file has more than one name (st_nlink above 1).
    bool isHardLinked() const { return m_hardLinked; }

private:
    // A file system that cannot lock is read unlocked.
    void lock();
    // Closes and raises CFileException for error.
    [[noreturn]] void fail(int error);

    LockCall m_lock;
    int m_fd = -1;
    QString m_path;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
    timespec m_modified{};
    FileIdentity m_identity;
    bool m_hardLinked = false;
};
