#pragma once

#include <cstdint>

// The blocks the calling thread has had read from a device so far. It grows
// only while the thread's reads miss the page cache, so a change between two
// calls tells that the work in between waited on a disk.
std::int64_t ThreadDiskReads();
