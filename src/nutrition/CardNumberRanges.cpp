#include "nutrition/CardNumberRanges.h"

#include "common/ColumnRanges.h"

namespace CardNumberRanges {

TypedNumbers::Bounds ofColumn(const QString& table, const QString& column, bool whole)
{
    // A card's whole number (a shelf life) is kept in a double, its other numbers in single-precision
    // columns; money and per cents keep to the one table's ranges.
    return ColumnRanges::of(table, column, whole, whole ? ColumnRanges::exactWhole() : ColumnRanges::singleColumn());
}

TypedNumbers::Fault fault(const QString& text, const TypedNumbers::Bounds& bounds)
{
    const QString trimmed = text.trimmed();
    const TypedNumbers::Fault found = TypedNumbers::typedFault(trimmed, bounds);
    if (found == TypedNumbers::Fault::None && trimmed.startsWith(u'+'))
        return TypedNumbers::Fault::NotNumber;
    return found;
}

} // namespace CardNumberRanges
