/*
 * Checks the text routines at each SIMD level the host can run against plain references. These
 * cover substring search in 8- and 16-bit text, search with a pre-folded needle against a search
 * in a folded copy, length up to the first zero unit, and in-place folding of ASCII letters. The
 * helpers build texts of every length below a limit, with the needle at many offsets and partial
 * or case-flipped copies around it. That way vector widths, tails and candidate paths all meet
 * hits and misses, and the first disagreement stops the helper with level, length and offset
 * printed.
 */
#include "engine/TextSearch.h"
#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// Every level this processor runs: plain and SSE2 on any x86-64, AVX2 where
// the processor has it. Each must agree with a plain search.
std::vector<SimdLevel> runnableLevels()
{
    // Plain is listed unconditionally; the others only when HostSimdLevel() reaches them, since
    // the levels compare in order.
    std::vector<SimdLevel> levels = {SimdLevel::Plain};
    if (HostSimdLevel() >= SimdLevel::Sse2)
        levels.push_back(SimdLevel::Sse2);
    if (HostSimdLevel() >= SimdLevel::Avx2)
        levels.push_back(SimdLevel::Avx2);
    return levels;
}

const char* nameOf(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Plain: return "plain";
    case SimdLevel::Sse2: return "SSE2";
    case SimdLevel::Avx2: return "AVX2";
    }
    // Reached only for a value outside the three named levels.
    return "?";
}

// Places the needle at every offset of texts of many lengths, with near
// misses (first and last unit right, middle wrong) around it, so that every
// vector width, tail and candidate path meets a hit and a miss.
template <typename Unit>
void checkAgainstPlainSearch(const std::basic_string<Unit>& needle)
{
    // Index 1 changes only for needles over two units; a shorter near miss equals the needle,
    // which the expected value still handles since it is computed from the finished text.
    std::basic_string<Unit> nearMiss = needle;
    if (nearMiss.size() > 2)
        nearMiss[1] = static_cast<Unit>('#');
    for (std::size_t length = 0; length < 120; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::basic_string<Unit> text(length, static_cast<Unit>('.'));
            // Near-miss copies start every size + 3 units, leaving three dots between them; the
            // needle written afterwards may overwrite part of one.
            for (std::size_t k = 0; k + nearMiss.size() <= length; k += nearMiss.size() + 3)
                text.replace(k, nearMiss.size(), nearMiss);
            if (at + needle.size() <= length)
                text.replace(at, needle.size(), needle);
            // The reference answer comes from std::basic_string_view::find on the final text, so
            // the layout above need not be exact.
            const bool expected = std::basic_string_view<Unit>(text).find(needle) != std::basic_string_view<Unit>::npos;
            for (const SimdLevel level : runnableLevels()) {
                // ASSERT here leaves only this helper; the calling test goes on with its next
                // needle.
                ASSERT_EQ(ContainsText(text.data(), text.size(), needle.data(), needle.size(), level), expected)
                    << nameOf(level) << ": length " << length << " at " << at << " needle size " << needle.size();
            }
        }
    }
}

TEST(TextSearchTest, EightBitSearchAgreesWithPlainSearch)
{
    // Needles of 1, 2, 4, 32 and 71 bytes; the last two are longer than 16- and 32-byte vectors,
    // with the odd unit at the end.
    const std::string needles[] = {"T", "Te", "Test", std::string(31, 'x') + "y", std::string(70, 'a') + "b"};
    for (const std::string& needle : needles) {
        SCOPED_TRACE(needle.size());
        checkAgainstPlainSearch(needle);
    }
}

TEST(TextSearchTest, SixteenBitSearchAgreesWithPlainSearch)
{
    // Needles of 1, 2, 4, 21 and 41 units, one of them with a non-ASCII unit.
    const std::u16string needles[] = {u"T", u"Te", u"T\u00e4st", std::u16string(20, u'x') + u"y",
                                      std::u16string(40, u'a') + u"b"};
    for (const std::u16string& needle : needles) {
        SCOPED_TRACE(needle.size());
        checkAgainstPlainSearch(needle);
    }
}

// The text in mixed case, the needle folded: each level must answer as a
// plain search in a folded copy. Around the letters sit the units that
// differ from them, or from each other, only in the 0x20 bit (@ and `,
// [ and {), which must not meet.
template <typename Unit>
void checkFoldedAgainstFoldedCopy(const std::basic_string<Unit>& needle)
{
    // The reference fold passes each unit as its unsigned value, so bytes above 0x7F reach
    // FoldAsciiUpper as 128 to 255, not as negatives.
    const auto fold = [](std::basic_string<Unit> text) {
        for (Unit& unit : text)
            unit = static_cast<Unit>(FoldAsciiUpper(static_cast<std::make_unsigned_t<Unit>>(unit)));
        return text;
    };
    // Flips bit 0x20 on every second unit from the given offset, which swaps the case of ASCII
    // letters and turns @ into ` and [ into {.
    const auto flipCase = [](std::basic_string<Unit> text, std::size_t from) {
        for (std::size_t k = from; k < text.size(); k += 2)
            text[k] = static_cast<Unit>(text[k] ^ 0x20);
        return text;
    };
    const std::basic_string<Unit> foldedNeedle = fold(needle);
    for (std::size_t length = 0; length < 100; ++length) {
        for (std::size_t at = 0; at <= length; at += 3) {
            std::basic_string<Unit> text(length, static_cast<Unit>('.'));
            // Case-mixed copies start every size + 2 units, with the flip phase taken from k % 3
            // so neighbouring copies differ.
            for (std::size_t k = 0; k + needle.size() <= length; k += needle.size() + 2)
                text.replace(k, needle.size(), flipCase(needle, k % 3));
            if (at + needle.size() <= length)
                text.replace(at, needle.size(), flipCase(needle, at % 2));
            // ContainsFoldedText gets the text as it is and the needle already folded; the
            // reference folds both.
            const bool expected = fold(text).find(foldedNeedle) != std::basic_string<Unit>::npos;
            for (const SimdLevel level : runnableLevels()) {
                ASSERT_EQ(ContainsFoldedText(text.data(), text.size(), foldedNeedle.data(), foldedNeedle.size(), level),
                          expected)
                    << nameOf(level) << ": length " << length << " at " << at << " needle size " << needle.size();
            }
        }
    }
}

TEST(TextSearchTest, FoldedSearchAgreesWithSearchInAFoldedCopy)
{
    // "d@[x" and "`{Z" put units beside the letter ranges next to letters; \xe4 is above ASCII
    // and, like its 0x20 partner, must not fold.
    const std::string needles[] = {"t", "@", "Te", "tEsT", "d@[x", "`{Z", "\xe4" "bc", std::string(31, 'x') + "y",
                                   std::string(70, 'a') + "b"};
    for (const std::string& needle : needles) {
        SCOPED_TRACE(needle.size());
        checkFoldedAgainstFoldedCopy(needle);
    }
    const std::u16string wideNeedles[] = {u"t", u"tEsT", u"@[`{", u"\u00e4\u0161c", u"\u0141a",
                                          std::u16string(20, u'x') + u"y", std::u16string(40, u'a') + u"b"};
    for (const std::u16string& needle : wideNeedles) {
        SCOPED_TRACE(needle.size());
        checkFoldedAgainstFoldedCopy(needle);
    }
}

TEST(TextSearchTest, SixteenBitMatchesOnlyWholeUnits)
{
    // The bytes 54 00 65 00 ("Te") occur one byte off the unit grid.
    const std::u16string text = {u'\u5441', u'\u6500', u'\u4200'};
    // The long needle makes the search run through a long matching prefix before it meets the
    // off-grid "Te" bytes.
    const std::u16string needles[] = {u"Te", std::u16string(40, u'\u4141') + u"Te"};
    for (const std::u16string& needle : needles) {
        const std::u16string shifted = std::u16string(40, u'\u4141') + text;
        for (const SimdLevel level : runnableLevels())
            EXPECT_FALSE(ContainsText(shifted.data(), shifted.size(), needle.data(), needle.size(), level))
                << nameOf(level);
    }
}

TEST(TextSearchTest, TextLengthEndsAtTheFirstZeroUnit)
{
    // TextLength must return the index of the first zero unit, or the given size when there is
    // none.
    for (std::size_t length = 0; length < 80; ++length) {
        for (std::size_t zero = 0; zero <= length; ++zero) {
            std::u16string wide(length, u'\u0100');  // zero low byte, not a zero unit
            std::string narrow(length, 'a');
            if (zero < length) {
                wide[zero] = 0;
                narrow[zero] = 0;
            }
            for (const SimdLevel level : runnableLevels())
                ASSERT_EQ(TextLength(wide.data(), wide.size(), level), zero) << nameOf(level);
            // The 8-bit form is called without a level.
            ASSERT_EQ(TextLength(narrow.data(), narrow.size()), zero);
        }
    }
}

TEST(TextSearchTest, FoldsOnlyAsciiLetters)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyz-";
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-";
    for (const SimdLevel level : runnableLevels()) {
        SCOPED_TRACE(nameOf(level));
        // @ [ ` { border the ASCII letter ranges, and \xe4 and \xc4 lie above ASCII and must stay.
        // The string is 85 bytes in all, so whole vectors and a tail are folded.
        std::string narrow = "azAZ@[`{\xe4\xc4 0123456789" + letters + letters + "abcdefghij";
        FoldAsciiLetters(narrow.data(), narrow.size(), level);
        EXPECT_EQ(narrow, "AZAZ@[`{\xe4\xc4 0123456789" + upper + upper + "ABCDEFGHIJ");

        std::u16string wide = u"az\u00e4\u0161\u0161\uff41 " + std::u16string(70, u'q');
        FoldAsciiLetters(wide.data(), wide.size(), level);
        EXPECT_EQ(wide, u"AZ\u00e4\u0161\u0161\uff41 " + std::u16string(70, u'Q'));
    }
}

// Every byte value and every 16-bit unit, at every lane of a vector and in
// the tail after the last whole vector.
TEST(TextSearchTest, FoldAgreesWithTheCaseRuleOnEveryUnit)
{
    std::string narrow;
    for (int repeat = 0; repeat < 3; ++repeat) {
        // Each repeat shifts every byte value by one position, so each value meets several lanes;
        // c + repeat above 255 wraps back to low values in the char.
        for (int c = 0; c < 256; ++c)
            narrow += static_cast<char>(c + repeat);
    }
    // Three more bytes make 771, not a multiple of a vector width, so a tail is folded too.
    narrow += "abc";
    std::u16string wide;
    for (char32_t c = 0; c < 0x10000; ++c)
        wide += static_cast<char16_t>(c);
    // All 65536 unit values plus three, so the last units fall in a tail.
    wide += u"xyz";
    for (const SimdLevel level : runnableLevels()) {
        SCOPED_TRACE(nameOf(level));
        std::string foldedNarrow = narrow;
        FoldAsciiLetters(foldedNarrow.data(), foldedNarrow.size(), level);
        for (std::size_t i = 0; i < narrow.size(); ++i) {
            const auto unit = static_cast<unsigned char>(narrow[i]);
            // FoldAsciiUpper on each original byte is the reference for every lane.
            ASSERT_EQ(static_cast<unsigned char>(foldedNarrow[i]), FoldAsciiUpper(unit)) << i;
        }
        std::u16string foldedWide = wide;
        FoldAsciiLetters(foldedWide.data(), foldedWide.size(), level);
        for (std::size_t i = 0; i < wide.size(); ++i)
            ASSERT_EQ(foldedWide[i], FoldAsciiUpper(wide[i])) << i;
    }
}

}  // namespace
