/*
 * Extracts PDF text through poppler's C++ API, from a descriptor or from bytes in memory. Both
 * entry points silence poppler's diagnostics and load a document. They then hand it to
 * collectPages, which checks it and appends each page's text followed by a line break to the
 * TextCollector.
 */
#include "extract/PdfText.h"

#include "extract/ExtractError.h"
#include "extract/TextCollector.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <string>

namespace {

void ignoreDiagnostic(const std::string&, void*)
{
}

void collectPages(std::unique_ptr<poppler::document> document, TextCollector& text)
{
    // Poppler gives a null document when it cannot open the data.
    if (!document)
        throw ExtractError(DocumentFailure::Damaged);
    if (document->is_locked())
        throw ExtractError(DocumentFailure::Encrypted);
    const int pages = document->pages();
    for (int index = 0; index < pages; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // A page poppler cannot create is skipped, and the other pages still count.
        if (!page)
            continue;
        // Reading order, as a reader would follow the columns.
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        text.Append(std::string_view(utf8.data(), utf8.size()));
        // BreakLine adds nothing when the page text already ends in a line break or nothing has
        // been collected yet.
        text.BreakLine();
    }
}

}  // namespace

void ExtractPdfText(int fd, TextCollector& text)
{
    // Poppler reads the file on demand by a path; this one names the
    // descriptor's own file, whatever has become of its name since.
    QuietPdfDiagnostics();
    // For descriptor 7 this is "/proc/self/fd/7".
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    collectPages(std::unique_ptr<poppler::document>(poppler::document::load_from_file(path)), text);
}

void ExtractPdfText(std::string_view bytes, TextCollector& text)
{
    // Poppler takes the size as an int, so larger data is reported as the inflated-size limit.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw ExtractError::limit(ExtractLimit::InflatedSize);
    QuietPdfDiagnostics();
    collectPages(std::unique_ptr<poppler::document>(
                     poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size()))),
                 text);
}

void QuietPdfDiagnostics()
{
    poppler::set_debug_error_function(ignoreDiagnostic, nullptr);
}
