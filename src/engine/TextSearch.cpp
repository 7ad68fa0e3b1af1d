#include "engine/TextSearch.h"

#include "platform/AsciiCase.h"

#include <cstring>
#include <string>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

template <typename Unit>
void foldLetters(Unit* text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        text[i] = FoldAsciiUpper(text[i]);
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

// Text units compare with needle units as they are or, Folded, with a to z
// of the text taken as A to Z (the needle then holds no a to z).
template <bool Folded, typename Unit>
bool sameUnit(Unit textUnit, Unit needleUnit)
{
    using Unsigned = std::make_unsigned_t<Unit>;
    if constexpr (Folded)
        return FoldAsciiUpper(static_cast<Unsigned>(textUnit)) == static_cast<Unsigned>(needleUnit);
    return textUnit == needleUnit;
}

// The rest of a candidate whose first and last units match. The second unit
// first: in the scalar search most candidates fail there, and a call to
// memcmp costs more.
template <bool Folded, typename Unit>
bool matchesBetween(const Unit* at, const Unit* needle, std::size_t lastOffset)
{
    if constexpr (Folded) {
        for (std::size_t k = 1; k < lastOffset; ++k) {
            if (!sameUnit<true>(at[k], needle[k]))
                return false;
        }
        return true;
    }
    return lastOffset < 2 || (at[1] == needle[1] && equalUnits(at + 2, needle + 2, lastOffset - 2));
}

template <bool Folded, typename Unit>
bool containsScalar(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount)
{
    const std::size_t lastOffset = needleCount - 1;
    for (std::size_t i = 0; i + needleCount <= count; ++i) {
        if (sameUnit<Folded>(text[i], needle[0]) && sameUnit<Folded>(text[i + lastOffset], needle[lastOffset])
            && matchesBetween<Folded>(text + i, needle, lastOffset))
            return true;
    }
    return false;
}

// The bit a vector compare ignores: 0x20 of a needle letter when folded, so
// that A and a both meet A; other units compare whole.
template <bool Folded, typename Unit>
Unit caseBitOf(Unit needleUnit)
{
    return Folded && needleUnit >= Unit('A') && needleUnit <= Unit('Z') ? Unit(0x20) : Unit(0);
}

std::size_t firstZeroScalar(const char16_t* text, std::size_t max)
{
    for (std::size_t i = 0; i < max; ++i) {
        if (text[i] == 0)
            return i;
    }
    return max;
}

// Needles longer than this go to memmem: its two-way search stays linear
// where a run of candidate hits would make the filter below quadratic.
constexpr std::size_t FILTER_MAX_BYTES = 64;

#if defined(__x86_64__)
// The filter of Mula's SIMD substring search: compare a whole vector of
// candidate positions at once on the needle's first, second and last unit,
// and check the rest only where all three match. For the short needles a user types it runs
// at two (16 bytes) to four (32 bytes) times the speed of glibc's memmem.
template <bool Folded, typename Unit>
bool containsSse2(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount)
{
    constexpr std::size_t lanes = 16 / sizeof(Unit);
    constexpr unsigned laneBits = sizeof(Unit) == 1 ? 0xffffu : 0x5555u;  // one mask bit per lane
    const std::size_t lastOffset = needleCount - 1;
    constexpr bool wide = sizeof(Unit) == 2;
    const auto splat = [](Unit unit) {
        return wide ? _mm_set1_epi16(static_cast<short>(unit)) : _mm_set1_epi8(static_cast<char>(unit));
    };
    const auto equal = [](__m128i a, __m128i b) { return wide ? _mm_cmpeq_epi16(a, b) : _mm_cmpeq_epi8(a, b); };
    // The second unit too (the first again for one unit): in folded text
    // first and last alone let through too many candidates ("THAT" for TEST).
    const std::size_t second = lastOffset > 0 ? 1 : 0;
    const Unit firstBit = caseBitOf<Folded>(needle[0]);
    const Unit secondBit = caseBitOf<Folded>(needle[second]);
    const Unit lastBit = caseBitOf<Folded>(needle[lastOffset]);
    const __m128i first = splat(static_cast<Unit>(needle[0] | firstBit));
    const __m128i next = splat(static_cast<Unit>(needle[second] | secondBit));
    const __m128i last = splat(static_cast<Unit>(needle[lastOffset] | lastBit));
    const __m128i firstCase = splat(firstBit);
    const __m128i secondCase = splat(secondBit);
    const __m128i lastCase = splat(lastBit);
    std::size_t i = 0;
    for (; i + lastOffset + lanes <= count; i += lanes) {
        __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i neck = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + second));
        __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + lastOffset));
        if constexpr (Folded) {
            head = _mm_or_si128(head, firstCase);
            neck = _mm_or_si128(neck, secondCase);
            tail = _mm_or_si128(tail, lastCase);
        }
        const __m128i both = _mm_and_si128(_mm_and_si128(equal(head, first), equal(neck, next)), equal(tail, last));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both)) & laneBits; mask; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask)) / sizeof(Unit);
            if (matchesBetween<Folded>(text + at, needle, lastOffset))
                return true;
        }
    }
    return containsScalar<Folded>(text + i, count - i, needle, needleCount);
}

// The same filter on 32 bytes, where the processor has AVX2. The attribute
// (not a pragma) lets gcc and clang both compile it into a plain build.
#define VAREMO_AVX2 __attribute__((target("avx2")))

// Functions rather than lambdas: a lambda's conversion to a function pointer
// would lack the target attribute (and gcc warns of the vector ABI).
template <typename Unit>
VAREMO_AVX2 __m256i splatAvx2(Unit unit)
{
    if constexpr (sizeof(Unit) == 2)
        return _mm256_set1_epi16(static_cast<short>(unit));
    return _mm256_set1_epi8(static_cast<char>(unit));
}

template <typename Unit>
VAREMO_AVX2 __m256i equalAvx2(__m256i a, __m256i b)
{
    if constexpr (sizeof(Unit) == 2)
        return _mm256_cmpeq_epi16(a, b);
    return _mm256_cmpeq_epi8(a, b);
}

template <bool Folded, typename Unit>
VAREMO_AVX2 bool containsAvx2(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount)
{
    constexpr std::size_t lanes = 32 / sizeof(Unit);
    constexpr unsigned laneBits = sizeof(Unit) == 1 ? 0xffffffffu : 0x55555555u;
    const std::size_t lastOffset = needleCount - 1;
    // The second unit too (the first again for one unit): in folded text
    // first and last alone let through too many candidates ("THAT" for TEST).
    const std::size_t second = lastOffset > 0 ? 1 : 0;
    const Unit firstBit = caseBitOf<Folded>(needle[0]);
    const Unit secondBit = caseBitOf<Folded>(needle[second]);
    const Unit lastBit = caseBitOf<Folded>(needle[lastOffset]);
    const __m256i first = splatAvx2<Unit>(static_cast<Unit>(needle[0] | firstBit));
    const __m256i next = splatAvx2<Unit>(static_cast<Unit>(needle[second] | secondBit));
    const __m256i last = splatAvx2<Unit>(static_cast<Unit>(needle[lastOffset] | lastBit));
    const __m256i firstCase = splatAvx2<Unit>(firstBit);
    const __m256i secondCase = splatAvx2<Unit>(secondBit);
    const __m256i lastCase = splatAvx2<Unit>(lastBit);
    std::size_t i = 0;
    for (; i + lastOffset + lanes <= count; i += lanes) {
        __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        __m256i neck = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + second));
        __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + lastOffset));
        if constexpr (Folded) {
            head = _mm256_or_si256(head, firstCase);
            neck = _mm256_or_si256(neck, secondCase);
            tail = _mm256_or_si256(tail, lastCase);
        }
        const __m256i headAndNeck = _mm256_and_si256(equalAvx2<Unit>(head, first), equalAvx2<Unit>(neck, next));
        const __m256i both = _mm256_and_si256(headAndNeck, equalAvx2<Unit>(tail, last));
        for (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(both)) & laneBits; mask; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask)) / sizeof(Unit);
            if (matchesBetween<Folded>(text + at, needle, lastOffset))
                return true;
        }
    }
    return containsSse2<Folded>(text + i, count - i, needle, needleCount);
}

// a to z to A to Z, 32 bytes per step: a unit is a lower-case letter when
// unit - 'a' (wrapping) is at most 25; those lose the 0x20 bit.
template <typename Unit>
VAREMO_AVX2 void foldAvx2(Unit* text, std::size_t count)
{
    constexpr std::size_t lanes = 32 / sizeof(Unit);
    constexpr bool wide = sizeof(Unit) == 2;
    const __m256i a = wide ? _mm256_set1_epi16('a') : _mm256_set1_epi8('a');
    const __m256i last = wide ? _mm256_set1_epi16(25) : _mm256_set1_epi8(25);
    const __m256i caseBit = wide ? _mm256_set1_epi16(0x20) : _mm256_set1_epi8(0x20);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        auto* at = reinterpret_cast<__m256i*>(text + i);
        const __m256i units = _mm256_loadu_si256(at);
        const __m256i offset = wide ? _mm256_sub_epi16(units, a) : _mm256_sub_epi8(units, a);
        const __m256i lower = wide ? _mm256_cmpeq_epi16(_mm256_min_epu16(offset, last), offset)
                                   : _mm256_cmpeq_epi8(_mm256_min_epu8(offset, last), offset);
        _mm256_storeu_si256(at, _mm256_xor_si256(units, _mm256_and_si256(lower, caseBit)));
    }
    foldLetters(text + i, count - i);
}

VAREMO_AVX2 std::size_t firstZeroAvx2(const char16_t* text, std::size_t max)
{
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 16 <= max; i += 16) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(units, zero)));
        if (mask)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    return i + firstZeroScalar(text + i, max - i);
}
#undef VAREMO_AVX2

std::size_t firstZeroSse2(const char16_t* text, std::size_t max)
{
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 8 <= max; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)));
        if (mask)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
    return i + firstZeroScalar(text + i, max - i);
}

const SimdLevel hostLevel = (__builtin_cpu_init(), __builtin_cpu_supports("avx2")) ? SimdLevel::Avx2 : SimdLevel::Sse2;

template <bool Folded, typename Unit>
bool containsFiltered(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount,
                      SimdLevel level)
{
    switch (level) {
    case SimdLevel::Avx2: return containsAvx2<Folded>(text, count, needle, needleCount);
    case SimdLevel::Sse2: return containsSse2<Folded>(text, count, needle, needleCount);
    case SimdLevel::Plain: break;
    }
    return containsScalar<Folded>(text, count, needle, needleCount);
}

std::size_t firstZeroUnit(const char16_t* text, std::size_t max, SimdLevel level)
{
    switch (level) {
    case SimdLevel::Avx2: return firstZeroAvx2(text, max);
    case SimdLevel::Sse2: return firstZeroSse2(text, max);
    case SimdLevel::Plain: break;
    }
    return firstZeroScalar(text, max);
}

template <typename Unit>
void foldAtLevel(Unit* text, std::size_t count, SimdLevel level)
{
    switch (level) {
    case SimdLevel::Avx2: foldAvx2(text, count); return;
    case SimdLevel::Sse2: foldLettersInBlocks(text, count); return;
    case SimdLevel::Plain: break;
    }
    foldLetters(text, count);
}
#else
const SimdLevel hostLevel = SimdLevel::Plain;

template <bool Folded, typename Unit>
bool containsFiltered(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount, SimdLevel)
{
    return containsScalar<Folded>(text, count, needle, needleCount);
}

std::size_t firstZeroUnit(const char16_t* text, std::size_t max, SimdLevel)
{
    return firstZeroScalar(text, max);
}

template <typename Unit>
void foldAtLevel(Unit* text, std::size_t count, SimdLevel)
{
    foldLettersInBlocks(text, count);
}
#endif

}  // namespace

SimdLevel HostSimdLevel()
{
    return hostLevel;
}

std::size_t TextLength(const char* text, std::size_t max)
{
    const void* zero = std::memchr(text, 0, max);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : max;
}

std::size_t TextLength(const char16_t* text, std::size_t max, SimdLevel level)
{
    return firstZeroUnit(text, max, level);
}

void FoldAsciiLetters(char* text, std::size_t count, SimdLevel level)
{
    foldAtLevel(reinterpret_cast<unsigned char*>(text), count, level);
}

void FoldAsciiLetters(char16_t* text, std::size_t count, SimdLevel level)
{
    foldAtLevel(text, count, level);
}

bool ContainsText(const char* text, std::size_t count, const char* needle, std::size_t needleCount, SimdLevel level)
{
    if (needleCount == 0)
        return true;
    if (needleCount == 1)
        return std::memchr(text, needle[0], count) != nullptr;
    if (needleCount <= FILTER_MAX_BYTES)
        return containsFiltered<false>(text, count, needle, needleCount, level);
    return memmem(text, count, needle, needleCount) != nullptr;
}

bool ContainsText(const char16_t* text, std::size_t count, const char16_t* needle, std::size_t needleCount,
                  SimdLevel level)
{
    if (needleCount == 0)
        return true;
    if (needleCount * 2 <= FILTER_MAX_BYTES)
        return containsFiltered<false>(text, count, needle, needleCount, level);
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

namespace {

// Long needles: memmem on a folded copy stays linear (see ContainsText).
template <typename Unit>
bool containsInFoldedCopy(const Unit* text, std::size_t count, const Unit* needle, std::size_t needleCount,
                          SimdLevel level)
{
    std::basic_string<Unit> copy(text, count);
    FoldAsciiLetters(copy.data(), copy.size(), level);
    return ContainsText(copy.data(), copy.size(), needle, needleCount, level);
}

}  // namespace

bool ContainsFoldedText(const char* text, std::size_t count, const char* needle, std::size_t needleCount,
                        SimdLevel level)
{
    if (needleCount == 0)
        return true;
    if (needleCount <= FILTER_MAX_BYTES)
        return containsFiltered<true>(text, count, needle, needleCount, level);
    return containsInFoldedCopy(text, count, needle, needleCount, level);
}

bool ContainsFoldedText(const char16_t* text, std::size_t count, const char16_t* needle, std::size_t needleCount,
                        SimdLevel level)
{
    if (needleCount == 0)
        return true;
    if (needleCount * 2 <= FILTER_MAX_BYTES)
        return containsFiltered<true>(text, count, needle, needleCount, level);
    return containsInFoldedCopy(text, count, needle, needleCount, level);
}
