#pragma once

#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The UTF-8 text of one document as it is extracted, with at most limit
// bytes: one byte more raises the text-size limit (ExtractError).
class TextCollector
{
public:
    explicit TextCollector(std::size_t limit) : m_limit(limit) {}

    void Append(QStringView text);
    void Append(std::string_view utf8);
    // Ends a paragraph, cell or line: one line break, none at the start and
    // none after another.
    void BreakLine();
    const std::string& Text() const { return m_text; }
    std::string Take() { return std::move(m_text); }

private:
    void reserveFor(std::size_t bytes) const;

    std::size_t m_limit;
    std::string m_text;
};
