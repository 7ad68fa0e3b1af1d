#pragma once

#include <functional>

// Runs check in a forked child after prepare (which sets the child up and
// returns false when it cannot). Returns what check returned; false when the
// child could not run it or crashed. Use only checks that need no gtest
// assertions inside (report through the return value).
bool RunInChild(const std::function<bool()>& prepare, const std::function<bool()>& check);
