#include "cli/CliApplication.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Arguments are decoded like file names, so paths round-trip to the walk.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QFile::decodeName(argv[i]));
    return CliApplication(stdout, stderr).Run(args);
}
