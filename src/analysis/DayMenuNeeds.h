// The products a day menu needs, per type of eaters and in total, beside their stock at the day menu's
// date: what the store is to issue for it.
#pragma once

#include "analysis/AnalysisRows.h"

#include <QDate>
#include <optional>

class Database;
class Prompt;

struct DayMenuNeeds {
    QDate date; // the day menu's date
    // One row per product and type of eaters, by product and type: the product, the type, the need of
    // the type, the need of every type, the stock ("0" without stock), the product id. A product's name
    // stands on its first row, its total and stock on its last; every row of a product short of stock
    // is bold and red.
    AnalysisRows rows;
    // A needed product has no stock at all.
    bool shortage = false;
};

// The needs of the day menu for all the eaters of each type at each dish; a product's needs in its
// own unit are rounded row by row by its rule. nullopt when something cannot be read (logged).
[[nodiscard]] std::optional<DayMenuNeeds> DayMenuNeedsAnalysis(Database& db, Prompt* prompt, qint64 dayMenu);
