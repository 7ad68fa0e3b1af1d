#pragma once

#include <cstdint>
#include <functional>

// Milliseconds of a monotonic clock, truncated to 32 bits. Differences are
// taken unsigned, so the wrap is harmless.
std::uint32_t GetTickCount();

// A clock that callers can replace in tests; defaults to GetTickCount.
using TickSource = std::function<std::uint32_t()>;
TickSource DefaultTickSource();
