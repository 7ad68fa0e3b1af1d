#include "support/BindMount.h"

#include "support/ChildProcess.h"

#include <sched.h>
#include <sys/mount.h>

bool RunWithBindMount(const QByteArray& source, const QByteArray& target, const std::function<bool()>& check)
{
    const auto mountPrivately = [&] {
        // Private propagation keeps the bind mount out of every other namespace.
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
               && ::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0;
    };
    return RunInChild(mountPrivately, check);
}
