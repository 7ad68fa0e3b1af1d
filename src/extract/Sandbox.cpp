/*
 * Sets up the helper's confinement with rlimits and a libseccomp filter. LimitAddressSpace first
 * asks CanLimitAddressSpace, and LimitProcessorTimeFromNow reads the time used so far through
 * getrusage. InstallSyscallFilter builds a filter that allows every call except those addRules
 * lists.
 */
#include "extract/Sandbox.h"

#include <seccomp.h>

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

}  // namespace

bool CanLimitAddressSpace()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

namespace {

std::uint64_t usedProcessorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Whole seconds of user plus system time; the microseconds are dropped.
    return static_cast<std::uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec);
}

bool addRules(scmp_filter_ctx filter)
{
    const int refused = SCMP_ACT_ERRNO(EACCES);
    // The rules are added in order and the chain stops at the first one that fails. Socket calls
    // get an error back, while exec ends the process.
    return seccomp_rule_add(filter, refused, SCMP_SYS(socket), 0) == 0
           && seccomp_rule_add(filter, refused, SCMP_SYS(socketpair), 0) == 0
           && seccomp_rule_add(filter, refused, SCMP_SYS(io_uring_setup), 0) == 0
           && seccomp_rule_add(filter, SCMP_ACT_KILL_PROCESS, SCMP_SYS(execve), 0) == 0
           && seccomp_rule_add(filter, SCMP_ACT_KILL_PROCESS, SCMP_SYS(execveat), 0) == 0;
}

}  // namespace

void LimitAddressSpace(std::uint64_t bytes)
{
    if (!CanLimitAddressSpace())
        return;
    // Soft and hard limits are equal, so an unprivileged process cannot raise this cap later.
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
}

void LimitProcessorTimeFromNow(unsigned seconds)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_CPU, &limit);
    // Only the soft limit moves: an unprivileged process could not raise a
    // lowered hard one for the next file.
    limit.rlim_cur = static_cast<rlim_t>(usedProcessorSeconds() + seconds);
    // Example: 25 s used and 10 allowed give 35; with a hard limit of 30, the soft one stops at
    // 30.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CPU, &limit);
}

bool InstallSyscallFilter()
{
    const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter)
        return false;
    const bool installed = addRules(filter) && seccomp_load(filter) == 0;
    // The context is released either way; a filter that was loaded stays in force.
    seccomp_release(filter);
    return installed;
}

void CloseDescriptorsFrom(int first)
{
    ::syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U);
}
