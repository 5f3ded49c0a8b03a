// What Qt's own file dialog lacks in Russian. Qt's Russian translation names a folder's type in the
// context Qt 5 used, not in the one Qt 6 asks ("Folder" shows in English), and the dialog writes the
// date of change by the system's locale, not the program's ("15 Dec 2026" under an English or C locale).
#pragma once

class QObject;

// Supplies both to every file dialog the application shows, the static ones included: a translator of
// the folder's type and, before a dialog is first shown, the date of change written "15.12.2026 08:30".
// Such a dialog also types its files by their names only, never reading a file (the open database's
// among them) to find its type or icon.
// What it installs is a child of `owner` and ends with it.
void SupplyFileDialogTexts(QObject& owner);
