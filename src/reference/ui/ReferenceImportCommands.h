// The import and export commands of a reference window: rows from a workbook into the book (lots into
// the chosen store), and the dishes book's card import and export.
#pragma once

#include "reference/ui/ReferenceCommandContext.h"

namespace ReferenceUi {

// Runs `command` when it is an import or export command of the window's book.
Handled RunImportCommand(frmSprav& window, RecordCommand command);

} // namespace ReferenceUi
