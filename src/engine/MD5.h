#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A little-endian 32-bit word of a message block; memcpy compiles to one load
// on x86 and ARM. Shared by the plain MD5 and MD5Lanes.
inline std::uint32_t LoadMD5Word(const unsigned char* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    return word;
}

// The MD5 message digest of RFC 1321.
class MD5
{
public:
    MD5();
    // Goes on from a state after bytes bytes (a multiple of 64), as one lane
    // of MD5Lanes leaves it.
    static MD5 Resume(const std::uint32_t (&state)[4], std::uint64_t bytes);
    // Ignored once finalised.
    void Update(const void* data, std::size_t count);
    // Pads and stores the digest; does nothing when already finalised.
    void Finalize();
    // Empty (all zero / empty text) before Finalize.
    std::array<unsigned char, 16> GetRawDigest() const;
    QString GetHexDigest() const;
    bool isFinalized() const { return m_finalized; }

private:
    // Runs the compression function over count whole 64-byte blocks.
    void Transform(const unsigned char* blocks, std::size_t count);

    std::uint32_t m_state[4];
    std::uint64_t m_bitCount = 0;
    unsigned char m_buffer[64];
    std::array<unsigned char, 16> m_digest{};
    bool m_finalized = false;
};
