/*
 * Reads the calling thread's block-input count from getrusage, or 0 when that fails.
 */
#include "platform/ThreadDiskReads.h"

#include <sys/resource.h>

std::int64_t ThreadDiskReads()
{
    rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    return usage.ru_inblock;
}
