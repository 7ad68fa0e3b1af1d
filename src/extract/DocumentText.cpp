/*
 * Turns a document file or byte buffer into its plain text. ExtractDocumentText builds one
 * DocumentExtraction, whose TextCollector and InflateBudget are shared by every container it
 * opens. Extract sniffs the head and sends PDF to ExtractPdfText, zip to extractZip, and gzip to
 * extractGzip, which may call Extract again on the unpacked bytes. For a zip, a first
 * ReadZipMembers pass over a few metadata members tells OpenDocument, EPUB and Office Open XML
 * apart. extractParts then reads the content parts in a further pass and feeds each to
 * ExtractXmlText. Every failure is thrown as ExtractError.
 */
#include "extract/DocumentText.h"

#include "extract/CompoundFile.h"
#include "extract/ContainerReader.h"
#include "extract/EpubPackage.h"
#include "extract/ExtractError.h"
#include "extract/PdfText.h"
#include "extract/TextCollector.h"
#include "extract/XmlText.h"

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t READ_BLOCK = 64 * 1024;

const std::string MIMETYPE = "mimetype";
const std::string EPUB_CONTAINER = "META-INF/container.xml";
const std::string EPUB_ENCRYPTION = "META-INF/encryption.xml";
const std::string ODF_MANIFEST = "META-INF/manifest.xml";

using Parts = std::vector<std::pair<std::string, XmlDialect>>;

// When prefix is longer than text, substr gives the shorter text, which compares unequal.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because substr with a start past the end would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// slide2.xml before slide10.xml: by the number before the extension.
bool isBeforeByNumber(const std::string& left, const std::string& right)
{
    const auto split = [](const std::string& name) {
        // A name without an extension takes its digits from the end of the whole name.
        std::size_t end = name.rfind('.');
        end = end == std::string::npos ? name.size() : end;
        std::size_t start = end;
        while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
            --start;
        const std::string digits = name.substr(start, end - start);
        // The key is (prefix, digit count, digits, name). slide2 and slide10 tie on "slide", and 1
        // digit sorts before 2; equal digit counts compare the digits as text. The full name comes
        // last so distinct names never compare equal, and unique below removes only exact repeats.
        return std::make_tuple(name.substr(0, start), digits.size(), digits, name);
    };
    return split(left) < split(right);
}

// Members in folder whose name starts with stem and ends in .xml, in
// number order.
std::vector<std::string> numberedParts(const std::vector<std::string>& names, std::string_view stem)
{
    std::vector<std::string> found;
    for (const std::string& name : names) {
        // The '/' test keeps to the folder itself: "word/header1.xml" passes, while
        // "word/headers/a.xml" does not.
        if (startsWith(name, stem) && endsWith(name, ".xml") && name.find('/', stem.size()) == std::string::npos)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(), isBeforeByNumber);
    // A zip can list a name twice; after sorting, repeats sit side by side.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void appendParts(Parts& parts, const std::vector<std::string>& names, XmlDialect dialect)
{
    for (const std::string& name : names)
        parts.emplace_back(name, dialect);
}

bool hasName(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string trimmed(const std::string& text)
{
    // Empty or all-whitespace text gives an empty string, so a blank mimetype reads as missing. "
    // application/epub+zip\n" becomes "application/epub+zip".
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

std::uint64_t sizeOf(int fd)
{
    struct stat info {};
    // The size feeds the ratio check of the budget.
    if (::fstat(fd, &info) != 0)
        throw ExtractError(DocumentFailure::Unreadable, static_cast<std::uint32_t>(errno));
    return static_cast<std::uint64_t>(info.st_size);
}

std::string headOf(int fd)
{
    std::string head(CONTAINER_HEAD_BYTES, '\0');
    ssize_t got = 0;
    do {
        got = ::pread(fd, head.data(), head.size(), 0);
    } while (got < 0 && errno == EINTR);
    // A file shorter than CONTAINER_HEAD_BYTES simply gives a shorter head.
    if (got < 0)
        throw ExtractError(DocumentFailure::Unreadable, static_cast<std::uint32_t>(errno));
    head.resize(static_cast<std::size_t>(got));
    return head;
}

// One document's extraction: its text so far and what its containers have
// unpacked.
class DocumentExtraction
{
public:
    // m_text is capped at limits.textBytes, and m_budget measures ratios against the size of the
    // outermost file.
    DocumentExtraction(const ExtractLimits& limits, std::uint64_t fileBytes)
        : m_limits(limits), m_text(limits.textBytes), m_budget(limits, fileBytes)
    {
    }

    // depth: the containers around input.
    void Extract(const ContainerInput& input, std::string_view head, int depth);
    std::string TakeText() { return m_text.Take(); }

private:
    void enter(int& depth) const;
    void extractGzip(const ContainerInput& input, int depth);
    void extractZip(const ContainerInput& input);
    void extractOpenDocument(const ContainerInput& input, const ZipMembers& first);
    void extractOfficeOpenXml(const ContainerInput& input, const std::vector<std::string>& names);
    void extractEpub(const ContainerInput& input, const ZipMembers& first);
    // The parts in order; a missing first part is Damaged, later ones may
    // be missing. Each part's text ends its line.
    void extractParts(const ContainerInput& input, const Parts& parts, const std::string& encryption = {});

    const ExtractLimits& m_limits;
    TextCollector m_text;
    InflateBudget m_budget;
};

void DocumentExtraction::Extract(const ContainerInput& input, std::string_view head, int depth)
{
    switch (SniffContainerFormat(head)) {
    case ContainerFormat::Pdf:
        // PDF is not counted as a container, so it adds no depth.
        if (input.fd >= 0)
            ExtractPdfText(input.fd, m_text);
        else
            ExtractPdfText(input.bytes, m_text);
        return;
    case ContainerFormat::Zip:
        // depth is a copy, so enter raises the count only for what this container holds.
        enter(depth);
        extractZip(input);
        return;
    case ContainerFormat::Gzip:
        enter(depth);
        extractGzip(input, depth);
        return;
    case ContainerFormat::Compound:
        // Other compound files (.doc, .xls) are searched as their bytes.
        if (HoldsEncryptedPackage(input))
            throw ExtractError(DocumentFailure::Encrypted);
        break;
    case ContainerFormat::Unknown: break;
    }
    throw ExtractError(DocumentFailure::NotDocument);
}

void DocumentExtraction::enter(int& depth) const
{
    // With limits.depth 2, a zip in a gzip reaches 2 and passes, while a zip in a gzip of a gzip
    // reaches 3 and throws Nesting.
    if (++depth > m_limits.depth)
        throw ExtractError::limit(ExtractLimit::Nesting);
}

void DocumentExtraction::extractGzip(const ContainerInput& input, int depth)
{
    GzipReader reader(input, m_budget);
    // The caller's enter counted the first layer; each further layer that libarchive unpacked in
    // the same pass adds one more.
    for (int layer = 1; layer < reader.Layers(); ++layer)
        enter(depth);
    std::string inner;
    char block[READ_BLOCK];
    std::size_t got = 0;
    // Reads until at least CONTAINER_HEAD_BYTES or the end, so inner can exceed the head size by
    // up to one block.
    while (inner.size() < CONTAINER_HEAD_BYTES && (got = reader.Read(block, sizeof block)) > 0)
        inner.append(block, got);
    // Sniffs the unpacked content, not the gzip bytes.
    const ContainerFormat format = SniffContainerFormat(inner);
    if (format == ContainerFormat::Unknown || format == ContainerFormat::Compound) {
        // Plain text (or an old binary Office file): its bytes are the
        // text, searched as the file itself would be; streamed, so the text
        // limit ends a big one early.
        m_text.Append(inner);
        while ((got = reader.Read(block, sizeof block)) > 0)
            m_text.Append(std::string_view(block, got));
        return;
    }
    // Any other inner container is unpacked whole into memory, because Extract reads it as bytes.
    while ((got = reader.Read(block, sizeof block)) > 0)
        inner.append(block, got);
    // inner stays alive for the whole nested Extract, which reads it through the view.
    Extract(ContainerInput{-1, inner}, inner, depth);
}

void DocumentExtraction::extractZip(const ContainerInput& input)
{
    // This first pass inflates only these four metadata members; all other members are only named.
    const ZipMembers first = ReadZipMembers(input, m_limits, m_budget, [](const std::string& name) {
        return name == MIMETYPE || name == EPUB_CONTAINER || name == EPUB_ENCRYPTION || name == ODF_MANIFEST;
    });
    const auto mimetype = first.read.find(MIMETYPE);
    const std::string type = mimetype == first.read.end() ? std::string() : trimmed(mimetype->second);
    // Some producers leave out the mimetype member; the manifest and the
    // content part still say what the package is.
    const bool isOpenDocument = startsWith(type, "application/vnd.oasis.opendocument.")
                                || (type.empty() && first.read.count(ODF_MANIFEST) && hasName(first.names, "content.xml"));
    if (isOpenDocument)
        extractOpenDocument(input, first);
    else if (type == "application/epub+zip" || first.read.count(EPUB_CONTAINER))
        extractEpub(input, first);
    else if (hasName(first.names, "[Content_Types].xml"))
        extractOfficeOpenXml(input, first.names);
    else
        throw ExtractError(DocumentFailure::NotDocument);
}

void DocumentExtraction::extractOpenDocument(const ContainerInput& input, const ZipMembers& first)
{
    // A password-protected document keeps its parts encrypted; the manifest
    // says how.
    const auto manifest = first.read.find(ODF_MANIFEST);
    // A plain substring search over the manifest bytes.
    if (manifest != first.read.end() && manifest->second.find("encryption-data") != std::string::npos)
        throw ExtractError(DocumentFailure::Encrypted);
    // styles.xml holds the headers and footers.
    extractParts(input, {{"content.xml", XmlDialect::OpenDocument}, {"styles.xml", XmlDialect::OpenDocument}});
}

void DocumentExtraction::extractOfficeOpenXml(const ContainerInput& input, const std::vector<std::string>& names)
{
    Parts parts;
    // The main part decides the kind, tried in this order. Footnotes and endnotes are listed in
    // every case, and extractParts skips them when absent.
    if (hasName(names, "word/document.xml")) {
        parts.emplace_back("word/document.xml", XmlDialect::WordProcessing);
        appendParts(parts, numberedParts(names, "word/header"), XmlDialect::WordProcessing);
        appendParts(parts, numberedParts(names, "word/footer"), XmlDialect::WordProcessing);
        parts.emplace_back("word/footnotes.xml", XmlDialect::WordProcessing);
        parts.emplace_back("word/endnotes.xml", XmlDialect::WordProcessing);
    } else if (hasName(names, "xl/workbook.xml")) {
        parts.emplace_back("xl/workbook.xml", XmlDialect::Worksheet);
        // Shared strings are taken before the sheets, in the order parts lists them.
        parts.emplace_back("xl/sharedStrings.xml", XmlDialect::SharedStrings);
        appendParts(parts, numberedParts(names, "xl/worksheets/sheet"), XmlDialect::Worksheet);
    } else if (hasName(names, "ppt/presentation.xml")) {
        parts.emplace_back("ppt/presentation.xml", XmlDialect::Slide);
        appendParts(parts, numberedParts(names, "ppt/slides/slide"), XmlDialect::Slide);
    } else {
        throw ExtractError(DocumentFailure::NotDocument);
    }
    extractParts(input, parts);
}

void DocumentExtraction::extractEpub(const ContainerInput& input, const ZipMembers& first)
{
    const auto container = first.read.find(EPUB_CONTAINER);
    // An empty package path, whether container.xml is missing or EpubPackagePath finds no path in
    // it, is treated as Damaged.
    const std::string package = container == first.read.end() ? std::string() : EpubPackagePath(container->second);
    if (package.empty())
        throw ExtractError(DocumentFailure::Damaged);
    // A second pass reads only the package document to get its spine; extractParts reads it once
    // more together with the chapters.
    const ZipMembers opf =
        ReadZipMembers(input, m_limits, m_budget, [&package](const std::string& name) { return name == package; });
    if (!opf.read.count(package))
        throw ExtractError(DocumentFailure::Damaged);
    Parts parts{{package, XmlDialect::Xhtml}};
    for (const std::string& chapter : EpubSpinePaths(opf.read.at(package), package))
        parts.emplace_back(chapter, XmlDialect::Xhtml);
    const auto encryption = first.read.find(EPUB_ENCRYPTION);
    extractParts(input, parts, encryption == first.read.end() ? std::string() : encryption->second);
}

void DocumentExtraction::extractParts(const ContainerInput& input, const Parts& parts, const std::string& encryption)
{
    // The set only serves the wanted test and drops repeated names; parts keeps its order.
    std::set<std::string> wanted;
    for (const auto& part : parts)
        wanted.insert(part.first);
    const ZipMembers members = ReadZipMembers(input, m_limits, m_budget,
                                              [&wanted](const std::string& name) { return wanted.count(name) > 0; });
    // Every caller puts its required part first, so parts is never empty here.
    if (!members.read.count(parts.front().first))
        throw ExtractError(DocumentFailure::Damaged);
    // The first part only proves the kind (a workbook, a presentation, the
    // package of an EPUB) unless it holds the text itself.
    for (const auto& [name, dialect] : parts) {
        const auto member = members.read.find(name);
        if (member == members.read.end())
            continue;
        // DRM lists the chapters it encrypts; font obfuscation lists fonts.
        if (!encryption.empty() && encryption.find(name.substr(name.rfind('/') + 1)) != std::string::npos)
            throw ExtractError(DocumentFailure::Encrypted);
        // members stays alive until this function returns, so the view over each member's text is
        // valid during the call.
        ExtractXmlText(QByteArrayView(member->second.data(), static_cast<qsizetype>(member->second.size())),
                       dialect, m_text);
        // The line break after each part keeps its last word from running into the next part's
        // first.
        m_text.BreakLine();
    }
}

}  // namespace

std::string ExtractDocumentText(int fd, const ExtractLimits& limits)
{
    // sizeOf runs when the extraction is built, before headOf runs; either one throws Unreadable
    // with errno.
    DocumentExtraction extraction(limits, sizeOf(fd));
    extraction.Extract(ContainerInput{fd, {}}, headOf(fd), 0);
    return extraction.TakeText();
}

std::string ExtractDocumentText(std::string_view bytes, const ExtractLimits& limits)
{
    DocumentExtraction extraction(limits, bytes.size());
    // The buffer serves both as the input and as the head to sniff.
    extraction.Extract(ContainerInput{-1, bytes}, bytes, 0);
    return extraction.TakeText();
}
