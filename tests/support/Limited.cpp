#include "support/Limited.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool lowerSoftLimit(int resource, rlim_t value)
{
    struct rlimit limit {};
    if (value == 0)
        return true;
    if (::getrlimit(resource, &limit) != 0)
        return false;
    limit.rlim_cur = value;
    return ::setrlimit(resource, &limit) == 0;
}

}  // namespace

bool RunLimited(rlim_t openFiles, rlim_t stackBytes, const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (!lowerSoftLimit(RLIMIT_NOFILE, openFiles) || !lowerSoftLimit(RLIMIT_STACK, stackBytes))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
