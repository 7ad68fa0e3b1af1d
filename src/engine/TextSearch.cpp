#include "engine/TextSearch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <typename Unit>
std::size_t firstZero(const Unit* text, std::size_t max)
{
    // Blocks without an early exit inside vectorise; the exact place is then
    // found in the one block that holds a zero.
    constexpr std::size_t block = 64 / sizeof(Unit);
    std::size_t i = 0;
    for (; i + block <= max; i += block) {
        bool anyZero = false;
        for (std::size_t k = 0; k < block; ++k)
            anyZero |= text[i + k] == 0;
        if (anyZero)
            break;
    }
    for (; i < max; ++i) {
        if (text[i] == 0)
            return i;
    }
    return max;
}

template <typename Unit>
void foldLetters(Unit* text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Unit c = text[i];
        text[i] = static_cast<Unit>(static_cast<Unit>(c - 'a') < 26 ? c - 0x20 : c);
    }
}

template <typename Unit>
void foldLettersInBlocks(Unit* text, std::size_t count)
{
    // A constant trip count lets -O2 vectorise the block.
    constexpr std::size_t block = 64 / sizeof(Unit);
    std::size_t i = 0;
    for (; i + block <= count; i += block)
        foldLetters(text + i, block);
    foldLetters(text + i, count - i);
}

template <typename Unit>
bool equalUnits(const Unit* a, const Unit* b, std::size_t count)
{
    return std::memcmp(a, b, count * sizeof(Unit)) == 0;
}

template <typename Unit>
bool containsScalar(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount)
{
    for (std::size_t i = 0; i + needleCount <= count; ++i) {
        if (text[i] == needle[0] && equalUnits(text + i, needle, needleCount))
            return true;
    }
    return false;
}

#if defined(__SSE2__)
__m128i splat(char c) { return _mm_set1_epi8(c); }
__m128i splat(char16_t c) { return _mm_set1_epi16(static_cast<short>(c)); }
__m128i equalLanes(__m128i a, __m128i b, char) { return _mm_cmpeq_epi8(a, b); }
__m128i equalLanes(__m128i a, __m128i b, char16_t) { return _mm_cmpeq_epi16(a, b); }

// Compares 16 bytes of candidates at once on the needle's first and last
// unit and checks the rest only where both match (Mula's filter). Faster
// than memmem for the short needles a user types.
template <typename Unit>
bool containsSse2(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount)
{
    constexpr std::size_t lanes = 16 / sizeof(Unit);
    // Keeps one mask bit per lane: a 16-bit lane sets two.
    constexpr unsigned laneBits = sizeof(Unit) == 1 ? 0xffffu : 0x5555u;
    const __m128i first = splat(needle[0]);
    const __m128i last = splat(needle[needleCount - 1]);
    const std::size_t lastOffset = needleCount - 1;
    std::size_t i = 0;
    for (; i + lastOffset + lanes <= count; i += lanes) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + lastOffset));
        const __m128i both = _mm_and_si128(equalLanes(head, first, Unit{}), equalLanes(tail, last, Unit{}));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both)) & laneBits; mask; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask)) / sizeof(Unit);
            if (equalUnits(text + at + 1, needle + 1, needleCount - 1))
                return true;
        }
    }
    return containsScalar(text + i, count - i, needle, needleCount);
}
#endif

// Needles longer than this go to memmem: its two-way search stays linear
// where a run of candidate hits would make the filter quadratic.
constexpr std::size_t FILTER_MAX_BYTES = 64;

}  // namespace

std::size_t TextLength(const char* text, std::size_t max)
{
    const void* zero = std::memchr(text, 0, max);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : max;
}

std::size_t TextLength(const char16_t* text, std::size_t max)
{
    return firstZero(text, max);
}

void FoldAsciiLetters(char* text, std::size_t count)
{
    foldLettersInBlocks(reinterpret_cast<unsigned char*>(text), count);
}

void FoldAsciiLetters(char16_t* text, std::size_t count)
{
    foldLettersInBlocks(text, count);
}

bool ContainsText(const char* text, std::size_t count, const char* needle, std::size_t needleCount)
{
    if (needleCount == 0)
        return true;
    if (needleCount == 1)
        return std::memchr(text, needle[0], count) != nullptr;
#if defined(__SSE2__)
    if (needleCount <= FILTER_MAX_BYTES)
        return containsSse2(text, count, needle, needleCount);
#endif
    return memmem(text, count, needle, needleCount) != nullptr;
}

bool ContainsText(const char16_t* text, std::size_t count, const char16_t* needle, std::size_t needleCount)
{
    if (needleCount == 0)
        return true;
#if defined(__SSE2__)
    if (needleCount * 2 <= FILTER_MAX_BYTES)
        return containsSse2(text, count, needle, needleCount);
#endif
    // memmem on the bytes, keeping only matches on a unit boundary.
    const char* bytes = reinterpret_cast<const char*>(text);
    const std::size_t total = count * 2;
    for (std::size_t from = 0; from < total;) {
        const void* hit = memmem(bytes + from, total - from, needle, needleCount * 2);
        if (!hit)
            return false;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        if (at % 2 == 0)
            return true;
        from = at + 1;
    }
    return false;
}
