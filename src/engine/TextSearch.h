#pragma once

#include <bit>
#include <cstddef>

// The inner loops of content matching, on 8-bit bytes and on UTF-16 units.

// UTF-16LE file content is searched in place as char16_t units.
static_assert(std::endian::native == std::endian::little, "UTF-16 matching assumes a little-endian host");

// The machine code a search runs. Each level gives the same answers; a level
// above HostSimdLevel() must not be asked for.
enum class SimdLevel { Plain, Sse2, Avx2 };

// The widest level this processor runs: the default below.
SimdLevel HostSimdLevel();

// Units before the first zero unit, at most max.
std::size_t TextLength(const char* text, std::size_t max);
std::size_t TextLength(const char16_t* text, std::size_t max, SimdLevel level = HostSimdLevel());

// Upper-cases a to z in place; every other byte or unit stays.
void FoldAsciiLetters(char* text, std::size_t count, SimdLevel level = HostSimdLevel());
void FoldAsciiLetters(char16_t* text, std::size_t count, SimdLevel level = HostSimdLevel());

// Whether needle occurs in text. An empty needle occurs everywhere.
bool ContainsText(const char* text, std::size_t count, const char* needle, std::size_t needleCount,
                  SimdLevel level = HostSimdLevel());
bool ContainsText(const char16_t* text, std::size_t count, const char16_t* needle, std::size_t needleCount,
                  SimdLevel level = HostSimdLevel());

// Whether needle occurs in text with a to z of the text taken as A to Z;
// needle must hold no a to z (fold it first). Leaves the text as it is, so
// no folding pass is needed. Long needles search a folded copy of the text.
bool ContainsFoldedText(const char* text, std::size_t count, const char* needle, std::size_t needleCount,
                        SimdLevel level = HostSimdLevel());
bool ContainsFoldedText(const char16_t* text, std::size_t count, const char16_t* needle, std::size_t needleCount,
                        SimdLevel level = HostSimdLevel());
