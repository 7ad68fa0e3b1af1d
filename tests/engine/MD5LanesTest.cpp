#include "engine/MD5Lanes.h"
#include "engine/MD5.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

using Stream = std::vector<unsigned char>;
using Digest = std::array<unsigned char, 16>;

Digest scalarDigest(const Stream& data)
{
    MD5 md5;
    md5.Update(data.data(), data.size());
    md5.Finalize();
    return md5.GetRawDigest();
}

// Runs one stream per lane: each lane takes three whole blocks at a time
// while it has them and sits out after; the scalar MD5 finishes it.
std::vector<Digest> sideBySide(MD5Lanes& lanes, const std::vector<Stream>& streams)
{
    std::vector<std::size_t> done(streams.size(), 0);
    for (bool more = true; more;) {
        more = false;
        const unsigned char* blocks[MD5Lanes::MAX_LANES] = {};
        for (std::size_t lane = 0; lane < streams.size(); ++lane) {
            if (streams[lane].size() - done[lane] >= 3 * 64) {
                blocks[lane] = streams[lane].data() + done[lane];
                done[lane] += 3 * 64;
                more = true;
            }
        }
        if (more)
            lanes.Transform(blocks, 3);
    }
    std::vector<Digest> digests;
    for (std::size_t lane = 0; lane < streams.size(); ++lane) {
        MD5 md5 = lanes.Resume(static_cast<int>(lane), done[lane]);
        md5.Update(streams[lane].data() + done[lane], streams[lane].size() - done[lane]);
        md5.Finalize();
        digests.push_back(md5.GetRawDigest());
        lanes.Reset(static_cast<int>(lane));
    }
    return digests;
}

// Streams of other lengths side by side, in every width this processor
// has: each digest equals the scalar one of the same bytes.
TEST(MD5Lanes, EveryLaneEqualsTheScalarDigest)
{
    std::mt19937 random(7);
    std::vector<Stream> streams;
    for (std::size_t length : {0, 1, 55, 56, 64, 1000, 4096 + 63, 20000}) {
        Stream bytes(length);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random());
        streams.push_back(bytes);
    }
    for (int width : {4, MD5Lanes::HostWidth()}) {
        SCOPED_TRACE(width);
        MD5Lanes lanes(width);
        for (std::size_t first = 0; first < streams.size(); first += static_cast<std::size_t>(width)) {
            const std::vector<Stream> group(streams.begin() + static_cast<long>(first),
                                            streams.begin() + static_cast<long>(first) + width);
            const std::vector<Digest> digests = sideBySide(lanes, group);
            for (std::size_t i = 0; i < group.size(); ++i)
                EXPECT_EQ(digests[i], scalarDigest(group[i])) << "length " << group[i].size();
        }
    }
}

}  // namespace
