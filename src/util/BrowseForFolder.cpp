/*
 * Opens QFileDialog's directory picker at a start folder with any trailing '/' dropped, and
 * reports the outcome as BROWSE_CHOSEN or BROWSE_CANCELLED.
 */
#include "util/BrowseForFolder.h"

QString InitialFolder(const QString& path)
{
    // Keeping sizes of 1 leaves "/" as it is, while "/home/" starts at "/home".
    if (path.size() > 1 && path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}

int BrowseForFolder(QWidget* owner, const QString& title, QString& path, QFileDialog::Options extra)
{
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, title, InitialFolder(path), extra | QFileDialog::ShowDirsOnly);
    // An empty result means the dialog was cancelled, and path stays untouched.
    if (chosen.isEmpty())
        return BROWSE_CANCELLED;
    path = chosen;
    return BROWSE_CHOSEN;
}
