/*
 * Scans the arguments after the program name in order; the first help or version option found
 * decides the text, and "--" ends the scan, so words after it are never read as options.
 */
#include "app/InfoOptions.h"

#include "app/CAboutDlg.h"
#include "framework/StringTable.h"

std::optional<QString> InfoOptionText(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return LoadString(IDS_APP_USAGE);
        if (argument == QLatin1String("--version"))
            return LoadString(IDS_APP_VERSION).arg(CAboutDlg::GetFileVersionText());
    }
    return std::nullopt;
}
