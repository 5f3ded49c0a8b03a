// Runs the record commands of the reference window: the toolbar, list keys and double clicks of
// every frmSprav go through the command table to add, edit and copy rows in their editors.
#pragma once

#include "widgets/ui/WindowRequests.h"

#include <functional>

class QTreeView;
class WindowOpener;
class frmSprav;

// Installs the commands for every reference window; `opener` opens the books that a command offers.
void InstallReferenceCommands(WindowOpener* opener);

// The id of the list's selected row; 0 when none is selected.
[[nodiscard]] qint64 SelectedRowKey(QTreeView* list);
