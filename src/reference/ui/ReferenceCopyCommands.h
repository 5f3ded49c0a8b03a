// The copy commands of a reference window: the norms of a type of eaters, the seasonal losses of a
// product, the substitutes of a product, the outputs of a dish and a dish's recipe, each to another
// entry the person chooses.
#pragma once

#include "reference/ui/ReferenceCommandContext.h"

namespace ReferenceUi {

// Runs `command` when it is a copy command.
Handled RunCopyCommand(frmSprav& window, RecordCommand command);

} // namespace ReferenceUi
