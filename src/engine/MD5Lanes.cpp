#include "engine/MD5Lanes.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Per step: the constant, the shift and which word of the block it adds.
constexpr std::uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int SHIFT[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr int wordOfStep(int step)
{
    switch (step / 16) {
    case 0: return step;
    case 1: return (5 * step + 1) % 16;
    case 2: return (3 * step + 5) % 16;
    default: return 7 * step % 16;
    }
}

using Lanes4 = std::uint32_t __attribute__((vector_size(16)));
using Lanes8 = std::uint32_t __attribute__((vector_size(32)));

// One block for every lane; words[i] holds word i of each lane's block.
// Always inlined, so that each caller's target decides the instructions.
template <typename V>
[[gnu::always_inline]] inline void compress(V (&state)[4], const V (&words)[16])
{
    V a = state[0], b = state[1], c = state[2], d = state[3];
    // Unrolled, every word index, shift and constant is known at compile time.
#pragma GCC unroll 64
    for (int step = 0; step < 64; ++step) {
        V f;
        switch (step / 16) {
        case 0: f = d ^ (b & (c ^ d)); break;
        case 1: f = (b & d) + (c & ~d); break;
        case 2: f = b ^ c ^ d; break;
        default: f = c ^ (b | ~d); break;
        }
        const V sum = a + f + words[wordOfStep(step)] + K[step];
        const int shift = SHIFT[step / 16][step % 4];
        a = d;
        d = c;
        c = b;
        b = b + ((sum << shift) | (sum >> (32 - shift)));
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

using State = std::uint32_t[4][MD5Lanes::MAX_LANES];

// count blocks of every lane; lane l reads from blocks[l] on, which for an
// idle lane is one block of zeros read again and again (step[l] 0).
// gather(words, lanes' block addresses) fills the words of one block.
template <typename V, auto gather>
[[gnu::always_inline]] inline void transformLanes(State& state, const unsigned char* const* blocks,
                                                  const std::size_t* step, std::size_t count)
{
    constexpr int width = sizeof(V) / sizeof(std::uint32_t);
    V vectors[4];
    for (int i = 0; i < 4; ++i)
        std::memcpy(&vectors[i], state[i], sizeof(V));
    const unsigned char* at[width];
    for (int lane = 0; lane < width; ++lane)
        at[lane] = blocks[lane];
    for (std::size_t block = 0; block < count; ++block) {
        V words[16];
        gather(words, at);
        compress(vectors, words);
        for (int lane = 0; lane < width; ++lane)
            at[lane] += step[lane];
    }
    for (int i = 0; i < 4; ++i)
        std::memcpy(state[i], &vectors[i], sizeof(V));
}

// Word by word, in registers (single-word stores then a whole-vector load
// would stall on each word).
template <typename V>
[[gnu::always_inline]] inline void gatherWords(V (&words)[16], const unsigned char* const* at)
{
    constexpr int width = sizeof(V) / sizeof(std::uint32_t);
    for (int i = 0; i < 16; ++i) {
        for (int lane = 0; lane < width; ++lane)
            words[i][lane] = LoadMD5Word(at[lane] + 4 * i);
    }
}

#if defined(__x86_64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight lanes' halves of a block as eight rows, turned into eight words of
// all lanes: the usual 8x8 transpose in three rounds of shuffles.
[[gnu::target("avx2")]] inline void transposeHalf(Lanes8* words, const unsigned char* const* at, int half)
{
    __m256i r[8], t[8], u[8];
    for (int lane = 0; lane < 8; ++lane)
        r[lane] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at[lane] + 32 * half));
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    for (int i = 0; i < 4; ++i) {
        words[i] = reinterpret_cast<Lanes8>(_mm256_permute2x128_si256(u[i], u[i + 4], 0x20));
        words[i + 4] = reinterpret_cast<Lanes8>(_mm256_permute2x128_si256(u[i], u[i + 4], 0x31));
    }
}

[[gnu::target("avx2")]] inline void transposeWords(Lanes8 (&words)[16], const unsigned char* const* at)
{
    transposeHalf(words, at, 0);
    transposeHalf(words + 8, at, 1);
}

[[gnu::target("avx2")]] void transform8(State& state, const unsigned char* const* blocks, const std::size_t* step,
                                        std::size_t count)
{
    transformLanes<Lanes8, transposeWords>(state, blocks, step, count);
}
const bool hasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
void transform8(State& state, const unsigned char* const* blocks, const std::size_t* step, std::size_t count)
{
    transformLanes<Lanes8, gatherWords<Lanes8>>(state, blocks, step, count);
}
const bool hasAvx2 = false;
#endif

void transform4(State& state, const unsigned char* const* blocks, const std::size_t* step, std::size_t count)
{
    transformLanes<Lanes4, gatherWords<Lanes4>>(state, blocks, step, count);
}

constexpr std::uint32_t INITIAL[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

}  // namespace

MD5Lanes::MD5Lanes(int width) : m_width(width == 4 || width == 8 ? width : HostWidth())
{
    for (int lane = 0; lane < MAX_LANES; ++lane)
        Reset(lane);
}

int MD5Lanes::HostWidth()
{
    return hasAvx2 ? 8 : 4;
}

void MD5Lanes::Reset(int lane)
{
    for (int i = 0; i < 4; ++i)
        m_state[i][lane] = INITIAL[i];
}

void MD5Lanes::Transform(const unsigned char* const* blocks, std::size_t count)
{
    static const unsigned char zeros[64] = {};
    const unsigned char* from[MAX_LANES];
    std::size_t step[MAX_LANES];
    std::uint32_t kept[4][MAX_LANES];
    std::memcpy(kept, m_state, sizeof kept);
    for (int lane = 0; lane < MAX_LANES; ++lane) {
        from[lane] = lane < m_width && blocks[lane] ? blocks[lane] : zeros;
        step[lane] = from[lane] == zeros ? 0 : 64;
    }
    if (m_width == 8)
        transform8(m_state, from, step, count);
    else
        transform4(m_state, from, step, count);
    // Idle lanes worked on zeros; they keep what they had.
    for (int lane = 0; lane < m_width; ++lane) {
        if (step[lane] == 0) {
            for (int i = 0; i < 4; ++i)
                m_state[i][lane] = kept[i][lane];
        }
    }
}

MD5 MD5Lanes::Resume(int lane, std::uint64_t bytes) const
{
    const std::uint32_t state[4] = {m_state[0][lane], m_state[1][lane], m_state[2][lane], m_state[3][lane]};
    return MD5::Resume(state, bytes);
}
