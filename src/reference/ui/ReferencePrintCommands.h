// The print commands of a reference window: the list as shown, the book's own printouts (norms,
// seasonal losses, stock, vitamin journal, equipment) and the dishes' cards.
#pragma once

#include "reference/ui/ReferenceCommandContext.h"

namespace ReferenceUi {

// Runs `command` when it is a print command of the window's book.
Handled RunPrintCommand(frmSprav& window, RecordCommand command);

} // namespace ReferenceUi
