#include "ui/EditCommands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

namespace EditCommands {

QLineEdit* GetFocusedEdit()
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit)
        return nullptr;
    QWidget* owner = edit->parentWidget();
    if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
        return nullptr;
    return edit;
}

bool CanCopy()
{
    const QLineEdit* edit = GetFocusedEdit();
    return edit && edit->hasSelectedText();
}

bool CanPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return GetFocusedEdit() && data && data->hasText();
}

bool CanUndo()
{
    const QLineEdit* edit = GetFocusedEdit();
    return edit && edit->isUndoAvailable();
}

void Copy()
{
    if (QLineEdit* edit = GetFocusedEdit())
        edit->copy();
}

void Cut()
{
    if (QLineEdit* edit = GetFocusedEdit())
        edit->cut();
}

void Paste()
{
    if (QLineEdit* edit = GetFocusedEdit())
        edit->paste();
}

void Undo()
{
    if (QLineEdit* edit = GetFocusedEdit())
        edit->undo();
}

} // namespace EditCommands
