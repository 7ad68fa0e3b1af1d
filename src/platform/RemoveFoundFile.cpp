#include "platform/RemoveFoundFile.h"

#include "platform/RenameNoReplace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Outcome = Removal::Outcome;

// A name beside the file for the moment of its last check: on its file
// system, unique for this process, and beginning with the file's own name
// where that fits.
QByteArray asideName(const QByteArray& name)
{
    static std::atomic<unsigned> counter{0};
    const QByteArray suffix = ".varemo-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++);
    return name.size() + suffix.size() <= NAME_MAX ? name + suffix : suffix;
}

// Checking a name and then unlinking it would remove a file renamed over it
// in between. So the file is first moved aside: what lies there is fixed,
// and only that is checked and removed. A file that is not the one found
// goes back, or, when its name was taken again meanwhile, stays beside it.
Removal removeAside(const FoundFile& file)
{
    const int directory = file.Parent();
    const QByteArray aside = asideName(file.Name());
    if (const int error = RenameNoReplace(directory, file.Name(), directory, aside))
        return {Outcome::Failed, error};
    const bool found = file.isAt(directory, aside);
    if (found && ::unlinkat(directory, aside.constData(), 0) == 0)
        return {Outcome::Removed};
    const int error = errno;
    RenameNoReplace(directory, aside, directory, file.Name());
    return found ? Removal {Outcome::Failed, error} : Removal {Outcome::ChangedSinceSearch};
}

}  // namespace

Removal RemoveFoundFile(const SearchRoot& root, const QByteArray& nativePath, const FileIdentity& identity,
                        std::uint64_t size, const ContentCheck& check)
{
    const FoundFile file(root, nativePath, identity, size, check);
    return file.Refusal() ? *file.Refusal() : removeAside(file);
}
