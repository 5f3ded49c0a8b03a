// The delete commands of a reference window: the selected rows of a list, and every norm of the
// chosen type of eaters.
#pragma once

#include "reference/ui/ReferenceCommandContext.h"

namespace ReferenceUi {

// Runs `command` on `list` when it is a delete command of the window's book.
Handled RunDeleteCommand(frmSprav& window, RecordCommand command, QTreeView* list);

} // namespace ReferenceUi
