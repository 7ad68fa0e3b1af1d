// varemo-extract: Varemo's document helper. Varemo starts it with one end
// of a socket pair as descriptor 3 and hands it open files to extract the
// text of (see platform/ExtractProtocol.h); it is not meant to be run by
// hand.
#include "extract/ExtractLimits.h"
#include "extract/HelperService.h"
#include "extract/Sandbox.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr int SOCKET_FD = 3;
constexpr std::uint64_t ADDRESS_SPACE_BYTES = std::uint64_t{512} << 20;

}  // namespace

int main()
{
    struct stat info {};
    if (::fstat(SOCKET_FD, &info) != 0 || !S_ISSOCK(info.st_mode)) {
        std::fputs("varemo-extract: started by Varemo only\n", stderr);
        return 2;
    }
    CloseDescriptorsFrom(SOCKET_FD + 1);
    LimitAddressSpace(ADDRESS_SPACE_BYTES);
    if (!InstallSyscallFilter()) {
        std::fputs("varemo-extract: the system call filter could not be installed\n", stderr);
        return 3;
    }
    return ServeExtractRequests(SOCKET_FD, ExtractLimits{});
}
