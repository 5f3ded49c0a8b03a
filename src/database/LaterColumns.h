// The columns the existing tables of an older file may lack: 35 fixed steps run on
// every open, each adding the columns a file lacks and giving the rows already there their values,
// and the closing step that gives menu types without an energy share the share of the meals.
#pragma once

#include <QString>

class Database;
class Prompt;

namespace LaterColumns {
constexpr int StepCount = 35;
}

// Runs later-column steps 1..lastStep in order. Each added column and the fill of the table's old
// rows are one transaction. A missing table or a failed addition (or a fill that must not fail) is
// shown through `prompt` and returns false; columns added by earlier steps stay.
// *departmentsAdded tells whether the last step added QUANTITY_EATING.ido in this run.
[[nodiscard]] bool AddLaterColumns(
    Database& db, Prompt& prompt, int lastStep = LaterColumns::StepCount, bool* departmentsAdded = nullptr);

// Gives every menu type whose energy share (sumdolpotr) is 0 or empty the sum of the meal shares of
// RASPS_CALL when it lies strictly between 0 and 100, else 100. A failure is skipped unless
// `failureIsFatal` (the open that has just added the department column), when it is shown and
// false returned.
[[nodiscard]] bool CloseEnergyShares(Database& db, Prompt& prompt, bool failureIsFatal);
