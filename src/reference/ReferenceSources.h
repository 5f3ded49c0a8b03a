// The query of each reference list: one SELECT per list with the filter and the period
// bound as parameters. The texts are SQLite; the result columns carry the layouts' field names.
#pragma once

#include "common/WindowState.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

struct ListQuery {
    QString sql;
    QVariantList params;
};

// What a list is filtered by when it is filled.
struct FilterState {
    // Key of the chosen filter entry; none when nothing is chosen (the list is then empty).
    std::optional<qint64> key;
    QDate from; // start of the period, or the balance date of the stock list
    QDate to;
};

// The query of the main list of `code`; nullopt for a code whose filter has nothing chosen (no rows)
// or that has no source (fat kinds, frying kinds, the fry-fat scheme). The stock balances and the norms
// are queried here as well. `tipAndtip` chooses the label of a type of eaters (physiological norms).
std::optional<ListQuery> MainListQuery(WindowState code, const FilterState& filter, bool tipAndtip);

// An SQL expression showing a number as the user typed it: a whole value without ".0".
QString NumberTextSql(const QString& expression);
