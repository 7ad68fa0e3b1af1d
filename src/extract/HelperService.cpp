/*
 * Runs the helper's request loop. Each received descriptor is extracted and answered on the
 * socket, either as Text frames followed by Done or as one Failed frame carrying the failure and
 * its detail.
 */
#include "extract/HelperService.h"

#include "extract/DocumentText.h"
#include "extract/ExtractError.h"
#include "extract/Sandbox.h"
#include "platform/ExtractProtocol.h"

#include <algorithm>
#include <new>
#include <string>
#include <unistd.h>

namespace {

bool sendText(int socket, const std::string& text)
{
    // The text is cut into pieces of at most EXTRACT_PIECE_BYTES. Empty text sends only Done.
    for (std::size_t start = 0; start < text.size(); start += EXTRACT_PIECE_BYTES) {
        const std::size_t bytes = std::min(EXTRACT_PIECE_BYTES, text.size() - start);
        if (!SendExtractFrame(socket, ExtractFrame::Text, std::string_view(text).substr(start, bytes)))
            return false;
    }
    return SendExtractFrame(socket, ExtractFrame::Done, {});
}

bool sendFailure(int socket, DocumentFailure failure, std::uint32_t detail)
{
    return SendExtractFrame(socket, ExtractFrame::Failed, EncodeExtractFailure(failure, detail));
}

// The answer for one file; false when the parent cannot be reached.
bool answer(int socket, int fd, const ExtractLimits& limits)
{
    try {
        const std::string text = ExtractDocumentText(fd, limits);
        return sendText(socket, text);
    } catch (const ExtractError& error) {
        return sendFailure(socket, error.failure(), error.detail());
    } catch (const std::bad_alloc&) {
        // Under the address-space cap, a failed allocation is reported as the memory limit and the
        // helper goes on serving.
        return sendFailure(socket, DocumentFailure::LimitReached, static_cast<std::uint32_t>(ExtractLimit::Memory));
    }
}

}  // namespace

int ServeExtractRequests(int socket, const ExtractLimits& limits)
{
    for (;;) {
        const int fd = ReceiveExtractRequest(socket);
        if (fd < 0)
            return 0;
        // The allowance is renewed before each file and counted on top of the time used so far.
        LimitProcessorTimeFromNow(FILE_PROCESSOR_SECONDS);
        const bool answered = answer(socket, fd, limits);
        ::close(fd);
        // The descriptor is already closed when a failed send ends the loop with 1.
        if (!answered)
            return 1;
    }
}
