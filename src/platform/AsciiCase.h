#pragma once

#include <QChar>

#include <concepts>

// The one case rule of names and contents: only a-z and A-Z fold, as towupper
// and towlower do in the classic locale; umlauts and every other unit stay.
// Branch-free on unsigned units, so loops over whole buffers vectorise.

template <std::unsigned_integral Unit>
constexpr Unit FoldAsciiUpper(Unit c)
{
    return static_cast<Unit>(c - Unit('a')) < 26 ? static_cast<Unit>(c - ('a' - 'A')) : c;
}

template <std::unsigned_integral Unit>
constexpr Unit FoldAsciiLower(Unit c)
{
    return static_cast<Unit>(c - Unit('A')) < 26 ? static_cast<Unit>(c + ('a' - 'A')) : c;
}

inline char16_t FoldAsciiUpper(QChar c)
{
    return FoldAsciiUpper(c.unicode());
}
