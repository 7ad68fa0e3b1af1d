#pragma once

#include <cstddef>
#include <cstdint>

// Largest single read of file content (content matching and checksums).
constexpr std::size_t CHUNK_LIMIT = 104857600;
// Least time between two progress updates of the content phase and the
// duplicate pass.
constexpr std::uint32_t PROGRESS_INTERVAL = 1000;
// Least time between two status updates of the walk.
constexpr std::uint32_t WALK_STATUS_INTERVAL = 500;
