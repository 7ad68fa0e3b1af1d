// Searches arbitrary file content with small chunk limits and pieces, and
// compares with the plain whole-chunk search of the tests: the pieces must
// never change which strings a chunk holds.
#include "engine/CContentMatcher.h"

#include "ReferenceContentSearch.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Byte 0: flags (case, unicode, chunk limit, piece size); byte 1: the
// lengths of two strings (up to 15 bytes each, Latin-1); then the strings,
// then the content.
struct Input
{
    bool caseSensitive = false;
    bool unicode = false;
    std::size_t chunkLimit = 0;
    std::size_t piece = 0;
    QStringList strings;
    QByteArray content;
};

bool parse(const std::uint8_t* data, std::size_t size, Input& input)
{
    if (size < 2)
        return false;
    static constexpr std::size_t limits[] = {101, 150, 256, 1001};
    static constexpr std::size_t pieces[] = {64, 66, 128, 4096};
    input.caseSensitive = (data[0] & 1) != 0;
    input.unicode = (data[0] & 2) != 0;
    input.chunkLimit = limits[(data[0] >> 2) & 3];
    input.piece = pieces[(data[0] >> 4) & 3];
    std::size_t at = 2;
    for (const std::size_t length : {std::size_t {data[1]} & 15, std::size_t {data[1]} >> 4}) {
        if (length == 0 || at + length > size)
            continue;
        input.strings << QString::fromLatin1(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length));
        at += length;
    }
    input.content = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(size - at));
    return !input.strings.isEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir dir;
    Input input;
    if (!parse(data, size, input))
        return 0;
    const QString path = dir.filePath("content.bin");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input.content) != input.content.size())
        std::abort();
    file.close();
    CContentMatcher matcher(input.chunkLimit, input.piece);
    QString found;
    ReadFailure failure;
    const bool result =
        matcher.FindStringsInFile(path, QFile::encodeName(path), static_cast<std::uint64_t>(input.content.size()),
                                  input.caseSensitive, input.unicode, input.strings, found, failure);
    const ReferenceOutcome expected =
        ReferenceContentSearch(input.content, input.strings, input.caseSensitive, input.unicode, input.chunkLimit);
    if (result != expected.result || found != expected.found || failure.isFailed())
        std::abort();
    return 0;
}
