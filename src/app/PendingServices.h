// Services of other parts of the program that start-up and the main window call, declared with
// their final names and signatures. PENDING: each one below is a stand-in until the part that owns
// it is merged; then delete its declaration and definition here and include the owner's header.
#pragma once

#include <QString>

class Database;
class Prompt;

// PENDING(common/ActionLog.h): appends one line to the action log.
void WriteLog(const QString& text);

// PENDING(common/Packages.h): checks the standard data packages; reports a missing folder itself.
QString ListCollections(Prompt& prompt, bool findDefault = true, bool idealMenu = false);

// PENDING(app/OpenOrCreateDatabase.h): creates (createNew) or checks and upgrades the file; reports
// every refusal itself and returns false.
bool OpenOrCreateDatabase(const QString& path, bool createNew, Prompt& prompt);

// PENDING(common/NameLineBreaks.h): replaces line breaks in names by blanks.
bool StripNameLineBreaks(Database& db);

// PENDING(nutrition/Season.h): adds the default seasonal loss rows when the table is empty.
void CheckSeasonTable(Database& db);
