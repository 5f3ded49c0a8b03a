// The ranges of the numbers of a product and a technological card: what their editors take when a
// person types a number and what a card file may bring for the same column, so that the two never part.
#pragma once

#include "common/TypedNumbers.h"

#include <QString>

namespace CardNumberRanges {

// The range of a number stored in `column` of `table`, a product, a technological card or their composition, as
// the one table of stored columns gives it (ColumnRanges): money within the money cap, a percentage within
// 0-100, a whole count (a shelf life) within what a double holds exactly, any other amount (a nutrient, a
// vitamin "$" + short name) from 0 within what its column, a single-precision number, holds.
[[nodiscard]] TypedNumbers::Bounds ofColumn(const QString& table, const QString& column, bool whole);

// A heat-treatment loss of a component, per cent.
inline constexpr TypedNumbers::Bounds Loss { 0, 100, false };

// What is wrong with a number of a card, typed or written in a file: the typed reading within `bounds`
// ("-0" is read as 0 and held to the range as 0 is); a plus sign is no part of one.
[[nodiscard]] TypedNumbers::Fault fault(const QString& text, const TypedNumbers::Bounds& bounds);

} // namespace CardNumberRanges
