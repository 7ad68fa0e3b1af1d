#pragma once

class QLineEdit;

// The edit commands act on the one-line edit that has the keyboard focus. The
// edit inside a combo box or a date picker is no target: there all four
// commands are off. Copy also serves the two lists: it copies the full paths
// of their selected rows.
namespace EditCommands {

QLineEdit* GetFocusedEdit();

bool CanCopy();  // an edit with selected text, or a list with selected rows
bool CanCut();   // an edit with selected text
bool CanPaste();  // a target and text on the clipboard
bool CanUndo();

void Copy();
void Cut();
void Paste();
void Undo();

} // namespace EditCommands
