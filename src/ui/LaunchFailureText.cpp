/*
 * Builds the message as lines: the messageId text with path, a blank line, the file manager's
 * reply if any, then why the program failed: it never started, a signal ended it, or its exit
 * status.
 */
#include "ui/LaunchFailureText.h"

#include "framework/StringTable.h"
#include "util/FileLauncher.h"

#include <QStringList>

QString LaunchFailureText(int messageId, const QString& path, const LaunchFailure& failure)
{
    QStringList lines {LoadString(messageId).arg(path), QString()};
    if (!failure.busReply.isEmpty())
        lines.append(LoadString(IDS_FILE_MANAGER_REPLY).arg(failure.busReply));
    if (!failure.started)
        lines.append(FormatString(IDS_START_FAILED, failure.program));
    else if (failure.exit.signal != 0)
        lines.append(LoadString(IDS_PROGRAM_SIGNAL).arg(failure.program, QString::number(failure.exit.signal)));
    else
        lines.append(LoadString(IDS_PROGRAM_EXIT_STATUS).arg(failure.program, QString::number(failure.exit.exitCode)));
    return lines.join(u'\n');
}
