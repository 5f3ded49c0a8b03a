// The commands of the help and service menus that this folder's windows serve: the assistant page,
// the letter to technical support and the remote-access instructions.
#pragma once

class frmMain;

// Gives "Ваш помощник", "Письмо в техническую поддержку" and "Открыть инструкцию" their commands
// and hides the remote-access programs, which do not exist on this platform.
void RegisterHelpCommands(frmMain& main);

// Opens the assistant window, or brings it to the front when it is open.
void ShowAssistantWindow(frmMain& main);
