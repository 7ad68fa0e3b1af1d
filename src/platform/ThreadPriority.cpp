#include "platform/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int BACKGROUND_STEPS = 5;

}  // namespace

void LowerThreadPriority()
{
    // On Linux the nice value belongs to each thread; PRIO_PROCESS with a
    // thread id sets just that one. Lowering is always allowed; a failure
    // leaves the thread as it was, which only costs the window a little.
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, current + BACKGROUND_STEPS);
}
