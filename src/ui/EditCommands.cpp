/*
 * Routes the edit menu's four commands to whatever has the focus: GetFocusedEdit finds a plain
 * one-line edit, the Can functions tell the menus whether each command is available, and the
 * actions call the edit or, for copy, the focused list.
 */
#include "ui/EditCommands.h"

#include "ui/ErrorListView.h"
#include "ui/ResultListView.h"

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
    // Date editors are spin boxes, so their inner edits are refused along with those of combo
    // boxes.
    if (qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
        return nullptr;
    return edit;
}

namespace {

// A list with the focus copies the full paths of its selected rows.
QAbstractItemView* GetFocusedList()
{
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<ResultListView*>(focus) || qobject_cast<ErrorListView*>(focus))
        return static_cast<QAbstractItemView*>(focus);
    return nullptr;
}

} // namespace

bool CanCopy()
{
    // A focused list decides copy by its selection alone; without a selection model there is
    // nothing to copy.
    if (const QAbstractItemView* list = GetFocusedList())
        return list->selectionModel() && list->selectionModel()->hasSelection();
    const QLineEdit* edit = GetFocusedEdit();
    return edit && edit->hasSelectedText();
}

bool CanCut()
{
    const QLineEdit* edit = GetFocusedEdit();
    return edit && edit->hasSelectedText();
}

bool CanPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Only text on the clipboard counts; other formats leave paste off.
    return GetFocusedEdit() && data && data->hasText();
}

bool CanUndo()
{
    const QLineEdit* edit = GetFocusedEdit();
    return edit && edit->isUndoAvailable();
}

void Copy()
{
    QWidget* focus = QApplication::focusWidget();
    // The lists come first, as in CanCopy, so copy and its availability look at the same target.
    if (auto* results = qobject_cast<ResultListView*>(focus))
        results->CopySelection();
    else if (auto* errors = qobject_cast<ErrorListView*>(focus))
        errors->CopySelection();
    else if (QLineEdit* edit = GetFocusedEdit())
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
