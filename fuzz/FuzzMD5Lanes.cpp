// Digests arbitrary bytes as several streams side by side in the MD5 lanes,
// in every width the processor runs, and compares each stream's digest with
// the plain MD5 of the same bytes; any difference aborts.
#include "engine/MD5.h"
#include "engine/MD5Lanes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Stream
{
    const unsigned char* data;
    std::size_t size;
    std::size_t done = 0;
};

// The first byte splits the input: each lane's stream takes a share of the
// rest, so lengths differ and lanes end at different blocks.
std::vector<Stream> split(const std::uint8_t* data, std::size_t size, int width)
{
    std::vector<Stream> streams;
    const unsigned seed = size > 0 ? data[0] : 0;
    std::size_t at = size > 0 ? 1 : 0;
    for (int lane = 0; lane < width; ++lane) {
        const std::size_t left = size - at;
        const std::size_t share = lane == width - 1 ? left : left * ((seed >> (lane % 8)) % 4) / 8;
        streams.push_back({data + at, share});
        at += share;
    }
    return streams;
}

void check(const std::uint8_t* data, std::size_t size, int width)
{
    MD5Lanes lanes(width);
    std::vector<Stream> streams = split(data, size, width);
    for (bool more = true; more;) {
        more = false;
        const unsigned char* blocks[MD5Lanes::MAX_LANES] = {};
        for (std::size_t lane = 0; lane < streams.size(); ++lane) {
            if (streams[lane].size - streams[lane].done >= 64) {
                blocks[lane] = streams[lane].data + streams[lane].done;
                streams[lane].done += 64;
                more = true;
            }
        }
        if (more)
            lanes.Transform(blocks, 1);
    }
    for (std::size_t lane = 0; lane < streams.size(); ++lane) {
        const Stream& stream = streams[lane];
        MD5 side = lanes.Resume(static_cast<int>(lane), stream.done);
        side.Update(stream.data + stream.done, stream.size - stream.done);
        side.Finalize();
        MD5 plain;
        plain.Update(stream.data, stream.size);
        plain.Finalize();
        if (side.GetRawDigest() != plain.GetRawDigest())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check(data, size, 4);
    if (MD5Lanes::HostWidth() == 8)
        check(data, size, 8);
    return 0;
}
