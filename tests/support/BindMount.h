#pragma once

#include <QByteArray>

#include <functional>

// Runs check in a forked child with a mount namespace of its own in which the
// directory target shows the directory source (mount --bind); the mount goes
// with the child, whatever happens. Returns what check returned; false when
// the child could not mount (no root, or a container that forbids it; a
// check of true tells) or crashed. Use only checks that need no gtest
// assertions inside (report through the return value).
bool RunWithBindMount(const QByteArray& source, const QByteArray& target, const std::function<bool()>& check);
