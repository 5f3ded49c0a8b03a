// The card editors join the program: the window opener makes them for their window-state codes, and
// "Добавить технологическую карту" of the main menu (the "+" of the main toolbar) opens a new card.
#pragma once

class CommandHost;
class WindowOpener;

void RegisterCardEditorWindows(WindowOpener& opener);
void RegisterCardEditorMenu(CommandHost& host);
