#include "engine/ReadBuffer.h"

#include <algorithm>

char* ReadBuffer::Reserve(std::size_t bytes)
{
    if (bytes > m_capacity) {
        constexpr std::size_t smallest = 64 * 1024;
        const std::size_t wanted = std::max({bytes, 2 * m_capacity, smallest});
        const std::size_t grown = std::max(bytes, std::min(wanted, m_limit));
        // The old content is not needed: free it first, so the peak stays low.
        m_units.reset();
        m_capacity = 0;
        m_units.reset(new char16_t[(grown + 1) / 2]);
        m_capacity = grown;
    }
    return reinterpret_cast<char*>(m_units.get());
}
