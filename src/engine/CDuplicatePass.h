#pragma once

#include "engine/CChecksummer.h"
#include "engine/OrderedWorkers.h"
#include "engine/ProgressThrottle.h"
#include "model/RunEvents.h"
#include "platform/TickCount.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

class CSearchErgebnis;
class CSearchErgebnisArray;
class RunSink;

// Keeps the results that have a partner of equal size and equal MD5 digest,
// fills their checksums and reports them to the sink in index order.
// Runs as stages, each grouping one hashing sweep: group by size; read the
// first PREFIX_LENGTH bytes of every file whose size occurs more than once
// and group by size and a fast fingerprint of them; form the MD5 digest only
// of files whose group holds more than one; group by size and digest. Files
// whose first bytes differ differ, so the fingerprints only spare digesting
// files that cannot pair (MD5 costs far more than reading a small file).
//
// A file seen under several paths (hard links, a bind mount) takes part once,
// by the first of them, and never pairs with itself: removing its "copy"
// would remove the only one. Its other paths are reported right after it,
// in its group, as m_bOtherPath. Groups are numbered from 1 in the order of
// checksum text and size, the order the run's final sort gives them.
//
// Never paired: symbolic links and entries that are neither regular files nor
// directories (an empty FIFO is no duplicate of an empty file), and records
// whose digest could not be formed, among them files whose length no longer
// is the walk's size and files of size 0 that yield data when read, such as
// those of /proc (they get an error row with the reason instead).
class CDuplicatePass
{
public:
    using Digest = std::array<unsigned char, 16>;
    // Settles the jobs (digest and text, or the failure: none when
    // cancelled) with the calling thread's own checksummer. Called from
    // worker threads when there are several.
    using ChecksumFunction = std::function<void(std::span<ChecksumJob>, CChecksummer&)>;
    using PairablePredicate = std::function<bool(const CSearchErgebnis&)>;
    // Forms a fingerprint of a record's first PREFIX_LENGTH bytes; false when
    // the file cannot be read or no longer has the walk's size, with the failure.
    using PrefixFunction = std::function<bool(const CSearchErgebnis&, Digest&, ReadFailure& failure)>;

    // Whether a file of size 0 yields nothing on one read; false, with the
    // failure, when it yields data or cannot be read.
    using EmptyCheck = std::function<bool(const CSearchErgebnis&, ReadFailure& failure)>;

    static constexpr std::size_t PREFIX_LENGTH = 4096;

    CDuplicatePass(RunSink& sink, std::stop_token stop = {}, TickSource ticks = DefaultTickSource());

    // Threads that read and digest files ahead of the pass's own thread,
    // which still announces in order. 1: the pass reads them itself.
    void setWorkerThreads(int threads) { m_nWorkerThreads = std::max(1, threads); }

    // Tests replace the file system parts.
    void setChecksumFunction(ChecksumFunction checksum) { m_checksum = std::move(checksum); }
    void setPairable(PairablePredicate pairable) { m_isPairable = std::move(pairable); }
    void setPrefixFunction(PrefixFunction prefix) { m_prefix = std::move(prefix); }
    void setEmptyCheck(EmptyCheck isEmpty) { m_isEmpty = std::move(isEmpty); }

    // Leaves in results the reported records but other paths, and those with
    // a unique digest. A pass asked to stop reports no result.
    void Run(CSearchErgebnisArray& results);

    // Stage 0: the indices, ascending, of the records that name the file
    // (device and inode) of an earlier record. Records of unknown identity
    // are files of their own.
    static std::vector<int> OtherPathsOfSameFiles(const CSearchErgebnisArray& results);
    // Stage 1: m_bDuplicate is set exactly on the pairable records whose size
    // another pairable record has.
    static void MarkSharedSizes(CSearchErgebnisArray& results, const PairablePredicate& pairable);
    // What a record's m_checksum holds after a stage: nothing usable, the
    // fingerprint of its first bytes, or its MD5 digest.
    enum class DigestState : unsigned char { None, Prefix, Whole };

    // Groups by size and digest: m_bDuplicate is set exactly on the records
    // in state wanted that share size and digest with another one in it.
    static void MarkSharedDigests(CSearchErgebnisArray& results, const std::vector<DigestState>& states,
                                  DigestState wanted = DigestState::Whole);

    // Default predicate: no link; a directory, a non-empty entry or a regular file.
    static bool isPairableEntry(const CSearchErgebnis& record);
    // Numbers the groups of the marked records from 1, in the order of
    // checksum text and size; every other record gets 0.
    static void NumberGroups(CSearchErgebnisArray& results);

private:
    // A digest or fingerprint formed for one record, on any thread.
    struct DigestOutcome
    {
        DigestState state = DigestState::None;
        bool whole = false;  // the MD5 digest was asked for
        Digest digest{};
        bool hasText = false;  // becomes the record's m_bChecksum
        ReadFailure failure;
    };

    // Indices of the records with m_bDuplicate set, from the last to the first.
    static std::vector<int> MarkedFromLast(const CSearchErgebnisArray& results);
    // Stage 0: moves the other paths of files out of results, for later.
    void SetOtherPathsAside(CSearchErgebnisArray& results);
    void PrepareCheckers();
    // Stage 2: deletes the unmarked records and fingerprints the marked ones
    // (an empty one gets its digest once a read confirms it is empty), from
    // the last to the first, until done or cancelled; closes the gaps after.
    // Returns the states by the new index.
    std::vector<DigestState> FormDigests(CSearchErgebnisArray& results, ProgressThrottle& throttle);
    DigestOutcome FirstDigest(const CSearchErgebnis& record, CChecksummer& checksummer) const;
    // Stage 3: forms the digest of the records whose size and fingerprint are
    // shared; false when cancelled.
    bool CompleteDigests(CSearchErgebnisArray& results, std::vector<DigestState>& states, ProgressThrottle& throttle);
    DigestOutcome WholeDigest(const CSearchErgebnis& record, CChecksummer& checksummer) const;
    // The digests of several records, formed side by side.
    std::vector<DigestOutcome> WholeDigests(std::span<const CSearchErgebnis* const> records,
                                            CChecksummer& checksummer) const;
    void ApplyDigest(CSearchErgebnis& record, const DigestOutcome& outcome, DigestState& state);
    void AnnounceMarked(const CSearchErgebnisArray& results);
    // The other paths of the file of record, as its group members.
    void AnnounceOtherPaths(const CSearchErgebnis& record);
    void AnnounceError(const CSearchErgebnis& record, const ReadFailure& failure);

    RunSink& m_sink;
    std::stop_token m_stop;
    TickSource m_ticks;
    int m_nWorkerThreads = 1;
    // One per thread that reads, index = worker.
    std::vector<CChecksummer> m_checksummers;
    ChecksumFunction m_checksum;
    PrefixFunction m_prefix;
    EmptyCheck m_isEmpty;
    PairablePredicate m_isPairable;
    // Other paths of files, in the order of the walk, by device and inode.
    std::multimap<std::pair<std::uint64_t, std::uint64_t>, CSearchErgebnis> m_otherPaths;
};
