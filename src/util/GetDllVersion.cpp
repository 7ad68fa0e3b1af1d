/*
 * Loads the library with dlopen, calls its exported DllGetVersion with a record whose size field
 * is set, packs the major and minor numbers into one value and unloads the library again.
 */
#include "util/GetDllVersion.h"

#include <QFile>

#include <dlfcn.h>

std::uint32_t GetDllVersion(const QString& library)
{
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return 0;
    using GetVersion = std::int32_t (*)(DllVersionInfo*);
    std::uint32_t version = 0;
    if (auto* function = reinterpret_cast<GetVersion>(::dlsym(handle, "DllGetVersion"))) {
        DllVersionInfo info{sizeof(DllVersionInfo), 0, 0, 0, 0};
        // A negative return counts as failure.
        if (function(&info) >= 0)
            version = ((info.dwMajorVersion & 0xFFFFu) << 16) + (info.dwMinorVersion & 0xFFFFu);
    }
    ::dlclose(handle);
    return version;
}
