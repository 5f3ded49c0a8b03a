// Two turnover statements alike to the last digit: the same rows in the same order, each with the same
// figures and price, and the same total.
#pragma once

#include "statements/TurnoverStatement.h"

#include <tuple>

inline bool SameTurnover(const TurnoverStatement& a, const TurnoverStatement& b)
{
    const auto figures = [](const TurnoverFigures& f) {
        return std::tuple(f.opening, f.received, f.issued, f.writtenOff, f.closing, f.openingSum, f.receivedSum,
            f.issuedSum, f.writtenOffSum, f.closingSum);
    };
    if (a.rows.size() != b.rows.size() || figures(a.total) != figures(b.total))
        return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const TurnoverRow &x = a.rows[i], &y = b.rows[i];
        if (x.product != y.product || figures(x.figures) != figures(y.figures) || x.price() != y.price())
            return false;
    }
    return true;
}
