// The main menu's items that open the record card directly: the organisation's data.
#pragma once

class CommandHost;

void RegisterRecordCardMenu(CommandHost& host);
