#pragma once

#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <utility>

// A file name's UTF-16 text in one small shared block: a QString's header
// and spare room cost more than most names, and a million rows hold a
// million names. Copies share the block, as QString's do.
class PackedName
{
public:
    PackedName() = default;
    explicit PackedName(QStringView text);
    PackedName(const PackedName& other) noexcept;
    PackedName(PackedName&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    PackedName& operator=(PackedName other) noexcept;
    ~PackedName();

    QStringView View() const { return m_block ? QStringView(m_block->Text(), m_block->size) : QStringView(); }
    QString ToString() const { return View().toString(); }

private:
    struct Block
    {
        std::atomic<std::uint32_t> refs;
        std::uint32_t size;
        char16_t* Text() { return reinterpret_cast<char16_t*>(this + 1); }
    };

    Block* m_block = nullptr;  // null for an empty name
};
