#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

constexpr int BROWSE_CHOSEN = 1;
constexpr int BROWSE_CANCELLED = 2;

// Lets the user pick a folder, starting at path (a trailing '/' dropped; empty:
// the dialog's default). Returns BROWSE_CHOSEN with path set to the choice, or
// BROWSE_CANCELLED with path unchanged.
int BrowseForFolder(QWidget* owner, const QString& title, QString& path, QFileDialog::Options extra = {});

// The folder the picker starts at for path.
QString InitialFolder(const QString& path);
