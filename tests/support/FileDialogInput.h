#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

// Chooses path in an open file dialog and accepts it, as a user typing the
// name and pressing the button would. selectFile alone leaves the name field
// as it was once the field has the focus, which it may already have.
inline void ChooseInFileDialog(QFileDialog& dialog, const QString& path)
{
    dialog.selectFile(path);
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(path).fileName());
    static_cast<QDialog&>(dialog).accept();
}
