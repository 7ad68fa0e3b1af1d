/*
 * Move-only owner of one POSIX descriptor, with -1 meaning none. Moving hands the number over and
 * leaves the source at -1; Reset closes the current descriptor before taking the new one, and
 * Release gives the number back without closing it, ending ownership.
 */
#pragma once

#include <unistd.h>

// Owns one file descriptor and closes it when it goes or is replaced.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ~FileDescriptor() { Reset(-1); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};
