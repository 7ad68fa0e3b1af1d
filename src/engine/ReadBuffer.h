#pragma once

#include <cstddef>
#include <memory>

// One read buffer kept from file to file: grows (geometrically, never past
// its limit) and is never zero-filled, so a run of small files costs one
// allocation and no page touching beyond what the reads fill.
class ReadBuffer
{
public:
    explicit ReadBuffer(std::size_t limit) : m_limit(limit) {}

    // At least bytes (at most the limit) of storage, aligned for 16-bit units.
    // Throws std::bad_alloc.
    char* Reserve(std::size_t bytes);
    std::size_t capacity() const { return m_capacity; }

private:
    std::size_t m_limit;
    std::size_t m_capacity = 0;
    // Held as 16-bit units so that UTF-16 text can be read in place.
    std::unique_ptr<char16_t[]> m_units;
};
