// The substring search candidates side by side on text held in memory.
#include "BenchText.h"

#include "engine/TextSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// Both texts are 8 MiB, so byte rates compare directly.
constexpr std::size_t TEXT_BYTES = 8 << 20;

const QByteArray& text8()
{
    // Built once and shared by every 8-bit benchmark.
    static const QByteArray text = BenchText(TEXT_BYTES);
    return text;
}

const QString& text16()
{
    // TEXT_BYTES/2 units of two bytes each come to the same 8 MiB as the 8-bit text.
    static const QString text = BenchWideText(TEXT_BYTES / 2);
    return text;
}

const char* needleFor(const benchmark::State& state)
{
    // Neither needle occurs: BenchText rewrites every "demo" in any case, and it holds only
    // letters, blanks and line breaks, so "needle42" cannot match. Every search scans the whole
    // text.
    return state.range(0) == 0 ? "Demo" : "needle42";
}

// Also labels the run with its needle, so the two args tell apart in the report.
void setBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetLabel(needleFor(state));
}

void BM_Search8_memmem(benchmark::State& state)
{
    const QByteArray& text = text8();
    const std::string_view needle = needleFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(text.constData(), text.size(), needle.data(), needle.size()));
    setBytes(state, text.size());
}

void BM_Search8_horspool(benchmark::State& state)
{
    const QByteArray& text = text8();
    const std::string_view needle = needleFor(state);
    // The searcher's tables are built outside the loop, so only the scan is timed.
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(std::search(text.begin(), text.end(), searcher));
    setBytes(state, text.size());
}

void BM_Search8_own(benchmark::State& state)
{
    const QByteArray& text = text8();
    const std::string_view needle = needleFor(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ContainsText(text.constData(), text.size(), needle.data(), needle.size()));
    setBytes(state, text.size());
}

// Plain memmem on UTF-16 bytes can match across two units at an odd offset. Such a hit is skipped
// and the scan resumes one byte later: a hit at byte 7 restarts at byte 8, and only an even offset
// counts as found.
void BM_Search16_memmemAligned(benchmark::State& state)
{
    const QString& text = text16();
    const QString needle = QString::fromLatin1(needleFor(state));
    const auto* bytes = reinterpret_cast<const char*>(text.utf16());
    const std::size_t total = text.size() * 2;
    for (auto _ : state) {
        bool found = false;
        for (std::size_t from = 0; from < total && !found;) {
            // The needle length is in bytes: 4 units of "Demo" give 8.
            const void* hit = memmem(bytes + from, total - from, needle.utf16(), needle.size() * 2);
            if (!hit)
                break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
            found = at % 2 == 0;
            from = at + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    setBytes(state, total);
}

void BM_Search16_own(benchmark::State& state)
{
    const QString& text = text16();
    const QString needle = QString::fromLatin1(needleFor(state));
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* wanted = reinterpret_cast<const char16_t*>(needle.utf16());
    for (auto _ : state)
        benchmark::DoNotOptimize(ContainsText(units, text.size(), wanted, needle.size()));
    setBytes(state, text.size() * 2);
}

void BM_TextLength8(benchmark::State& state)
{
    const QByteArray& text = text8();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLength(text.constData(), text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TextLength16(benchmark::State& state)
{
    const QString& text = text16();
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLength(units, text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void BM_Fold8(benchmark::State& state)
{
    // A copy, because folding works in place; after the first iteration it folds text that is
    // already folded.
    QByteArray text = text8();
    for (auto _ : state) {
        FoldAsciiLetters(text.data(), text.size());
        // ClobberMemory makes the writes count as observed, so the folding is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Fold16(benchmark::State& state)
{
    QString text = text16();
    for (auto _ : state) {
        // data() gives writable units; the cast matches the char16_t overload.
        FoldAsciiLetters(reinterpret_cast<char16_t*>(text.data()), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

}  // namespace

// Arg 0 searches "Demo" and arg 1 "needle42".
BENCHMARK(BM_Search8_memmem)->Arg(0)->Arg(1);
BENCHMARK(BM_Search8_horspool)->Arg(0)->Arg(1);
BENCHMARK(BM_Search8_own)->Arg(0)->Arg(1);
BENCHMARK(BM_Search16_memmemAligned)->Arg(0)->Arg(1);
BENCHMARK(BM_Search16_own)->Arg(0)->Arg(1);
BENCHMARK(BM_TextLength8);
BENCHMARK(BM_TextLength16);
BENCHMARK(BM_Fold8);
BENCHMARK(BM_Fold16);
