// The product query of a technological card that the plan-menu window offers: the card and its nested
// cards at any depth expanded into one union query text of their product lines with the net and gross
// quantities for a given output of the dish.
#pragma once

#include <QString>
#include <QtGlobal>

class Database;

// Appends to `RecipeExpansionSql` one piece per card reached from `card` (its own first, then each nested
// card in full, depth first), each for the grams of that card in `output` grams of the dish, and returns
// the text. Every piece begins with "union all " and ends with ";". A card that contains itself is not
// followed round its cycle; a nested-card query that fails adds nothing for that level (logged).
QString ProdSanpin(Database& db, qint64 card, double output, QString& RecipeExpansionSql);
