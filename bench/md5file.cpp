// Prints the MD5 of each file as the duplicate search forms it, like md5sum:
// all files side by side in the MD5 lanes (FileChecksums).
// Usage: varemo_md5file [-c CHUNK_BYTES] FILE...
#include "engine/CChecksummer.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

int main(int argc, char** argv)
{
    int first = 1;
    std::size_t chunkLimit = CHUNK_LIMIT;
    if (argc > 2 && std::strcmp(argv[1], "-c") == 0) {
        chunkLimit = std::strtoull(argv[2], nullptr, 10);
        first = 3;
    }
    std::vector<ChecksumJob> jobs;
    int status = 0;
    for (int i = first; i < argc; ++i) {
        struct stat info {};
        if (::stat(argv[i], &info) != 0) {
            std::fprintf(stderr, "%s: cannot digest\n", argv[i]);
            status = 1;
            continue;
        }
        ChecksumJob job;
        job.path = QFile::decodeName(argv[i]);
        job.nativePath = argv[i];
        job.size = static_cast<std::uint64_t>(info.st_size);
        jobs.push_back(job);
    }
    CChecksummer(chunkLimit).FileChecksums(jobs);
    for (const ChecksumJob& job : jobs) {
        if (!job.done) {
            std::fprintf(stderr, "%s: cannot digest\n", job.nativePath.constData());
            status = 1;
            continue;
        }
        std::printf("%s  %s\n", qPrintable(job.text), job.nativePath.constData());
    }
    return status;
}
