/*
 * Manages the shared name block by hand. The constructor allocates the header and the text in one
 * piece with a count of one, and copies add to the count. Assignment swaps with a by-value copy,
 * and the last owner frees the block.
 */
#include "model/PackedName.h"

#include <algorithm>
#include <new>

PackedName::PackedName(QStringView text)
{
    // Empty text allocates nothing, and View reads the null block as empty.
    if (text.isEmpty())
        return;
    const auto size = static_cast<std::uint32_t>(text.size());
    m_block = new (::operator new(sizeof(Block) + size * sizeof(char16_t))) Block{{1}, size};
    std::copy_n(text.utf16(), size, m_block->Text());
}

PackedName::PackedName(const PackedName& other) noexcept : m_block(other.m_block)
{
    if (m_block)
        m_block->refs.fetch_add(1, std::memory_order_relaxed);
}

PackedName& PackedName::operator=(PackedName other) noexcept
{
    std::swap(m_block, other.m_block);
    return *this;
}

PackedName::~PackedName()
{
    // Only the owner that drops the count from 1 frees the block.
    if (m_block && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_block->~Block();
        ::operator delete(m_block);
    }
}
