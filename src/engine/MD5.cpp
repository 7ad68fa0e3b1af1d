/*
 * Computes MD5 incrementally. Update keeps the bytes of an unfinished 64-byte block in m_buffer
 * and hands whole blocks to Transform, which runs the 64-step compression over m_state. m_bitCount
 * counts every byte fed so far and also tells how far the buffer is filled. Finalize pads, appends
 * the length and stores the digest; after it, Update is ignored and the getters return the digest.
 * Resume rebuilds a hasher from the state after a whole number of blocks, so that a tail can be
 * finished here once MD5Lanes has compressed the blocks before it.
 */
#include "engine/MD5.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian: 0x67452301 is stored as the bytes 01 23 45 67.
inline void storeWord(unsigned char* p, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(word >> (8 * i));
}

inline std::uint32_t rotateLeft(std::uint32_t x, int n)
{
    // Every shift used here lies between 4 and 23, so neither shift reaches 32, which would be
    // undefined.
    return x << n | x >> (32 - n);
}

// The four auxiliary functions of RFC 1321, F and G in forms with one
// operation less on the critical path.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
// The two terms share no bits, so the addition equals the bitwise or of RFC 1321's G.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) + (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

}  // namespace

// One step: a = b + ((a + f(b,c,d) + x + t) <<< s).
#define MD5_STEP(f, a, b, c, d, x, t, s)   \
    (a) += f((b), (c), (d)) + (x) + (t); \
    (a) = rotateLeft((a), (s)) + (b)

MD5::MD5()
    : m_state{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}
{
}

MD5 MD5::Resume(const std::uint32_t (&state)[4], std::uint64_t bytes)
{
    MD5 md5;
    std::copy(state, state + 4, md5.m_state);
    md5.m_bitCount = bytes * 8;
    return md5;
}

void MD5::Update(const void* data, std::size_t count)
{
    if (m_finalized || count == 0)
        return;
    const auto* input = static_cast<const unsigned char*>(data);
    // Bytes already in the buffer: 800 counted bits are 100 bytes, so 36 are buffered.
    std::size_t used = static_cast<std::size_t>(m_bitCount / 8 % 64);
    m_bitCount += static_cast<std::uint64_t>(count) * 8;
    if (used > 0) {
        // With 36 buffered and 10 new bytes, take is 10 and the total of 46 returns before any
        // transform.
        const std::size_t take = std::min(count, 64 - used);
        std::memcpy(m_buffer + used, input, take);
        input += take;
        count -= take;
        if (used + take < 64)
            return;
        Transform(m_buffer, 1);
    }
    // Whole blocks straight from the input, no copy.
    Transform(input, count / 64);
    // The rest starts the buffer afresh; it is either empty or was just compressed.
    std::memcpy(m_buffer, input + count / 64 * 64, count % 64);
}

void MD5::Finalize()
{
    if (m_finalized)
        return;
    // Taken before padding, because Update adds the padding to m_bitCount.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<unsigned char>(m_bitCount >> (8 * i));
    // 0x80 followed by zeros.
    static const unsigned char padding[64] = {0x80};
    const std::size_t used = static_cast<std::size_t>(m_bitCount / 8 % 64);
    // Pads so that 8 bytes short of a block remain: 55 buffered bytes get 1 byte of padding, 56
    // get 64, 0 get 56.
    Update(padding, used < 56 ? 56 - used : 120 - used);
    Update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        storeWord(m_digest.data() + 4 * i, m_state[i]);
    // Set last, since Update ignores input once finalised.
    m_finalized = true;
}

std::array<unsigned char, 16> MD5::GetRawDigest() const
{
    return m_finalized ? m_digest : std::array<unsigned char, 16>{};
}

QString MD5::GetHexDigest() const
{
    if (!m_finalized)
        return QString();
    static const char digits[] = "0123456789abcdef";
    QString text(32, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i) {
        // High nibble first: the byte 0xa5 gives "a5".
        text[2 * i] = QLatin1Char(digits[m_digest[i] >> 4]);
        text[2 * i + 1] = QLatin1Char(digits[m_digest[i] & 15]);
    }
    return text;
}

void MD5::Transform(const unsigned char* blocks, std::size_t count)
{
    // The state sits in locals across all blocks and is stored back once at the end.
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = LoadMD5Word(blocks + 4 * i);
        // Kept for the addition after the 64 steps.
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        // Each step renames a, b, c, d rather than moving values. Round one takes the words in
        // order; rounds two, three and four take word (1 + 5i), (5 + 3i) and 7i, all modulo 16,
        // for step i of the round.
        MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
        MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
        MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
        MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
        MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
        MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
        MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
        MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
        MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
        MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
        MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
        MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
        MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
        MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
        MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
        MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);

        MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5);
        MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9);
        MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14);
        MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5);
        MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9);
        MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14);
        MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5);
        MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9);
        MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14);
        MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20);
        MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5);
        MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9);
        MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14);
        MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
        MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
        MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
        MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
        MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
        MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
        MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
        MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
        MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
        MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
        MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
        MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
        MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
        MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
        MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
        MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);

        MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
        MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
        MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
        MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
        MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
        MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
        MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
        MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
        MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
        MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
        MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
        MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
        MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
        MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);

        // Adds the block's start state to its result, as RFC 1321 requires.
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}
