// Runs the record commands of the reference window: the toolbar, list keys and double clicks of
// every frmSprav go through the command table to add, edit and copy rows in their editors.
#pragma once

class WindowOpener;

// Installs the commands for every reference window; `opener` opens the books that a command offers.
void InstallReferenceCommands(WindowOpener* opener);
