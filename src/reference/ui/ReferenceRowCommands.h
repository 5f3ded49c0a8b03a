// The row commands of a reference window: add, edit, copy and move rows in their editors (the record
// card, the technological card and product editors, the document editor), open a recipe line's card,
// and the whole-list commands that recompute or fill the book.
#pragma once

#include "reference/ui/ReferenceCommandContext.h"

namespace ReferenceUi {

// Runs `command` on `list` when it is a row command of the window's book; other windows open through
// `opener`.
Handled RunRowCommand(frmSprav& window, WindowOpener* opener, RecordCommand command, QTreeView* list);

// Installs the card editors' and the document editor's openings for the books that use them, opening
// through `opener`.
void InstallRowEditors(WindowOpener* opener);

} // namespace ReferenceUi
