#include "nutrition/CardNumberRanges.h"

#include "money/Money.h"

#include <limits>

namespace CardNumberRanges {

TypedNumbers::Bounds ofColumn(const QString& column, bool whole)
{
    const auto named
        = [&](const char16_t* name) { return column.compare(QStringView(name), Qt::CaseInsensitive) == 0; };
    if (whole)
        return { 0, static_cast<double>(TypedNumbers::GreatestExactWhole), true };
    if (named(u"cost") || named(u"plpris"))
        return { 0, MaxLineMoney, false };
    if (named(u"P_NDS") || named(u"procNe"))
        return { 0, 100, false };
    return { 0, std::numeric_limits<float>::max(), false };
}

TypedNumbers::Fault fault(const QString& text, const TypedNumbers::Bounds& bounds)
{
    const QString trimmed = text.trimmed();
    const TypedNumbers::Fault found = TypedNumbers::typedFault(trimmed, bounds);
    if (found == TypedNumbers::Fault::None && trimmed.startsWith(u'-'))
        return TypedNumbers::Fault::BelowLeast;
    if (found == TypedNumbers::Fault::None && trimmed.startsWith(u'+'))
        return TypedNumbers::Fault::NotNumber;
    return found;
}

} // namespace CardNumberRanges
