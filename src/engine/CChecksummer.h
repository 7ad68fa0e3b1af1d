#pragma once

#include "engine/Constants.h"
#include "engine/PieceReader.h"
#include "engine/ReadBuffer.h"
#include "model/RunEvents.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

class MD5Lanes;

// One file to digest and what came of it.
struct ChecksumJob
{
    QString path;
    QByteArray nativePath;
    std::uint64_t size = 0;
    // Set when digested; otherwise the failure (none when cancelled).
    bool done = false;
    std::array<unsigned char, 16> digest {};
    QString text;
    ReadFailure failure;
};

// Forms the MD5 digest of a file's content. Keeps one read buffer from file
// to file.
class CChecksummer
{
public:
    explicit CChecksummer(std::size_t chunkLimit = CHUNK_LIMIT);

    // Size 0: the file is not opened; zero digest, empty text, true.
    // Otherwise digests the file up to the size it had when opened. The
    // digest stands for exactly size bytes or for nothing: a file whose
    // length then differs from size (it changed since the walk) fails with
    // a ShortRead.
    // False, with a zero digest, an empty text and the failure (none when
    // cancelled), when the file cannot be opened or read (missing, locked,
    // no access, a directory, link or special file) or the cancel check
    // stopped the read. Running out of memory throws std::bad_alloc.
    bool FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                      std::array<unsigned char, 16>& digest, QString& text, ReadFailure* failure = nullptr);
    // The same for several files, digested side by side in the processor's
    // vector lanes while more than one has bytes to give. Once the cancel
    // check stops a read, the jobs not yet done stay so, without a failure.
    void FileChecksums(std::span<ChecksumJob> jobs);

    // Asked between the pieces of a file's read.
    void setCancelCheck(PieceReader::CancelCheck check) { m_isCancelled = std::move(check); }

private:
    struct Lane;
    // Gives every free lane the next job that needs reading and reads more
    // for lanes short of a block; false when all are done or cancelled.
    bool FeedLanes(std::span<Lane> used, MD5Lanes& lanes, std::span<ChecksumJob> jobs, std::size_t& next);
    // Digests the blocks every lane holds, side by side; finishes lanes at
    // their end and a lane left alone (noneWaiting: no job waits for a
    // lane); false when cancelled.
    bool DigestHeld(std::span<Lane> used, MD5Lanes& lanes, bool noneWaiting);
    // Opens the job's file into lane; false when the job is settled already
    // (size 0, or the open failed).
    bool StartLane(Lane& lane, ChecksumJob& job);
    // Reads more into a lane that has less than a block left; false when the
    // read failed (the lane's job then holds the failure) or was cancelled.
    bool FillLane(Lane& lane);
    // Digests the rest of the lane's file alone and settles its job.
    void FinishLane(Lane& lane, const MD5Lanes& lanes, int index);

    std::size_t m_readSize;
    ReadBuffer m_buffer;
    PieceReader::CancelCheck m_isCancelled;
};
