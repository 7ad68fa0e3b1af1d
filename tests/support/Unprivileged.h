#pragma once

#include <functional>

// Runs check in a forked child that has dropped root rights (to nobody), so
// that permission bits bite even when the tests run as root. Returns what
// check returned; false when the child could not run it. Without root rights
// the check runs in a child as it is. Use only checks that need no gtest
// assertions inside (report through the return value).
bool RunUnprivileged(const std::function<bool()>& check);
