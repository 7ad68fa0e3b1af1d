#pragma once

#include "engine/WalkEntry.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>

class CContentMatcher;
class CSearchErgebnis;
class SearchQuery;

// A listed directory kept open for the stats of its entries that workers take
// after the walk has moved on. Each holds a descriptor, so the walk keeps
// few at once (Open gives none past the limit, and the caller stats itself).
class SharedDirectory
{
public:
    static constexpr int LIMIT = 64;

    // A duplicate of dirFd, counted in open; null at the limit or on failure.
    static std::shared_ptr<const SharedDirectory> Open(int dirFd, std::atomic<int>& open);
    ~SharedDirectory();
    SharedDirectory(const SharedDirectory&) = delete;
    SharedDirectory& operator=(const SharedDirectory&) = delete;

    int fd() const { return m_fd; }

private:
    SharedDirectory(int fd, std::atomic<int>& open) : m_fd(fd), m_open(open) {}

    int m_fd;
    std::atomic<int>& m_open;
};

// What is left to find out about one record the walk kept by its name: its
// size and time (taken on the walk or from a shared directory), then the
// date and size filters, then its content.
struct EntryJob
{
    CSearchErgebnis* record = nullptr;  // records do not move during the walk
    // Taken already, or to take in directory; neither when the open gives it.
    std::optional<EntryStat> status;
    std::shared_ptr<const SharedDirectory> directory;
    std::array<char, 256> name {};  // the entry's name in directory
};

// Examines records on any thread: writes the record's size, time, found
// strings and failure (Examine also m_bKept), which nothing else touches
// meanwhile. Examine returns whether the date or size filter dropped it.
class EntryExaminer
{
public:
    explicit EntryExaminer(const SearchQuery& query) : m_query(query) {}

    bool Examine(EntryJob& job, CContentMatcher& matcher) const;
    // The record's size and time as the entry's stat gives them; false, with
    // the failure set, when the stat failed.
    static bool TakeStatus(CSearchErgebnis& record, const EntryStat& status);
    // Whether an entry so statted passes the date and size filters.
    bool Passes(const EntryStat& status, bool directory) const;
    // True when the record holds the strings (or none are asked for).
    bool ReadContent(CSearchErgebnis& record, CContentMatcher& matcher) const;

private:
    const SearchQuery& m_query;
};
