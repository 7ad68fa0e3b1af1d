#pragma once

#include <sys/resource.h>

#include <functional>

// Runs check in a forked child whose soft limits of open descriptors and of
// the stack size are lowered to these (0 keeps a limit as it is), so that a
// walk that needs a descriptor or a stack frame per level fails there.
// Returns what check returned; false when the child crashed. Use only checks
// that need no gtest assertions inside (report through the return value).
bool RunLimited(rlim_t openFiles, rlim_t stackBytes, const std::function<bool()>& check);
