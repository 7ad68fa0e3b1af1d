/*
 * Computes MD5 digests of files, several of them side by side. Each lane holds one file's buffered
 * bytes, and MD5Lanes transforms the same number of whole 64-byte blocks for every lane that has
 * some ready. FileChecksums alternates between FeedLanes, which hands waiting jobs to free lanes
 * and refills short buffers, and DigestHeld, which advances the lanes together or finishes a lane
 * with scalar MD5 when it is alone or at its file's end. A job is done only when exactly its size
 * in bytes was digested.
 */
#include "engine/CChecksummer.h"

#include "engine/MD5.h"
#include "engine/MD5Lanes.h"
#include "platform/FileError.h"
#include "platform/SharedReadFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Digesting is far slower than reading, so pieces that stay in the cache
// between the read and the digest beat whole 100 MiB chunks (about a tenth
// less time), and the buffer stays small. Files side by side read smaller
// pieces each, so that all lanes' pieces stay in the cache together.
constexpr std::size_t READ_PIECE = 1 << 20;
constexpr std::size_t LANE_PIECE = 128 << 10;
// One MD5 block; lanes advance only in whole blocks.
constexpr std::size_t BLOCK = 64;

std::size_t lanePiece(std::size_t readSize)
{
    // A lane reads at most 128 KiB at a time, or the read size when that is smaller.
    return std::min(readSize, LANE_PIECE);
}

}  // namespace

// One file being digested in one lane: the bytes read and not yet digested
// are buffer[start, end).
struct CChecksummer::Lane
{
    ChecksumJob* job = nullptr;
    SharedReadFile file;
    std::optional<PieceReader> reader;
    char* buffer = nullptr;
    std::size_t piece = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint64_t digested = 0;  // by the lanes, whole blocks
    bool atEnd = false;
    bool cancelled = false;

    std::size_t Held() const { return end - start; }
    void Fail(const CFileException& exception)
    {
        job->failure = ReadFailure::fromException(exception);
        Release();
    }
    void Release()
    {
        file.Close();
        job = nullptr;
    }
};

// The read size is clamped to 1 byte to 1 MiB. The buffer fits either one whole read piece or
// every lane's piece plus one block for leftover bytes.
CChecksummer::CChecksummer(std::size_t chunkLimit)
    : m_readSize(std::clamp<std::size_t>(chunkLimit, 1, READ_PIECE)),
      m_buffer(std::max(m_readSize, MD5Lanes::MAX_LANES * (lanePiece(m_readSize) + BLOCK)))
{
}

bool CChecksummer::FileChecksum(const QString& path, const QByteArray& nativePath, std::uint64_t size,
                                std::array<unsigned char, 16>& digest, QString& text, ReadFailure* failure)
{
    ChecksumJob job;
    job.path = path;
    job.nativePath = nativePath;
    job.size = size;
    FileChecksums({&job, 1});
    digest = job.digest;
    text = job.text;
    if (failure)
        *failure = job.failure;
    return job.done;
}

void CChecksummer::FileChecksums(std::span<ChecksumJob> jobs)
{
    MD5Lanes lanes;
    // Each lane's slice holds one piece plus the fewer than 64 bytes moved to its front before a
    // refill.
    const std::size_t room = lanePiece(m_readSize) + BLOCK;
    char* buffers = m_buffer.Reserve(static_cast<std::size_t>(lanes.Width()) * room);
    std::array<Lane, MD5Lanes::MAX_LANES> open;
    const std::span<Lane> used(open.data(), static_cast<std::size_t>(lanes.Width()));
    for (std::size_t i = 0; i < used.size(); ++i)
        used[i].buffer = buffers + i * room;
    std::size_t next = 0;
    // The loop ends when no lane is busy and no job waits, or when a lane's read was cancelled.
    while (FeedLanes(used, lanes, jobs, next) && DigestHeld(used, lanes, next == jobs.size())) {
    }
}

bool CChecksummer::FeedLanes(std::span<Lane> used, MD5Lanes& lanes, std::span<ChecksumJob> jobs, std::size_t& next)
{
    bool busy = false;
    for (std::size_t i = 0; i < used.size(); ++i) {
        Lane& lane = used[i];
        // A job that is done at once (size 0) or fails to open leaves the lane free, so the next
        // job is tried in the same pass.
        while (!lane.job && next < jobs.size()) {
            // MD5Lanes state is reset only for a job that actually occupies the lane.
            if (StartLane(lane, jobs[next++]))
                lanes.Reset(static_cast<int>(i));
        }
        // A lane is refilled only when it holds less than one block and its file has more; a read
        // error just frees the lane, and only a cancel stops the run.
        if (lane.job && lane.Held() < BLOCK && !lane.atEnd && !FillLane(lane) && lane.cancelled)
            return false;
        busy = busy || lane.job;
    }
    // Work remains while any lane has a job or any job still waits.
    return busy || next < jobs.size();
}

bool CChecksummer::DigestHeld(std::span<Lane> used, MD5Lanes& lanes, bool noneWaiting)
{
    const auto busy = std::count_if(used.begin(), used.end(), [](const Lane& lane) { return lane.job != nullptr; });
    const unsigned char* blocks[MD5Lanes::MAX_LANES] = {};
    // SIZE_MAX marks that no lane offered blocks. Otherwise count becomes the smallest whole-block
    // count among the offering lanes: 300 and 130 held bytes give 4 and 2 blocks, so both lanes
    // advance by 2.
    std::size_t count = SIZE_MAX;
    for (std::size_t i = 0; i < used.size(); ++i) {
        Lane& lane = used[i];
        if (!lane.job)
            continue;
        // A lane alone, or at its file's end: the scalar MD5 goes on.
        if ((busy == 1 && noneWaiting) || (lane.atEnd && lane.Held() < BLOCK)) {
            // Finishing reads the rest of the file itself and frees the lane.
            FinishLane(lane, lanes, static_cast<int>(i));
            if (lane.cancelled)
                return false;
        } else if (lane.Held() >= BLOCK) {
            blocks[i] = reinterpret_cast<const unsigned char*>(lane.buffer + lane.start);
            count = std::min(count, lane.Held() / BLOCK);
        }
    }
    // There is nothing to transform, and the loop goes back to feeding the lanes.
    if (count == SIZE_MAX)
        return true;
    lanes.Transform(blocks, count);
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (blocks[i]) {
            // Only the lanes that took part move on, each by the same number of blocks.
            used[i].start += count * BLOCK;
            used[i].digested += count * BLOCK;
        }
    }
    return true;
}

bool CChecksummer::StartLane(Lane& lane, ChecksumJob& job)
{
    // Results are reset first, so a job that fails or is cancelled reports not done.
    job.done = false;
    job.digest.fill(0);
    job.text.clear();
    job.failure = {};
    // An empty file is done at once without being opened, and its digest and text stay as just
    // reset.
    if (job.size == 0) {
        job.done = true;
        return false;
    }
    lane.job = &job;
    // The piece is never larger than the file, so a 10-byte file is read 10 bytes at a time.
    lane.piece = static_cast<std::size_t>(std::min<std::uint64_t>(job.size, lanePiece(m_readSize)));
    lane.start = lane.end = 0;
    lane.digested = 0;
    lane.atEnd = false;
    try {
        lane.file.Open(job.nativePath, job.path);
    } catch (const CFileException& exception) {
        lane.Fail(exception);
        return false;
    }
    lane.reader.emplace(lane.file, m_isCancelled, lane.piece);
    return true;
}

bool CChecksummer::FillLane(Lane& lane)
{
    // The leftover bytes, fewer than one block, move to the front so that the new piece follows
    // them.
    std::memmove(lane.buffer, lane.buffer + lane.start, lane.Held());
    lane.end = lane.Held();
    lane.start = 0;
    std::size_t got = 0;
    try {
        got = lane.reader->Read(lane.buffer + lane.end, lane.piece);
    } catch (const CFileException& exception) {
        lane.Fail(exception);
        return false;
    }
    lane.end += got;
    // A read shorter than the piece marks the file's end.
    lane.atEnd = got < lane.piece;
    lane.cancelled = lane.reader->isCancelled();
    return !lane.cancelled;
}

void CChecksummer::FinishLane(Lane& lane, const MD5Lanes& lanes, int index)
{
    ChecksumJob& job = *lane.job;
    // The scalar MD5 resumes from the lane's state after the whole blocks already digested and
    // then takes the held tail.
    MD5 md5 = lanes.Resume(index, lane.digested);
    std::uint64_t digested = lane.digested + lane.Held();
    md5.Update(lane.buffer + lane.start, lane.Held());
    try {
        while (!lane.atEnd) {
            const std::size_t got = lane.reader->Read(lane.buffer, lane.piece);
            md5.Update(lane.buffer, got);
            digested += got;
            lane.atEnd = got < lane.piece;
        }
    } catch (const CFileException& exception) {
        lane.Fail(exception);
        return;
    }
    lane.cancelled = lane.reader->isCancelled();
    lane.Release();
    // Bytes that were not digested must never pair.
    if (lane.cancelled) {
        return;
    } else if (digested != job.size) {
        job.failure.kind = ReadFailure::Kind::ShortRead;
    } else {
        md5.Finalize();
        job.digest = md5.GetRawDigest();
        job.text = md5.GetHexDigest();
        job.done = true;
    }
}
