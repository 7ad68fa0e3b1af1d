// Prints the MD5 of each file as FileChecksum forms it, like md5sum.
// Usage: varemo_md5file [-c CHUNK_BYTES] FILE...
#include "engine/CChecksummer.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    int first = 1;
    std::size_t chunkLimit = CHUNK_LIMIT;
    if (argc > 2 && std::strcmp(argv[1], "-c") == 0) {
        chunkLimit = std::strtoull(argv[2], nullptr, 10);
        first = 3;
    }
    CChecksummer checksummer(chunkLimit);
    int status = 0;
    for (int i = first; i < argc; ++i) {
        struct stat info {};
        std::array<unsigned char, 16> digest{};
        QString text;
        if (::stat(argv[i], &info) != 0
            || !checksummer.FileChecksum(QFile::decodeName(argv[i]), argv[i], static_cast<std::uint64_t>(info.st_size),
                                         digest, text)) {
            std::fprintf(stderr, "%s: cannot digest\n", argv[i]);
            status = 1;
            continue;
        }
        std::printf("%s  %s\n", qPrintable(text), argv[i]);
    }
    return status;
}
