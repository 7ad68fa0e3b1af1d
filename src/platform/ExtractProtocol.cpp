/*
 * Encodes frames as an 8-byte header of two host-order u32 values followed by the payload. A
 * request is a header alone, sent in one sendmsg call that carries one descriptor as SCM_RIGHTS
 * control data; RequestMessage gives sender and receiver the same message layout. The receiver
 * keeps a descriptor only when the message is an intact request and closes it otherwise, and
 * failure records are checked for size and kind before use.
 */
#include "platform/ExtractProtocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// send may write less than asked, so the loop continues from where it stopped; false when send
// fails or writes nothing.
bool writeAll(int socket, const char* data, std::size_t bytes)
{
    while (bytes > 0) {
        // MSG_NOSIGNAL: a parent that went away is an error, not SIGPIPE.
        const ssize_t sent = ::send(socket, data, bytes, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        bytes -= static_cast<std::size_t>(sent);
    }
    return true;
}

void putU32(char* to, std::uint32_t value)
{
    // memcpy copies the value in host order without any alignment requirement on the buffer.
    std::memcpy(to, &value, sizeof value);
}

std::uint32_t getU32(const char* from)
{
    std::uint32_t value = 0;
    std::memcpy(&value, from, sizeof value);
    return value;
}

// A request's header with room for one descriptor beside it, for sendmsg
// and recvmsg alike. Not copyable: the message points into it.
struct RequestMessage
{
    char header[EXTRACT_HEADER_BYTES] = {};
    iovec part{header, sizeof header};
    // Aligned for cmsghdr so the CMSG macros can place one header there; CMSG_SPACE leaves room
    // for one int with its padding.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};

    RequestMessage()
    {
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    RequestMessage(const RequestMessage&) = delete;
    RequestMessage& operator=(const RequestMessage&) = delete;
};

}  // namespace

bool SendExtractFrame(int socket, ExtractFrame type, std::string_view payload)
{
    char header[EXTRACT_HEADER_BYTES];
    putU32(header, static_cast<std::uint32_t>(type));
    putU32(header + 4, static_cast<std::uint32_t>(payload.size()));
    return writeAll(socket, header, sizeof header) && writeAll(socket, payload.data(), payload.size());
}

bool SendExtractRequest(int socket, int fd)
{
    RequestMessage request;
    putU32(request.header, static_cast<std::uint32_t>(ExtractFrame::Request));
    // A request has no payload, so its length is 0.
    putU32(request.header + 4, 0);
    msghdr& message = request.message;
    cmsghdr* attached = CMSG_FIRSTHDR(&message);
    attached->cmsg_level = SOL_SOCKET;
    attached->cmsg_type = SCM_RIGHTS;
    attached->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(attached), &fd, sizeof fd);
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // Success only when the whole header went out in this one call, together with the descriptor.
    return sent == static_cast<ssize_t>(sizeof request.header);
}

int ReceiveExtractRequest(int socket)
{
    RequestMessage request;
    msghdr& message = request.message;
    ssize_t got = 0;
    do {
        // MSG_WAITALL waits for the whole header; MSG_CMSG_CLOEXEC marks the received descriptor
        // close-on-exec.
        got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL);
    } while (got < 0 && errno == EINTR);
    int fd = -1;
    for (cmsghdr* attached = CMSG_FIRSTHDR(&message); attached; attached = CMSG_NXTHDR(&message, attached)) {
        // Only an SCM_RIGHTS entry sized for exactly one descriptor is taken.
        if (attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS
            && attached->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&fd, CMSG_DATA(attached), sizeof fd);
    }
    // A closed peer gives 0 bytes and fails here, as do a short message, truncated control data or
    // another frame type.
    const bool isRequest = got == static_cast<ssize_t>(sizeof request.header) && !(message.msg_flags & MSG_CTRUNC)
                           && DecodeExtractHeader(request.header).type == ExtractFrame::Request;
    // A descriptor that arrived with a rejected message is closed rather than returned.
    if (!isRequest && fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

std::string EncodeExtractFailure(DocumentFailure failure, std::uint32_t detail)
{
    // Eight bytes: the failure kind, then its detail.
    std::string payload(8, '\0');
    putU32(payload.data(), static_cast<std::uint32_t>(failure));
    putU32(payload.data() + 4, detail);
    return payload;
}

ExtractFrameHeader DecodeExtractHeader(const char* bytes)
{
    // The type is not checked here; the caller decides what to do with an unknown one.
    return {static_cast<ExtractFrame>(getU32(bytes)), getU32(bytes + 4)};
}

bool DecodeExtractFailure(std::string_view payload, DocumentFailure& failure, std::uint32_t& detail)
{
    if (payload.size() != 8)
        return false;
    const std::uint32_t kind = getU32(payload.data());
    // The parent's own reasons never come from the helper.
    if (kind == 0 || kind >= static_cast<std::uint32_t>(DocumentFailure::HelperCrashed))
        return false;
    failure = static_cast<DocumentFailure>(kind);
    detail = getU32(payload.data() + 4);
    return true;
}
