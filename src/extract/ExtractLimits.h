#pragma once

#include <cstddef>
#include <cstdint>

// What one document may cost the helper. Tests and fuzz targets shrink them.
struct ExtractLimits
{
    std::size_t textBytes = std::size_t{64} << 20;
    std::uint32_t members = 10000;
    // Counted from the bytes the decompressors actually produced, never from
    // the sizes an archive declares.
    std::uint64_t inflatedBytes = std::uint64_t{256} << 20;
    // Unpacked bytes per byte of the file, checked once more than
    // ratioFreeBytes are unpacked (small files of repeated markup compress
    // far beyond any sane ratio without harm).
    std::uint64_t ratio = 200;
    std::uint64_t ratioFreeBytes = std::uint64_t{16} << 20;
    // Containers inside each other: a gzip of an OpenDocument is 2 deep.
    int depth = 2;
};
