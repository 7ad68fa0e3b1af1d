/*
 * Forks. The child runs prepare, then check, and exits with 2, 1 or 0. The parent waits and
 * returns true only for a normal exit with status 0.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

bool RunInChild(const std::function<bool()>& prepare, const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // _exit skips atexit handlers and static destructors in the forked copy of the test
        // program.
        if (!prepare())
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    // A child killed by a signal fails WIFEXITED, so a crash counts as false. Exit codes 1 and 2
    // both look alike to the caller.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
