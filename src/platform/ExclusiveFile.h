#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <ctime>

// A file opened for reading with every other opener that takes a lock kept
// out (flock LOCK_EX|LOCK_NB). Directories and special files are refused as
// access denied without ever blocking. Every failure raises CFileException
// with the display path.
class ExclusiveFile
{
public:
    ExclusiveFile() = default;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    // nativePath: the exact bytes of the path; displayPath: for messages.
    void Open(const QByteArray& nativePath, const QString& displayPath);
    // Reads up to count bytes; fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Moves the position relative to the current one; returns the new position.
    std::int64_t SeekFromCurrent(std::int64_t offset);
    void Close();
    bool isOpen() const { return m_fd >= 0; }
    // Size and modification time as the open file's fstat gave them.
    std::uint64_t Size() const { return m_size; }
    timespec ModifiedTime() const { return m_modified; }

private:
    // Takes flock(LOCK_EX|LOCK_NB); a file system that cannot lock is read unlocked.
    void lock();
    // Closes and raises CFileException for error.
    [[noreturn]] void fail(int error);

    int m_fd = -1;
    QString m_path;
    std::uint64_t m_size = 0;
    timespec m_modified{};
};
