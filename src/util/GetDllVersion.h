#pragma once

#include <QString>

#include <cstdint>

// The version a shared library reports through its exported DllGetVersion,
// as major * 65536 + minor (each to its low 16 bits); 0 when the library
// cannot be loaded, has no such export or the call fails.
std::uint32_t GetDllVersion(const QString& library);

// The record DllGetVersion fills; the caller sets cbSize to its size (20).
struct DllVersionInfo
{
    std::uint32_t cbSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformID;
};
