/*
 * Accumulates extracted text in one string and checks every append against the byte limit before
 * it happens.
 */
#include "extract/TextCollector.h"

#include "extract/ExtractError.h"

#include <QByteArray>

void TextCollector::reserveFor(std::size_t bytes) const
{
    // Written as a subtraction so it cannot overflow. With a limit of 10 and 8 bytes held,
    // appending 3 throws and nothing is added.
    if (bytes > m_limit - m_text.size())
        throw ExtractError::limit(ExtractLimit::TextSize);
}

void TextCollector::Append(QStringView text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    Append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void TextCollector::Append(std::string_view utf8)
{
    reserveFor(utf8.size());
    m_text.append(utf8);
}

void TextCollector::BreakLine()
{
    if (m_text.empty() || m_text.back() == '\n')
        return;
    reserveFor(1);
    m_text.push_back('\n');
}
