// MD5 throughput in memory, in the 64 KiB to 100 MiB pieces FileChecksum feeds.
#include "engine/MD5.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_MD5(benchmark::State& state)
{
    std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 31 + 7);
    for (auto _ : state) {
        MD5 md5;
        md5.Update(data.data(), data.size());
        md5.Finalize();
        benchmark::DoNotOptimize(md5.GetRawDigest());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

}  // namespace

BENCHMARK(BM_MD5)->Arg(64 << 10)->Arg(16 << 20);
