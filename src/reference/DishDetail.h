// The detail list of a dish in the dishes book: per active type of eaters with an output, a heading,
// the recipe lines scaled to the type's first output (weights, nutrients, vitamins, cost at the latest
// delivery prices), each nested dish with its own lines one level deep, and an output row.
#pragma once

#include "reference/ReferenceRowModel.h"

#include <QDate>
#include <optional>

class Session;

struct DishDetailOptions {
    int roundingDigits = 3; // money and cost decimals
    QDate today;
    bool tipAndtip = false;
    QList<VitaminInfo> vitamins; // the vitamin columns, in their order
};

// The rows of the dish's detail list; nullopt when its data cannot be read (logged). Reads the
// recipe, the nested recipes, the outputs, the vitamins and the prices in a few grouped queries;
// the cost of a whole dish comes from DishCosts.
std::optional<QList<ReferenceRowModel::Row>> DishDetailRows(
    Session& session, qint64 dish, const DishDetailOptions& options);

// "Соус сметанный" gives "Соус "; a name without a blank gets one.
QString FirstWord(const QString& name);
