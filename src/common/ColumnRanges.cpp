/*
 * Maps a column to a kind and the kind to bounds, then tests values against those bounds and words
 * the refusal. The core is of(), which looks the kind up with kindOf() and narrows the limits its
 * caller passes in. Both eaterCount() and refuseComputed() call it with limits of their own, and
 * holds() gives the verdict on a value.
 */
#include "common/ColumnRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace ColumnRanges {

namespace {

struct Entry {
    const char16_t* table; // empty: the column of any table
    const char16_t* column;
    Kind kind;
};

// Every named column, once. A table-bound row comes before a name any table may have.
constexpr Entry Table[] = {
    { u"quantity_eating", u"quantity", Kind::Eaters },
    { u"vitamin_report", u"quantity_eatings", Kind::Eaters },
    { u"SEZON", u"PROZ", Kind::Percent },
    // A vitamin's loss in heat treatment, per cent of it.
    { u"CARD_VITAMIN", u"kolpr", Kind::Percent },
    { u"", u"cost", Kind::Money },
    { u"", u"stoim", Kind::Money },
    { u"", u"plpris", Kind::Money },
    { u"", u"price", Kind::Money },
    { u"", u"sum", Kind::Money },
    { u"", u"sum_NDS", Kind::Money },
    { u"", u"P_NDS", Kind::Percent },
    { u"", u"procNe", Kind::Percent },
    { u"", u"NDS_PR", Kind::Percent },
    { u"", u"temphr", Kind::Signed },
};

bool same(const QString& name, const char16_t* wanted)
{
    return name.compare(QStringView(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

Kind kindOf(const QString& table, const QString& column)
{
    // The first match wins: quantity of quantity_eating is Eaters, while quantity of another table
    // matches no row and ends as Amount.
    for (const Entry& e : Table) {
        const bool anyTable = e.table[0] == u'\0';
        if (same(column, e.column) && (anyTable || same(table, e.table)))
            return e.kind;
    }
    return Kind::Amount;
}

TypedNumbers::Bounds of(const QString& table, const QString& column, bool whole, const TypedNumbers::Bounds& held)
{
    const double greatest
        = whole ? std::min(held.greatest, static_cast<double>(TypedNumbers::GreatestExactWhole)) : held.greatest;
    switch (kindOf(table, column)) {
    case Kind::Money:
        return { 0, std::min(greatest, MoneyCap), whole };
    case Kind::Percent:
        return { 0, std::min(greatest, 100.0), whole };
    // The one kind that keeps the column's own lower limit, so a temperature of -18 can pass.
    case Kind::Signed:
        return { held.least, greatest, whole };
    case Kind::Eaters:
        // Whole even when the caller passes false, so 12.5 eaters do not fit.
        return { 0, std::min(greatest, static_cast<double>(MostEaters)), true };
    case Kind::Amount:
        break;
    }
    return { 0, greatest, whole };
}

TypedNumbers::Bounds eaterCount()
{
    // The limit passed in is narrowed to MostEaters, giving whole numbers from 0 to 32767.
    return of(u"quantity_eating"_s, u"quantity"_s, true, exactWhole());
}

std::optional<qint64> typedEaters(const QString& text)
{
    return TypedNumbers::typedWhole(text, static_cast<qint64>(eaterCount().greatest));
}

bool holds(const TypedNumbers::Bounds& bounds, double value)
{
    // Comparisons with NaN are false, so it fails at the first one; under whole bounds 12.5 fails
    // because trunc gives 12.
    return value >= bounds.least && value <= bounds.greatest && (!bounds.whole || std::trunc(value) == value);
}

TypedNumbers::Bounds singleColumn()
{
    return { 0, std::numeric_limits<float>::max(), false };
}

TypedNumbers::Bounds exactWhole()
{
    return { 0, static_cast<double>(TypedNumbers::GreatestExactWhole), true };
}

QString computedRefusal(const QString& caption, double value, const TypedNumbers::Bounds& bounds)
{
    // Whatever is not below the least is worded as too great, NaN included.
    return u"Значение "_s + TypedNumbers::regionalText(value) + u" поля \""_s + caption + u"\" не корректно: "_s
        + TypedNumbers::faultText(
            value < bounds.least ? TypedNumbers::Fault::BelowLeast : TypedNumbers::Fault::AboveGreatest, bounds)
        + u". Уменьшите количество или цену."_s;
}

std::optional<QString> refuseComputed(const QString& table, const QString& column, const QString& caption, double value)
{
    // Finite limits, so that an infinite sum is refused even for an Amount, which has no cap of
    // its own.
    const double most = std::numeric_limits<double>::max();
    const TypedNumbers::Bounds bounds = of(table, column, false, { -most, most, false });
    // A sum that is no number (an overflow met on the way) is refused too.
    if (holds(bounds, value))
        return std::nullopt;
    return computedRefusal(caption, value, bounds);
}

} // namespace ColumnRanges
