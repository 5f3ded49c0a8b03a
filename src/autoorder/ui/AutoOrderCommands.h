// The main menu's item of the automatic supplier order: its parameters dialog, after whose OK the
// reminder decides whether an order is due and, when it is, runs it.
#pragma once

class CommandHost;

void RegisterAutoOrderCommands(CommandHost& host);
