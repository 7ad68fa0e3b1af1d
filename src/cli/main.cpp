#include "cli/CliApplication.h"
#include "platform/OpenFileLimit.h"
#include "platform/UiLanguage.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    RaiseOpenFileLimit();
    // The locale decides: the command line has no settings file of its own.
    SetUiLanguage(ChooseUiLanguage(QString()));
    // Raw bytes: a start directory not valid in the locale's encoding must
    // still be found.
    // A reader that closes the pipe early must not kill us: writes then fail
    // with EPIPE, which ends the program quietly.
    std::signal(SIGPIPE, SIG_IGN);
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return CliApplication(stdout, stderr).Run(args);
}
