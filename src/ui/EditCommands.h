#pragma once

class QLineEdit;

// The edit commands act on the one-line edit that has the keyboard focus. The
// edit inside a combo box or a date picker is no target: there all four
// commands are off.
namespace EditCommands {

QLineEdit* GetFocusedEdit();

bool CanCopy();   // also cut: a target with a selection
bool CanPaste();  // a target and text on the clipboard
bool CanUndo();

void Copy();
void Cut();
void Paste();
void Undo();

} // namespace EditCommands
