// A library that answers DllGetVersion like a Windows system library.
#include <cstdint>

namespace {

struct DllVersionInfo
{
    std::uint32_t cbSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformID;
};

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t DllGetVersion(DllVersionInfo* info)
{
    if (info->cbSize != sizeof(DllVersionInfo))
        return -1;
    info->dwMajorVersion = VERSION_MAJOR;
    info->dwMinorVersion = VERSION_MINOR;
    return RESULT;
}
