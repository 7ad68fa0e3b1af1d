// Loads arbitrary bytes as a .vrx document. Whatever loads must store and
// load again to the same values.
#include "document/CVaremoDoc.h"
#include "framework/CArchive.h"
#include "framework/CArchiveException.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>

namespace {

// The doubles are compared bit for bit, so a NaN that round-trips counts as equal, which == would
// reject, and -0 differs from +0.
bool sameDate(const COleDateTime& a, const COleDateTime& b)
{
    const double x = a.value();
    const double y = b.value();
    return a.GetStatus() == b.GetStatus() && std::memcmp(&x, &y, sizeof x) == 0;
}

bool sameValues(const CFormValues& a, const CFormValues& b)
{
    return a.m_strFileNames == b.m_strFileNames && a.m_strSuchstrings == b.m_strSuchstrings
        && a.m_strDirectory == b.m_strDirectory && a.m_bCaseSensitive == b.m_bCaseSensitive
        && a.m_bSubdirectories == b.m_bSubdirectories && a.m_bUseDate == b.m_bUseDate
        && sameDate(a.m_dateFrom, b.m_dateFrom) && sameDate(a.m_dateTo, b.m_dateTo)
        && a.m_bUseSize == b.m_bUseSize && a.m_strSizeFrom == b.m_strSizeFrom
        && a.m_nSizeUnitFrom == b.m_nSizeUnitFrom && a.m_strSizeTo == b.m_strSizeTo
        && a.m_nSizeUnitTo == b.m_nSizeUnitTo && a.m_bDuplicates == b.m_bDuplicates
        && a.m_bUnicode == b.m_bUnicode && a.m_bDirectoryNames == b.m_bDirectoryNames;
}

// Runs the document's Serialize over bytes; false when loading failed.
bool load(const QByteArray& bytes, CFormValues& values)
{
    CVaremoDoc doc;
    doc.SetForm(values);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(buffer, CArchive::load);
    // Only CArchiveException counts as a rejected input; any other exception escapes to the fuzzer
    // and is reported as a failure.
    try {
        doc.Serialize(ar);
    } catch (const CArchiveException&) {
        return false;
    }
    // values changes only after a successful load.
    values = doc.Form();
    return true;
}

QByteArray store(const CFormValues& values)
{
    CVaremoDoc doc;
    doc.SetForm(values);
    QBuffer buffer;
    // With no data set, QBuffer writes into its own byte array, which data() returns.
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(buffer, CArchive::store);
    doc.Serialize(ar);
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFormValues values;
    // Bytes that fail to load are acceptable input; only what loads must survive a round trip.
    if (!load(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), values))
        return 0;
    CFormValues again;
    // Abort tells the fuzzer the stored form either failed to load again or came back with
    // different values.
    if (!load(store(values), again) || !sameValues(values, again))
        std::abort();
    return 0;
}
