/*
 * Runs a check in a forked child after lowering the soft limits on open descriptors and stack
 * size. Each limit keeps the hard limit read by getrlimit; a value of 0 leaves that limit
 * untouched.
 */
#include "support/Limited.h"

#include "support/ChildProcess.h"

namespace {

bool lowerSoftLimit(int resource, rlim_t value)
{
    struct rlimit limit {};
    if (value == 0)
        return true;
    if (::getrlimit(resource, &limit) != 0)
        return false;
    // Only the soft limit changes; setrlimit fails if it would exceed the hard one.
    limit.rlim_cur = value;
    return ::setrlimit(resource, &limit) == 0;
}

}  // namespace

bool RunLimited(rlim_t openFiles, rlim_t stackBytes, const std::function<bool()>& check)
{
    return RunInChild(
        [=] { return lowerSoftLimit(RLIMIT_NOFILE, openFiles) && lowerSoftLimit(RLIMIT_STACK, stackBytes); }, check);
}
