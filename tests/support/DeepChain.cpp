/*
 * Builds and removes the directory chain one level at a time with openat and mkdirat, so no call
 * ever receives more than one name. The constructor creates each level and writes the leaf file,
 * reporting trouble through ADD_FAILURE rather than stopping the test. The destructor first gives
 * the last directory mode 0755 again, then walks down, unlinks the leaf and climbs back through
 * ".." removing each level. name pads the level number on the left with 'd': level 7 at length 5
 * is "dddd7". leafPath joins the full path for code that takes one.
 */
#include "support/DeepChain.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr char LEAF[] = "deepest.txt";

}  // namespace

DeepChain::DeepChain(const QByteArray& root, int levels, int nameLength)
    : m_root(root), m_levels(levels), m_nameLength(nameLength)
{
    int fd = ::open(m_root.constData(), DIRECTORY_FLAGS);
    // Stops once a level cannot be opened, leaving fd negative for the check below.
    for (int level = 0; level < m_levels && fd >= 0; ++level) {
        const QByteArray next = name(level);
        if (::mkdirat(fd, next.constData(), 0755) != 0)
            ADD_FAILURE() << "mkdirat failed at level " << level;
        const int child = ::openat(fd, next.constData(), DIRECTORY_FLAGS);
        ::close(fd);
        fd = child;
    }
    if (fd < 0) {
        ADD_FAILURE() << "the chain could not be made";
        return;
    }
    const int leaf = ::openat(fd, LEAF, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(::write(leaf, "deep", 4), 4);
    ::close(leaf);
    ::close(fd);
}

DeepChain::~DeepChain()
{
    // Restores whatever mode setLastDirectoryMode left, so the last directory can be opened and
    // its file unlinked.
    setLastDirectoryMode(0755);
    int fd = ::open(m_root.constData(), DIRECTORY_FLAGS);
    int level = 0;
    for (; level < m_levels && fd >= 0; ++level) {
        const int child = ::openat(fd, name(level).constData(), DIRECTORY_FLAGS);
        ::close(fd);
        fd = child;
    }
    // If any level cannot be opened, nothing is removed.
    if (fd < 0)
        return;
    ::unlinkat(fd, LEAF, 0);
    // After a full walk, level equals m_levels. The loop then removes levels m_levels-1 down to 0,
    // the last one from the root.
    while (level-- > 0) {
        const int parent = ::openat(fd, "..", DIRECTORY_FLAGS);
        ::close(fd);
        fd = parent;
        ::unlinkat(fd, name(level).constData(), AT_REMOVEDIR);
    }
    ::close(fd);
}

QByteArray DeepChain::name(int level) const
{
    // rightJustified does not truncate, so a number longer than nameLength makes a longer name.
    return QByteArray::number(level).rightJustified(m_nameLength, 'd');
}

QByteArray DeepChain::leafPath() const
{
    QByteArray path = m_root;
    for (int level = 0; level < m_levels; ++level)
        path += '/' + name(level);
    return path + '/' + LEAF;
}

void DeepChain::setLastDirectoryMode(mode_t mode)
{
    int fd = ::open(m_root.constData(), DIRECTORY_FLAGS);
    // Stops at the parent of the last directory: with 3 levels it opens levels 0 and 1, then
    // changes the mode of name(2).
    for (int level = 0; level + 1 < m_levels && fd >= 0; ++level) {
        const int child = ::openat(fd, name(level).constData(), DIRECTORY_FLAGS);
        ::close(fd);
        fd = child;
    }
    if (fd >= 0 && m_levels > 0)
        ::fchmodat(fd, name(m_levels - 1).constData(), mode, 0);
    if (fd >= 0)
        ::close(fd);
}
