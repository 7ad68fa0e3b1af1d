#include "util/RunProgram.h"

#include <QProcess>

bool RunProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}
