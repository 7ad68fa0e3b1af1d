// FindStringsInFile on a file in the page cache: read, end of text, folding
// and the search of two absent strings.
#include "BenchText.h"

#include "engine/CContentMatcher.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr std::size_t FILE_BYTES = 16 << 20;

// Members initialise in declaration order, so dir exists before the two paths are taken from it;
// QTemporaryDir removes the folder when this struct is destroyed.
struct BenchFiles {
    QTemporaryDir dir{QDir::tempPath() + "/varemo-bench-XXXXXX"};
    QString ansiPath = dir.filePath("ansi.txt");
    QString widePath = dir.filePath("wide.txt");

    BenchFiles()
    {
        write(ansiPath, BenchText(FILE_BYTES));
        // Half the bytes, less one unit, so with the 2-byte mark both files are the same size:
        // (8388608-1)*2+2 = 16777216.
        const QString wide = BenchWideText(FILE_BYTES / 2 - 1);
        // FF FE is the UTF-16LE byte order mark.
        write(widePath, QByteArray("\xff\xfe", 2)
                            + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2));
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};

const BenchFiles& files()
{
    // A function-local static writes the files once, on first use, and every benchmark case shares
    // them.
    static const BenchFiles made;
    return made;
}

// range(0): 1 case-sensitive; range(1): 1 UTF-16 file with unicode on.
void BM_FindStringsInFile(benchmark::State& state)
{
    const bool caseSensitive = state.range(0) != 0;
    const bool unicode = state.range(1) != 0;
    const QString path = unicode ? files().widePath : files().ansiPath;
    const QByteArray nativePath = QFile::encodeName(path);
    // For the wide file the size includes the byte order mark.
    const auto size = static_cast<std::uint64_t>(QFile(path).size());
    const QStringList strings{"Demo", "Test"};
    CContentMatcher matcher;
    QString found;
    ReadFailure failure;
    for (auto _ : state) {
        // BenchText never holds either string in any case, so a find or a read failure means the
        // run measured something else.
        if (matcher.FindStringsInFile(path, nativePath, size, caseSensitive, unicode, strings, found, failure)
            || failure.isFailed())
            state.SkipWithError("unexpected find or error");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetLabel(std::string(caseSensitive ? "case-sensitive" : "folded") + (unicode ? ", UTF-16" : ", 8-bit"));
}

}  // namespace

// The product gives four runs: case-sensitive or folded, each on the 8-bit and the UTF-16 file.
BENCHMARK(BM_FindStringsInFile)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);
