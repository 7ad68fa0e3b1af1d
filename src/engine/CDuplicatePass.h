#pragma once

#include "engine/CChecksummer.h"
#include "platform/TickCount.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class CDocument;
class CRunFeedback;
class CSearchErgebnis;
class CSearchErgebnisArray;
class CView;
class ProgressThrottle;

// Keeps the results that have a partner of equal size and equal MD5 digest,
// fills their checksums and announces them in index order (HINT_ADD_RESULT).
// Runs as stages: group by size, digest only the sizes that occur more than
// once, group by size and digest; each grouping is one hashing sweep.
//
// Never paired: symbolic links and entries that are neither regular files nor
// directories (an empty FIFO is no duplicate of an empty file), and records
// whose digest could not be formed (they get an error row instead).
class CDuplicatePass
{
public:
    using Digest = std::array<unsigned char, 16>;
    // Forms a record's digest; false when that failed.
    using ChecksumFunction = std::function<bool(const CSearchErgebnis&, Digest&, QString&)>;
    using PairablePredicate = std::function<bool(const CSearchErgebnis&)>;

    CDuplicatePass(CRunFeedback& feedback, CDocument& document, CView* sender,
                   TickSource ticks = DefaultTickSource());

    // Tests replace the file system parts.
    void setChecksumFunction(ChecksumFunction checksum) { m_checksum = std::move(checksum); }
    void setPairable(PairablePredicate pairable) { m_isPairable = std::move(pairable); }

    // Leaves in results the announced records and those with a unique digest.
    // A pass that sees the cancel flag announces nothing.
    void Run(CSearchErgebnisArray& results);

    // Stage 1: m_bDuplicate is set exactly on the pairable records whose size
    // another pairable record has.
    static void MarkSharedSizes(CSearchErgebnisArray& results, const PairablePredicate& pairable);
    // Stage 3: m_bDuplicate is set exactly on the records with a formed digest
    // (digestFormed, by index) that share size and digest with another one.
    static void MarkSharedDigests(CSearchErgebnisArray& results, const std::vector<bool>& digestFormed);

    // Default predicate: no link; a directory, a non-empty entry or a regular file.
    static bool isPairableEntry(const CSearchErgebnis& record);

private:
    // Stage 2: deletes the unmarked records and digests the marked ones, from
    // the last to the first, until done or cancelled; closes the gaps after.
    // Returns, by the new index, whether each digest was formed.
    std::vector<bool> FormDigests(CSearchErgebnisArray& results, ProgressThrottle& throttle);
    void AnnounceMarked(const CSearchErgebnisArray& results);
    void AnnounceError(const CSearchErgebnis& record);

    CRunFeedback& m_feedback;
    CDocument& m_document;
    CView* m_sender;
    TickSource m_ticks;
    CChecksummer m_checksummer;
    ChecksumFunction m_checksum;
    PairablePredicate m_isPairable;
};
