// MD5 throughput in memory, in the 64 KiB to 100 MiB pieces FileChecksum feeds.
#include "engine/MD5.h"
#include "engine/MD5Lanes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each iteration hashes the whole buffer with a fresh MD5 object, so setup and finalisation are
// timed along with the update; range(0) is the buffer length, registered below as 64 KiB and 16
// MiB.
void BM_MD5(benchmark::State& state)
{
    std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)));
    // A fixed pattern keeps runs repeatable: i*31+7 wraps to a byte, e.g. i=1 gives 38 and i=9
    // gives 286-256=30.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 31 + 7);
    for (auto _ : state) {
        MD5 md5;
        md5.Update(data.data(), data.size());
        md5.Finalize();
        // Using the digest keeps the compiler from dropping the hashing as dead work.
        benchmark::DoNotOptimize(md5.GetRawDigest());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// Streams of the given size side by side, one per lane (arg 1: the width,
// 4 or 8): the bytes of all of them per second.
void BM_MD5Lanes(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    // The number of streams follows lanes.Width(), not range(1) directly.
    MD5Lanes lanes(static_cast<int>(state.range(1)));
    std::vector<std::vector<unsigned char>> streams(static_cast<std::size_t>(lanes.Width()),
                                                    std::vector<unsigned char>(bytes));
    for (std::size_t s = 0; s < streams.size(); ++s) {
        for (std::size_t i = 0; i < bytes; ++i)
            streams[s][i] = static_cast<unsigned char>(i * 31 + 7 * s);
    }
    // Sized for the widest lane count; only the first Width() entries are set below.
    const unsigned char* blocks[MD5Lanes::MAX_LANES] = {};
    for (auto _ : state) {
        for (std::size_t s = 0; s < streams.size(); ++s) {
            // Each lane is reset every iteration so that every digest starts from a fresh state.
            lanes.Reset(static_cast<int>(s));
            blocks[s] = streams[s].data();
        }
        // Only whole 64-byte blocks go through the lanes: 1 MiB is 16384 blocks with no remainder.
        lanes.Transform(blocks, bytes / 64);
        for (std::size_t s = 0; s < streams.size(); ++s) {
            // Resume is given the byte count hashed so far, so Finalize can pad the lane's state
            // like an ordinary MD5.
            MD5 md5 = lanes.Resume(static_cast<int>(s), bytes);
            md5.Finalize();
            benchmark::DoNotOptimize(md5.GetRawDigest());
        }
    }
    // All lanes count: with 1 MiB and width 8, each iteration reports 8 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * streams.size()));
}

}  // namespace

BENCHMARK(BM_MD5)->Arg(64 << 10)->Arg(16 << 20);
BENCHMARK(BM_MD5Lanes)->Args({1 << 20, 4})->Args({1 << 20, 8});
