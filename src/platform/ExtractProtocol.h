#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What passes between Varemo and its document helper (varemo-extract) over
// a Unix socket pair. The parent sends one request per file with the open
// file attached (SCM_RIGHTS), so the helper reads exactly the file Varemo
// opened and never resolves a path itself. The helper answers with frames:
// a header (type, payload length, both u32 in the host's order) and the
// payload: any number of TEXT frames, then DONE or FAILED.

// Why a document gave no text.
enum class DocumentFailure : std::uint32_t {
    None,
    Encrypted,  // needs a password
    Damaged,  // not readable as the format it claims
    NotDocument,  // no format the helper knows
    LimitReached,  // a limit of the helper was reached: which one in ExtractLimit
    Unreadable,  // reading the descriptor failed: detail is the errno
    HelperCrashed,  // the helper ended without an answer (set by the parent)
    HelperMissing,  // the helper could not be started (set by the parent)
};

// The limits a document can reach in the helper, for the user's message.
enum class ExtractLimit : std::uint32_t {
    None,
    TextSize,  // more text than the helper hands back
    Members,  // too many members in an archive
    InflatedSize,  // too many bytes unpacked
    Ratio,  // unpacked bytes out of proportion to the file's size
    Nesting,  // containers nested too deep
    Memory,  // the helper's address space
    CpuTime,  // the helper's processor time for one file
    WallClock,  // the parent's time for one file
};

enum class ExtractFrame : std::uint32_t {
    Request = 1,  // parent to helper, with one descriptor, no payload
    Text = 2,  // UTF-8 text (or, for plain text inside gzip, its bytes)
    Done = 3,  // the text is complete
    Failed = 4,  // payload: u32 DocumentFailure, u32 detail (ExtractLimit or errno)
};

constexpr std::size_t EXTRACT_HEADER_BYTES = 8;
// Largest payload of one frame; longer text goes in several frames.
constexpr std::size_t EXTRACT_PIECE_BYTES = 256 * 1024;

struct ExtractFrameHeader
{
    ExtractFrame type{};
    std::uint32_t length = 0;
};

// Writes one whole frame (blocking; retried on EINTR). False with errno on
// failure.
bool SendExtractFrame(int socket, ExtractFrame type, std::string_view payload);
// Sends a request with descriptor fd attached.
bool SendExtractRequest(int socket, int fd);
// Waits for a request; returns the attached descriptor, or -1 when the
// parent has closed its end or sent something else.
int ReceiveExtractRequest(int socket);

std::string EncodeExtractFailure(DocumentFailure failure, std::uint32_t detail);
// Reads a header from 8 bytes.
ExtractFrameHeader DecodeExtractHeader(const char* bytes);
// False when the payload is no failure record.
bool DecodeExtractFailure(std::string_view payload, DocumentFailure& failure, std::uint32_t& detail);
