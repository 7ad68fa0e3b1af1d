// Feeds arbitrary bytes to the document helper's container reading: zip
// (OpenDocument, Office Open XML, EPUB), gzip, nested too, and the directory
// of a compound file, under small limits. It may only end in text within
// the text limit or a typed failure. PDFs are left to poppler's own fuzzing.
#include "extract/DocumentText.h"
#include "extract/ExtractError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

ExtractLimits smallLimits()
{
    ExtractLimits limits;
    limits.textBytes = 1 << 20;
    limits.members = 1000;
    limits.inflatedBytes = 8 << 20;
    limits.ratioFreeBytes = 1 << 20;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ExtractLimits limits = smallLimits();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (SniffContainerFormat(bytes) == ContainerFormat::Pdf)
        return 0;
    try {
        if (ExtractDocumentText(bytes, limits).size() > limits.textBytes)
            std::abort();
    } catch (const ExtractError& error) {
        if (error.failure() == DocumentFailure::None || error.failure() == DocumentFailure::HelperCrashed
            || error.failure() == DocumentFailure::HelperMissing)
            std::abort();
    }
    return 0;
}
