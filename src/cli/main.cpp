#include "cli/CliApplication.h"
#include "platform/OpenFileLimit.h"

#include <QByteArray>
#include <QList>

#include <cstdio>

int main(int argc, char* argv[])
{
    RaiseOpenFileLimit();
    // Raw bytes: a start directory not valid in the locale's encoding must
    // still be found.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return CliApplication(stdout, stderr).Run(args);
}
