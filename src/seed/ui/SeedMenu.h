// The main menu's items of database creation and standard data: the switch to the norms in force.
#pragma once

class CommandHost;

void RegisterSeedMenu(CommandHost& host);
