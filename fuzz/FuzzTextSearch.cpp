// Searches arbitrary bytes for a needle taken from the input, as 8-bit text
// and as UTF-16 units, on every level the processor runs, as it stands and
// with a to z folded. Each level must give the answer of a plain search (in a
// folded copy for the folded search); a fold must touch only a-z.
#include "engine/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The first byte gives the needle's length (up to 80, past the vector
// filter's limit); the needle follows, the rest is the text.
template <typename Unit>
std::basic_string<Unit> folded(std::basic_string<Unit> text)
{
    for (Unit& unit : text) {
        if (unit >= Unit('a') && unit <= Unit('z'))
            unit = static_cast<Unit>(unit - ('a' - 'A'));
    }
    return text;
}

template <typename Unit>
void checkAllLevels(const std::basic_string<Unit>& needle, const std::basic_string<Unit>& text)
{
    const bool expected = std::basic_string_view<Unit>(text).find(needle) != std::basic_string_view<Unit>::npos;
    const std::basic_string<Unit> foldedNeedle = folded(needle);
    const bool expectedFolded = folded(text).find(foldedNeedle) != std::basic_string<Unit>::npos;
    for (int level = 0; level <= static_cast<int>(HostSimdLevel()); ++level) {
        const auto simd = static_cast<SimdLevel>(level);
        if (ContainsText(text.data(), text.size(), needle.data(), needle.size(), simd) != expected
            || ContainsFoldedText(text.data(), text.size(), foldedNeedle.data(), foldedNeedle.size(), simd)
                   != expectedFolded)
            std::abort();
    }
}

template <typename Unit>
std::basic_string<Unit> unitsOf(const std::uint8_t* data, std::size_t bytes)
{
    std::basic_string<Unit> units(bytes / sizeof(Unit), Unit());
    std::memcpy(units.data(), data, units.size() * sizeof(Unit));
    return units;
}

void checkFold(std::string text)
{
    const std::string before = text;
    FoldAsciiLetters(text.data(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lower = before[i] >= 'a' && before[i] <= 'z';
        if (text[i] != (lower ? before[i] - ('a' - 'A') : before[i]))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t needleBytes = std::min<std::size_t>(data[0] % 81, size - 1);
    const std::uint8_t* needle = data + 1;
    const std::uint8_t* text = needle + needleBytes;
    const std::size_t textBytes = size - 1 - needleBytes;
    checkAllLevels(unitsOf<char>(needle, needleBytes), unitsOf<char>(text, textBytes));
    checkAllLevels(unitsOf<char16_t>(needle, needleBytes), unitsOf<char16_t>(text, textBytes));
    checkFold(unitsOf<char>(text, textBytes));
    for (int level = 0; level <= static_cast<int>(HostSimdLevel()); ++level) {
        const std::u16string units = unitsOf<char16_t>(text, textBytes);
        const std::size_t zero = std::u16string_view(units).find(char16_t(0));
        if (TextLength(units.data(), units.size(), static_cast<SimdLevel>(level))
            != (zero == std::u16string_view::npos ? units.size() : zero))
            std::abort();
    }
    return 0;
}
