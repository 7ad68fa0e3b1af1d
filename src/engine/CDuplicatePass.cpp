/*
 * Finds duplicate files among the results in a fixed sequence of steps. First, extra paths to the
 * same device and inode are set aside. Next, records whose size is shared are marked, and workers
 * give each marked record a cheap fingerprint of its first bytes (or a whole digest when it is
 * empty). Then a whole MD5 digest is formed only for records whose size and fingerprint are
 * shared, and records that share size and digest are numbered into groups and announced. Between
 * steps, m_bDuplicate serves as the mark of what the next step handles, and a DigestState vector
 * runs parallel to the records; closeGaps keeps the two aligned when records are removed. The stop
 * token is checked throughout, and a stop skips the marking and the announcements.
 */
#include "engine/CDuplicatePass.h"

#include "engine/OrderedWorkers.h"
#include "engine/ProgressThrottle.h"
#include "engine/RecordPath.h"
#include "engine/RunSink.h"
#include "model/CSearchErgebnisArray.h"
#include "platform/SharedReadFile.h"

#include <QHashFunctions>

#include <algorithm>
#include <compare>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace {

// Files whose whole digest one worker forms side by side: enough to keep
// every lane busy while files of other sizes end and the next take over.
constexpr std::size_t DIGEST_BATCH = 16;

// Grouping key: two files can only be equal when both their size and their digest match.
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
        // Only the first eight digest bytes feed the hash; equality still compares the whole
        // digest, so colliding keys stay apart.
        std::memcpy(&head, key.digest.data(), sizeof head);
        return std::hash<std::uint64_t>()(head ^ (key.size * 0x9E3779B97F4A7C15ull));
    }
};

// Keeps the states in step with the records when the marked ones go.
template <typename State>
std::vector<State> closeGaps(CSearchErgebnisArray& results, const std::vector<State>& flags)
{
    // Must run before RemoveMarked, while flags is still indexed by the old positions. Example:
    // three records with index 1 marked give flags[0] and flags[2].
    std::vector<State> kept;
    kept.reserve(flags.size());
    for (int i = 0; i < results.GetCount(); ++i) {
        if (!results.isMarkedForRemoval(i))
            kept.push_back(flags[static_cast<std::size_t>(i)]);
    }
    results.RemoveMarked();
    return kept;
}

// The first bytes and their count: equal fingerprints are only a hint, the
// MD5 digest decides. A file whose length changed since the walk is
// reported at once.
bool prefixFingerprint(const CSearchErgebnis& record, CDuplicatePass::Digest& fingerprint, ReadFailure& failure)
{
    char buffer[CDuplicatePass::PREFIX_LENGTH];
    std::uint64_t count = 0;
    try {
        SharedReadFile file;
        file.Open(NativePathOf(record), record.Path());
        count = file.Read(buffer, sizeof buffer);
        // The file's size must still be the walk's size, and the read must have filled min(size,
        // buffer). Example: a 10-byte file under a larger buffer must yield count 10.
        if (file.Size() != record.m_nSize || count != std::min<std::uint64_t>(record.m_nSize, sizeof buffer)) {
            failure.kind = ReadFailure::Kind::ShortRead;
            return false;
        }
    } catch (const CFileException& exception) {
        failure = ReadFailure::fromException(exception);
        return false;
    }
    // The fingerprint is the hash's bytes followed by the count's bytes. Files of equal size but
    // different prefixes therefore split here, before any whole read.
    const std::uint64_t hash = qHashBits(buffer, count, 0);
    std::memcpy(fingerprint.data(), &hash, sizeof hash);
    std::memcpy(fingerprint.data() + sizeof hash, &count, sizeof count);
    return true;
}

// A size of 0 says nothing about a pseudo-file (/proc, /sys): one read of a
// byte tells an empty file from one that yields data.
bool yieldsNoData(const CSearchErgebnis& record, ReadFailure& failure)
{
    try {
        SharedReadFile file;
        file.Open(NativePathOf(record), record.Path());
        if (file.Size() != record.m_nSize) {
            failure.kind = ReadFailure::Kind::ShortRead;
            return false;
        }
        char probe = 0;
        // Reading past the reported size: no byte means the file really is empty; any byte is
        // reported as data at size zero.
        if (file.ReadPastSize(&probe, sizeof probe) == 0)
            return true;
        failure.kind = ReadFailure::Kind::DataAtSizeZero;
    } catch (const CFileException& exception) {
        failure = ReadFailure::fromException(exception);
    }
    return false;
}

// Key that joins a record to the paths set aside for the same file.
std::pair<std::uint64_t, std::uint64_t> fileOf(const CSearchErgebnis& record)
{
    return {record.m_identity.device, record.m_identity.inode};
}

}  // namespace

// The digest, prefix, emptiness and pairing steps are held as callables, with these functions as
// the defaults.
CDuplicatePass::CDuplicatePass(RunSink& sink, std::stop_token stop, TickSource ticks)
    : m_sink(sink),
      m_stop(std::move(stop)),
      m_ticks(std::move(ticks)),
      m_checksum([](std::span<ChecksumJob> jobs, CChecksummer& checksummer) { checksummer.FileChecksums(jobs); }),
      m_prefix(prefixFingerprint),
      m_isEmpty(yieldsNoData),
      m_isPairable(isPairableEntry)
{
}

// Every checksummer stops between two pieces of a file once the run is asked to.
void CDuplicatePass::PrepareCheckers()
{
    // One checksummer per worker slot; the workers index it by their worker number, so no two
    // threads share one.
    m_checksummers = std::vector<CChecksummer>(static_cast<std::size_t>(WorkerSlots(m_nWorkerThreads)));
    for (CChecksummer& checksummer : m_checksummers)
        checksummer.setCancelCheck([stop = m_stop] { return stop.stop_requested(); });
}

// The last-to-first order matches the backward loop in FormDigests, so the outcomes are taken in
// the order that loop visits marked records.
std::vector<int> CDuplicatePass::MarkedFromLast(const CSearchErgebnisArray& results)
{
    std::vector<int> marked;
    for (int i = results.GetCount() - 1; i >= 0; --i) {
        if (results.GetAt(i).m_bDuplicate)
            marked.push_back(i);
    }
    return marked;
}

// Each file takes part once, by its first path: one read, one digest, and no
// pair with itself.
void CDuplicatePass::SetOtherPathsAside(CSearchErgebnisArray& results)
{
    m_otherPaths.clear();
    // Each later path is copied into the multimap before removal, so it can be announced beside
    // the first path's result.
    for (int index : OtherPathsOfSameFiles(results)) {
        const CSearchErgebnis& record = results.GetAt(index);
        m_otherPaths.emplace(fileOf(record), record);
        results.MarkForRemoval(index);
    }
    results.RemoveMarked();
}

void CDuplicatePass::Run(CSearchErgebnisArray& results)
{
    ProgressThrottle throttle(m_ticks);
    PrepareCheckers();
    SetOtherPathsAside(results);
    // The phase is always ended below, even when a stop cuts it short.
    m_sink.onPhaseStarted(RunPhase::DuplicateTest, results.GetCount());
    MarkSharedSizes(results, m_isPairable);
    std::vector<DigestState> states = FormDigests(results, throttle);
    // CompleteDigests returns false on a stop, and then nothing is marked, numbered or announced.
    if (!m_stop.stop_requested() && CompleteDigests(results, states, throttle)) {
        MarkSharedDigests(results, states);
        NumberGroups(results);
        if (!m_stop.stop_requested())
            AnnounceMarked(results);
    }
    m_sink.onPhaseEnded();
}

std::vector<int> CDuplicatePass::OtherPathsOfSameFiles(const CSearchErgebnisArray& results)
{
    struct Seen
    {
        std::uint64_t device;
        std::uint64_t inode;
        int index;
        auto operator<=>(const Seen&) const = default;
    };
    std::vector<Seen> known;
    known.reserve(static_cast<std::size_t>(results.GetCount()));
    for (int i = 0; i < results.GetCount(); ++i) {
        const FileIdentity& identity = results.GetAt(i).m_identity;
        if (identity.isKnown())
            known.push_back({identity.device, identity.inode, i});
    }
    // Sorting by device, inode and then index leaves the lowest index first in each run of the
    // same file. Only the later ones are returned. Example: indices 2 and 5 share an inode, so 5
    // goes aside.
    std::sort(known.begin(), known.end());
    std::vector<int> others;
    for (std::size_t k = 1; k < known.size(); ++k) {
        if (known[k].device == known[k - 1].device && known[k].inode == known[k - 1].inode)
            others.push_back(known[k].index);
    }
    // Ascending indices, so marking and removing by index stay consistent.
    std::sort(others.begin(), others.end());
    return others;
}

void CDuplicatePass::MarkSharedSizes(CSearchErgebnisArray& results, const PairablePredicate& pairable)
{
    const int count = results.GetCount();
    // Two passes: the sizes are counted over pairable records first, then each record is flagged.
    // Example: pairable sizes 4, 4 and 7 flag only the two of size 4.
    std::vector<bool> takesPart(static_cast<std::size_t>(count));
    std::unordered_map<std::uint64_t, int> sizeCount;
    sizeCount.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CSearchErgebnis& record = results.GetAt(i);
        takesPart[static_cast<std::size_t>(i)] = pairable(record);
        if (takesPart[static_cast<std::size_t>(i)])
            ++sizeCount[record.m_nSize];
    }
    for (int i = 0; i < count; ++i) {
        CSearchErgebnis& record = results.GetAt(i);
        record.m_bDuplicate = takesPart[static_cast<std::size_t>(i)] && sizeCount[record.m_nSize] > 1;
    }
}

std::vector<CDuplicatePass::DigestState> CDuplicatePass::FormDigests(CSearchErgebnisArray& results,
                                                                     ProgressThrottle& throttle)
{
    const int count = results.GetCount();
    std::vector<DigestState> states(static_cast<std::size_t>(count), DigestState::None);
    const std::vector<int> order = MarkedFromLast(results);
    // Each worker computes FirstDigest for the marked record at a position in order. The loop
    // below takes one outcome per marked record, in that same order.
    OrderedWorkers<DigestOutcome> workers(m_nWorkerThreads, order.size(), [&](std::size_t position, int worker) {
        return FirstDigest(results.GetAt(order[position]), m_checksummers[static_cast<std::size_t>(worker)]);
    });
    // Stays at count unless a stop ends the loop early; then it is the number of records visited.
    int handled = count;
    for (int i = count - 1, k = 0; i >= 0; --i, ++k) {
        CSearchErgebnis& record = results.GetAt(i);
        if (!record.m_bDuplicate) {
            // Unmarked records cannot pair, so they leave after the workers are stopped.
            results.MarkForRemoval(i);
        } else {
            // The mark is cleared so that the later marking by digest starts fresh.
            record.m_bDuplicate = false;
            ApplyDigest(record, workers.Take(), states[static_cast<std::size_t>(i)]);
        }
        if (throttle.isDue())
            m_sink.onProgress(k, count);
        if (m_stop.stop_requested()) {
            handled = k + 1;
            break;
        }
    }
    m_sink.onProgress(handled, count);
    // The workers read records until they are joined; only then may gaps close.
    workers.Stop();
    return closeGaps(results, states);
}

// An empty file gets its digest at once, any other the fingerprint of its
// first bytes.
CDuplicatePass::DigestOutcome CDuplicatePass::FirstDigest(const CSearchErgebnis& record,
                                                          CChecksummer& checksummer) const
{
    // Starts as no digest and keeps the record's existing checksum, so a failed probe changes
    // nothing in the record.
    DigestOutcome outcome{DigestState::None, false, record.m_checksum, record.m_bChecksum, {}};
    if (record.m_nSize == 0) {
        // Directories have size 0 by the walk and are never opened.
        if (!record.m_bDirectory && !m_isEmpty(record, outcome.failure))
            return outcome;
        return WholeDigest(record, checksummer);
    }
    if (m_prefix(record, outcome.digest, outcome.failure))
        outcome.state = DigestState::Prefix;
    return outcome;
}

CDuplicatePass::DigestOutcome CDuplicatePass::WholeDigest(const CSearchErgebnis& record,
                                                          CChecksummer& checksummer) const
{
    // A one-element span lets a single record use the batch path.
    const CSearchErgebnis* const one[] = {&record};
    return WholeDigests(one, checksummer).front();
}

std::vector<CDuplicatePass::DigestOutcome> CDuplicatePass::WholeDigests(std::span<const CSearchErgebnis* const> records,
                                                                        CChecksummer& checksummer) const
{
    std::vector<ChecksumJob> jobs(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        jobs[i].path = records[i]->Path();
        jobs[i].nativePath = NativePathOf(*records[i]);
        jobs[i].size = records[i]->m_nSize;
    }
    m_checksum(jobs, checksummer);
    std::vector<DigestOutcome> outcomes;
    outcomes.reserve(jobs.size());
    for (const ChecksumJob& job : jobs) {
        // A job that was not done leaves the record without a digest; whole marks the outcome as
        // coming from a full read.
        const DigestState state = job.done ? DigestState::Whole : DigestState::None;
        // The text is empty for size 0, so such records carry no checksum text.
        outcomes.push_back({state, true, job.digest, !job.text.isEmpty(), job.failure});
    }
    return outcomes;
}

void CDuplicatePass::ApplyDigest(CSearchErgebnis& record, const DigestOutcome& outcome, DigestState& state)
{
    record.m_checksum = outcome.digest;
    record.m_bChecksum = outcome.hasText;
    state = outcome.state;
    // A read stopped by a cancel is no fault of the file.
    const bool cancelled = outcome.whole && !outcome.failure.isFailed() && m_stop.stop_requested();
    if (state == DigestState::None && !cancelled)
        AnnounceError(record, outcome.failure);
}

bool CDuplicatePass::CompleteDigests(CSearchErgebnisArray& results, std::vector<DigestState>& states,
                                     ProgressThrottle& throttle)
{
    // Only records whose size and prefix fingerprint both match another need a full read. Records
    // already whole (the empty ones) are not in the Prefix state and stay unmarked here.
    MarkSharedDigests(results, states, DigestState::Prefix);
    const std::vector<int> order = MarkedFromLast(results);
    const int candidates = static_cast<int>(order.size());
    if (candidates == 0)
        return true;
    m_sink.onPhaseStarted(RunPhase::DuplicateTest, candidates);
    // Each worker digests a batch of files side by side in its lanes.
    const std::size_t batches = (order.size() + DIGEST_BATCH - 1) / DIGEST_BATCH;
    OrderedWorkers<std::vector<DigestOutcome>> workers(m_nWorkerThreads, batches, [&](std::size_t batch, int worker) {
        std::vector<const CSearchErgebnis*> records;
        for (std::size_t k = batch * DIGEST_BATCH; k < std::min(order.size(), (batch + 1) * DIGEST_BATCH); ++k)
            records.push_back(&results.GetAt(order[k]));
        return WholeDigests(records, m_checksummers[static_cast<std::size_t>(worker)]);
    });
    std::vector<DigestOutcome> batch;
    for (int k = 0; k < candidates; ++k) {
        const int i = order[static_cast<std::size_t>(k)];
        CSearchErgebnis& record = results.GetAt(i);
        record.m_bDuplicate = false;
        // A new batch is taken on every DIGEST_BATCH-th candidate, and k modulo DIGEST_BATCH picks
        // the outcome within it.
        if (static_cast<std::size_t>(k) % DIGEST_BATCH == 0)
            batch = workers.Take();
        ApplyDigest(record, batch[static_cast<std::size_t>(k) % DIGEST_BATCH], states[static_cast<std::size_t>(i)]);
        if (throttle.isDue())
            m_sink.onProgress(k, candidates);
        // Returning false makes Run skip the final marking, so a partial set of digests is never
        // grouped.
        if (m_stop.stop_requested())
            return false;
    }
    return true;
}

void CDuplicatePass::MarkSharedDigests(CSearchErgebnisArray& results, const std::vector<DigestState>& states,
                                       DigestState wanted)
{
    const int count = results.GetCount();
    std::unordered_map<SizeAndDigest, int, SizeAndDigestHash> groupSize;
    groupSize.reserve(static_cast<std::size_t>(count));
    // Only records in the wanted state count toward a group or can be marked, so a prefix
    // fingerprint never matches a whole digest.
    for (int i = 0; i < count; ++i) {
        const CSearchErgebnis& record = results.GetAt(i);
        if (states[static_cast<std::size_t>(i)] == wanted)
            ++groupSize[SizeAndDigest{record.m_nSize, record.m_checksum}];
    }
    for (int i = 0; i < count; ++i) {
        CSearchErgebnis& record = results.GetAt(i);
        record.m_bDuplicate = states[static_cast<std::size_t>(i)] == wanted
                              && groupSize[SizeAndDigest{record.m_nSize, record.m_checksum}] > 1;
    }
}

bool CDuplicatePass::isPairableEntry(const CSearchErgebnis& record)
{
    // Empty FIFOs, sockets and devices would look like empty files by their size.
    return !record.m_bSymLink && !record.m_bSpecialFile;
}

void CDuplicatePass::NumberGroups(CSearchErgebnisArray& results)
{
    std::vector<SizeAndDigest> groups;
    for (int i = 0; i < results.GetCount(); ++i) {
        const CSearchErgebnis& record = results.GetAt(i);
        // A record without checksum text is keyed by a value-initialized digest, so such records
        // group by size alone.
        if (record.m_bDuplicate)
            groups.push_back({record.m_nSize, record.m_bChecksum ? record.m_checksum : Digest {}});
    }
    // Lowercase hex keeps the order of the bytes; an empty text (size 0) comes first.
    std::sort(groups.begin(), groups.end(), [](const SizeAndDigest& a, const SizeAndDigest& b) {
        // Ordered by digest, then size. The sorted, deduplicated list makes each key's position
        // its group number.
        return std::tie(a.digest, a.size) < std::tie(b.digest, b.size);
    });
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (int i = 0; i < results.GetCount(); ++i) {
        CSearchErgebnis& record = results.GetAt(i);
        const SizeAndDigest key {record.m_nSize, record.m_bChecksum ? record.m_checksum : Digest {}};
        const auto place = std::lower_bound(groups.begin(), groups.end(), key, [](const auto& a, const auto& b) {
            return std::tie(a.digest, a.size) < std::tie(b.digest, b.size);
        });
        // Groups are numbered from 1; a record that is not marked gets 0.
        record.SetGroup(record.m_bDuplicate ? static_cast<int>(place - groups.begin()) + 1 : 0);
    }
}

void CDuplicatePass::AnnounceMarked(const CSearchErgebnisArray& results)
{
    for (int i = 0; i < results.GetCount(); ++i) {
        const CSearchErgebnis& record = results.GetAt(i);
        if (record.m_bDuplicate) {
            m_sink.onResults({&record, 1});
            // Each marked result is followed at once by the other paths to the same file.
            AnnounceOtherPaths(record);
        }
    }
}

void CDuplicatePass::AnnounceOtherPaths(const CSearchErgebnis& record)
{
    const auto [first, end] = m_otherPaths.equal_range(fileOf(record));
    for (auto it = first; it != end; ++it) {
        // The copy shares the first path's digest and group, and it is flagged as another path,
        // not as a separate file.
        CSearchErgebnis other = it->second;
        other.m_checksum = record.m_checksum;
        other.m_bChecksum = record.m_bChecksum;
        other.m_bDuplicate = true;
        other.m_bOtherPath = true;
        other.SetGroup(record.Group());
        m_sink.onResults({&other, 1});
    }
}

void CDuplicatePass::AnnounceError(const CSearchErgebnis& record, const ReadFailure& failure)
{
    // Every failure of this pass is reported at the checksum stage, whichever read failed.
    const RunError error {record.Path(), record.NativeBytes(), RunError::Stage::Checksum, failure};
    m_sink.onErrors({&error, 1});
}
