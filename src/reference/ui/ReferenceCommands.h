// Runs the record commands of the reference window: the toolbar, list keys and double clicks of
// every frmSprav go through the command table to add, edit and copy rows in their editors.
#pragma once

#include "reference/RecordCommands.h"

#include <functional>

class QTreeView;
class WindowOpener;
class frmSprav;

// Installs the commands for every reference window; `opener` opens the books that a command offers.
void InstallReferenceCommands(WindowOpener* opener);

// How an editor other than the record card (the card editors, the document editor, the
// menu-requirement window, the day menu from plan-menus) opens the rows of its codes for the add,
// edit and copy commands and the dishes book's double click; `list` is the list the command acts on.
// The editor's own module installs it. Until then those commands are disabled whichever way they
// are reached; once it is installed they are enabled and run it.
using RowEditorOpening = std::function<void(frmSprav& window, RecordCommand command, QTreeView* list)>;
void InstallRowEditor(RowEditor editor, RowEditorOpening opening);
// True for the record card and for every editor installed.
[[nodiscard]] bool RowEditorInstalled(RowEditor editor);
// The id of the list's selected row; 0 when none is selected.
[[nodiscard]] qint64 SelectedRowKey(QTreeView* list);
