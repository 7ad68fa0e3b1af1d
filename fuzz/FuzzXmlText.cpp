// Feeds arbitrary bytes as an XML part of each dialect to the text
// extraction of the document helper. It may only end in Damaged or the text
// limit, never crash, hang or hand back more text than the limit.
#include "extract/ExtractError.h"
#include "extract/TextCollector.h"
#include "extract/XmlText.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t TEXT_LIMIT = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the dialect, the rest is the part.
    const auto dialect = static_cast<XmlDialect>(data[0] % (static_cast<int>(XmlDialect::Xhtml) + 1));
    TextCollector text(TEXT_LIMIT);
    try {
        ExtractXmlText(QByteArrayView(data + 1, static_cast<qsizetype>(size - 1)), dialect, text);
    } catch (const ExtractError& error) {
        const bool expected = error.failure() == DocumentFailure::Damaged
                              || (error.failure() == DocumentFailure::LimitReached
                                  && error.detail() == static_cast<std::uint32_t>(ExtractLimit::TextSize));
        if (!expected)
            std::abort();
    }
    if (text.Text().size() > TEXT_LIMIT)
        std::abort();
    return 0;
}
