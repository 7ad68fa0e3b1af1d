#pragma once

#include <cstddef>

// The inner loops of content matching, on 8-bit bytes and on UTF-16 units.

// Units before the first zero unit, at most max.
std::size_t TextLength(const char* text, std::size_t max);
std::size_t TextLength(const char16_t* text, std::size_t max);

// Upper-cases a to z in place; every other byte or unit stays.
void FoldAsciiLetters(char* text, std::size_t count);
void FoldAsciiLetters(char16_t* text, std::size_t count);

// Whether needle occurs in text. An empty needle occurs everywhere.
bool ContainsText(const char* text, std::size_t count, const char* needle, std::size_t needleCount);
bool ContainsText(const char16_t* text, std::size_t count, const char16_t* needle, std::size_t needleCount);
