/*
 * Runs check through RunInChild with a setup step that, only for root, drops to the user and group
 * the code names nobody.
 */
#include "support/Unprivileged.h"

#include "support/ChildProcess.h"

#include <grp.h>
#include <unistd.h>

bool RunUnprivileged(const std::function<bool()>& check)
{
    const auto dropRoot = [] {
        if (::geteuid() != 0)
            return true;
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        // Groups and gid change before the uid, because a process that has left root can no longer
        // change them; any failed step makes the setup return false.
        return ::setgroups(0, nullptr) == 0 && ::setgid(nobodyGroup) == 0 && ::setuid(nobody) == 0;
    };
    return RunInChild(dropRoot, check);
}
