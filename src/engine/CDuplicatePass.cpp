#include "engine/CDuplicatePass.h"

#include "engine/CRunFeedback.h"
#include "engine/ProgressThrottle.h"
#include "framework/CDocument.h"
#include "framework/StringTable.h"
#include "model/CHint.h"
#include "model/CSearchErgebnisArray.h"
#include "model/HintCodes.h"

#include <QFile>

#include <cstring>
#include <sys/stat.h>
#include <unordered_map>

namespace {

struct SizeAndDigest
{
    std::uint64_t size;
    CDuplicatePass::Digest digest;
    bool operator==(const SizeAndDigest& other) const { return size == other.size && digest == other.digest; }
};

struct SizeAndDigestHash
{
    std::size_t operator()(const SizeAndDigest& key) const
    {
        std::uint64_t head = 0;
        std::memcpy(&head, key.digest.data(), sizeof head);
        return std::hash<std::uint64_t>()(head ^ (key.size * 0x9E3779B97F4A7C15ull));
    }
};

QByteArray nativePathOf(const CSearchErgebnis& record)
{
    return record.m_nativePath.isEmpty() ? QFile::encodeName(record.m_strPath) : record.m_nativePath;
}

// Keeps the flags in step with the records when the empty slots go.
std::vector<bool> closeGaps(CSearchErgebnisArray& results, const std::vector<bool>& flags)
{
    std::vector<bool> kept;
    kept.reserve(flags.size());
    for (int i = 0; i < results.GetCount(); ++i) {
        if (results.GetAt(i))
            kept.push_back(flags[static_cast<std::size_t>(i)]);
    }
    results.RemoveEmptySlots();
    return kept;
}

}  // namespace

CDuplicatePass::CDuplicatePass(CRunFeedback& feedback, CDocument& document, CView* sender, TickSource ticks)
    : m_feedback(feedback), m_document(document), m_sender(sender), m_ticks(std::move(ticks)),
      m_checksum([this](const CSearchErgebnis& record, Digest& digest, QString& text) {
          return m_checksummer.FileChecksum(record.m_strPath, nativePathOf(record), record.m_nSize, digest, text);
      }),
      m_isPairable(isPairableEntry)
{
}

void CDuplicatePass::Run(CSearchErgebnisArray& results)
{
    ProgressThrottle throttle(m_ticks);
    m_feedback.Progress(results.GetCount(), PROGRESS_START, IDS_DUPLICATE_TEST);
    MarkSharedSizes(results, m_isPairable);
    const std::vector<bool> digestFormed = FormDigests(results, throttle);
    if (!m_feedback.CheckCancel()) {
        MarkSharedDigests(results, digestFormed);
        if (!m_feedback.CheckCancel())
            AnnounceMarked(results);
    }
    m_feedback.Progress(0, PROGRESS_STOP);
}

void CDuplicatePass::MarkSharedSizes(CSearchErgebnisArray& results, const PairablePredicate& pairable)
{
    const int count = results.GetCount();
    std::vector<bool> takesPart(static_cast<std::size_t>(count));
    std::unordered_map<std::uint64_t, int> sizeCount;
    sizeCount.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CSearchErgebnis& record = *results.GetAt(i);
        takesPart[static_cast<std::size_t>(i)] = pairable(record);
        if (takesPart[static_cast<std::size_t>(i)])
            ++sizeCount[record.m_nSize];
    }
    for (int i = 0; i < count; ++i) {
        CSearchErgebnis& record = *results.GetAt(i);
        record.m_bDuplicate = takesPart[static_cast<std::size_t>(i)] && sizeCount[record.m_nSize] > 1;
    }
}

std::vector<bool> CDuplicatePass::FormDigests(CSearchErgebnisArray& results, ProgressThrottle& throttle)
{
    const int count = results.GetCount();
    std::vector<bool> digestFormed(static_cast<std::size_t>(count));
    int handled = count;
    for (int i = count - 1, k = 0; i >= 0; --i, ++k) {
        CSearchErgebnis& record = *results.GetAt(i);
        if (!record.m_bDuplicate) {
            results.DeleteInPlace(i);
        } else {
            record.m_bDuplicate = false;
            digestFormed[static_cast<std::size_t>(i)] = m_checksum(record, record.m_checksum, record.m_strChecksum);
            if (!digestFormed[static_cast<std::size_t>(i)])
                AnnounceError(record);
        }
        if (throttle.isDue()) {
            m_feedback.SetProgressStep(k, count);
            if (m_feedback.CheckCancel()) {
                handled = k + 1;
                break;
            }
        }
    }
    m_feedback.SetProgressStep(handled, count);
    return closeGaps(results, digestFormed);
}

void CDuplicatePass::MarkSharedDigests(CSearchErgebnisArray& results, const std::vector<bool>& digestFormed)
{
    const int count = results.GetCount();
    std::unordered_map<SizeAndDigest, int, SizeAndDigestHash> groupSize;
    groupSize.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CSearchErgebnis& record = *results.GetAt(i);
        if (digestFormed[static_cast<std::size_t>(i)])
            ++groupSize[SizeAndDigest{record.m_nSize, record.m_checksum}];
    }
    for (int i = 0; i < count; ++i) {
        CSearchErgebnis& record = *results.GetAt(i);
        record.m_bDuplicate = digestFormed[static_cast<std::size_t>(i)]
                              && groupSize[SizeAndDigest{record.m_nSize, record.m_checksum}] > 1;
    }
}

bool CDuplicatePass::isPairableEntry(const CSearchErgebnis& record)
{
    if (record.m_bSymLink)
        return false;
    if (record.m_bDirectory || record.m_nSize > 0)
        return true;
    // Empty FIFOs, sockets and devices look like empty files by their size.
    struct stat info {};
    return ::lstat(nativePathOf(record).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

void CDuplicatePass::AnnounceMarked(const CSearchErgebnisArray& results)
{
    for (int i = 0; i < results.GetCount(); ++i) {
        const CSearchErgebnis& record = *results.GetAt(i);
        if (!record.m_bDuplicate)
            continue;
        CHint hint = CHint::fromResult(record);
        m_document.UpdateAllViews(m_sender, HINT_ADD_RESULT, &hint);
    }
}

void CDuplicatePass::AnnounceError(const CSearchErgebnis& record)
{
    CHint hint = CHint::fromError(record.m_strPath, LoadString(IDS_CHECKSUM_FAILED), record.m_nativePath);
    m_document.UpdateAllViews(m_sender, HINT_ADD_ERROR, &hint);
}
