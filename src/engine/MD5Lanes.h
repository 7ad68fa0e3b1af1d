#pragma once

#include "engine/MD5.h"

#include <cstddef>
#include <cstdint>

// MD5 of several independent streams at once, one stream in each lane of
// the processor's vector registers: eight with AVX2, four without, chosen at
// run time. A lane advances by whole 64-byte blocks only; a stream's last
// partial block and its padding are the scalar MD5's, which takes the lane
// over (Resume). Equal to MD5 byte for byte; only faster when several
// streams have blocks to give at the same time.
class MD5Lanes
{
public:
    static constexpr int MAX_LANES = 8;

    // width: 8 or 4 lanes; 0: as many as this processor runs at once.
    explicit MD5Lanes(int width = 0);
    static int HostWidth();
    int Width() const { return m_width; }
    // Starts the lane's stream afresh.
    void Reset(int lane);
    // Compresses count blocks for each lane below Width(): blocks[lane]
    // points at count * 64 bytes, or is null for a lane to leave as it is.
    void Transform(const unsigned char* const* blocks, std::size_t count);
    // A scalar MD5 that goes on from the lane after bytes bytes.
    MD5 Resume(int lane, std::uint64_t bytes) const;

private:
    // a, b, c, d of every lane, lane by lane within each word.
    alignas(32) std::uint32_t m_state[4][MAX_LANES];
    int m_width;
};
