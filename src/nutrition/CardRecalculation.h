// Recalculations of technological cards: the nutrients and planned cost of one card after its
// recipe changed, and the planned cost of 100 g of the dishes of a category or of all dishes.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class Database;
class DishCosts;
class Session;

struct RecipeChangeResult {
    bool nutrientsRecalculated = false;
    bool costRecalculated = false;
    // A recalculation the person asked for could not be read or stored (nothing of it was written).
    bool failed = false;
    // With the caller's flag: the values for the card editor's composition boxes.
    QList<double> CardNutrientArrays;
};

// Unless the setting "ispAvtRas" of section "User" holds a number other than 1, asks whether to
// recalculate the card's nutrients and, when any product has a planned price, whether to recalculate
// its cost, and does what the person agrees to. `cardName` is shown in the questions.
[[nodiscard]] RecipeChangeResult AfterRecipeChange(Session& session, const QString& cardName, qint64 idCard, bool flag);

// Asks whether to recalculate the planned cost of the dishes of the category (Yes), of all dishes
// (No) or none (Cancel), and stores each dish's cost with progress in the status line. A dish whose
// cost cannot be computed or stored keeps its old cost and is reported at the end.
void RecalcCardCosts(Session& session, qint64 category);

// Computes the planned cost of 100 g of each dish, rounded to `digits` decimals, and writes the costs
// that differ from the stored ones, a batch of dishes per savepoint. `done(n)`, when given, is told
// how many dishes have been computed. Returns the number of dishes whose cost could not be computed or
// stored (they keep their old cost), or all of them when the stored costs cannot be read.
[[nodiscard]] int StoreCardCosts(
    Database& db, DishCosts& costs, const QList<qint64>& dishes, int digits, const std::function<void(int)>& done = {});
