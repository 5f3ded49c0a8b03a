/*
 * Turns the text of an imported field into a value ready to bind, or into a reason for refusing
 * it. The entry point read() picks the conversion by the column's kind and passes the text to the
 * smaller converters, which can also be called alone. Whole numbers go through exactWhole() both
 * in read() and in whole(), so the two share one limit. Nothing here keeps state, so the calls may
 * come in any order.
 */
#include "imports/ImportValues.h"

#include "common/ColumnRanges.h"

#include <QTime>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ImportValues {

std::optional<double> decimal(const QString& text)
{
    return TypedNumbers::typedNumber(text);
}

namespace {

// What a whole number read from a file may be at most: past 2^53 a double holds only some whole numbers,
// and one between them would be read as its neighbour.
TypedNumbers::Bounds exactWhole(const std::optional<TypedNumbers::Bounds>& bounds)
{
    const double most = static_cast<double>(TypedNumbers::GreatestExactWhole);
    TypedNumbers::Bounds b = bounds.value_or(TypedNumbers::Bounds { -most, most, true });
    // The column's range can be narrowed here but not widened: 0 to 100 stays as it is, while a
    // bound beyond the exact limit is pulled in to it.
    b.least = std::max(b.least, -most);
    b.greatest = std::min(b.greatest, most);
    b.whole = true;
    return b;
}

} // namespace

std::optional<qint64> whole(const QString& text)
{
    if (TypedNumbers::typedFault(text, exactWhole(std::nullopt)) != TypedNumbers::Fault::None)
        return std::nullopt;
    return static_cast<qint64>(*decimal(text));
}

std::optional<bool> switchValue(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"1"_s || t == u"-1"_s || t == u"да"_s || t == u"true"_s || t == u"истина"_s)
        return true;
    if (t == u"0"_s || t == u"нет"_s || t == u"false"_s || t == u"ложь"_s)
        return false;
    return std::nullopt;
}

QString switchFault()
{
    return u"не признак (да или нет)"_s;
}

QString textFault(const QString& text, int length)
{
    // The size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (length <= 0 || text.size() <= length)
        return {};
    return u"длиннее %1 знаков (%2)"_s.arg(length).arg(text.size());
}

QVariant timeOfDay(const QString& text)
{
    const QString s = text.trimmed();
    // A null string is still a valid QVariant, which sets an empty text apart from the invalid one
    // returned below; read() refuses both.
    if (s.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    // "8:30" and "8.30" both become "08:30:00".
    for (const QString& format : { u"H:mm"_s, u"H:mm:ss"_s, u"H.mm"_s }) {
        const QTime t = QTime::fromString(s, format);
        if (t.isValid())
            return t.toString(u"HH:mm:ss"_s);
    }
    return {};
}

Reading read(const QString& text, Kind kind, const std::optional<TypedNumbers::Bounds>& bounds)
{
    switch (kind) {
    case Kind::Text:
        return { text, {} };
    case Kind::Whole: {
        // Read as a whole number typed into a field is, within the column's range when given.
        const TypedNumbers::Bounds held = exactWhole(bounds);
        if (const TypedNumbers::Fault fault = TypedNumbers::typedFault(text, held); fault != TypedNumbers::Fault::None)
            return { {}, TypedNumbers::faultText(fault, held) };
        return { static_cast<qint64>(*decimal(text)), {} };
    }
    case Kind::Decimal:
    case Kind::Factor: {
        const std::optional<double> v = decimal(text);
        if (!v)
            return { {}, TypedNumbers::faultText(TypedNumbers::Fault::NotNumber, {}) };
        // Tested before the column's range, so 0 is refused even where the range admits it.
        if (kind == Kind::Factor && *v <= 0)
            return { {}, u"не больше 0"_s };
        // The value failed the range, so the fault is found by elimination: with whole numbers
        // from 0 to 100, -1 is below, 101 above, and 2.5 is left as not whole.
        if (bounds && !ColumnRanges::holds(*bounds, *v)) {
            const auto fault = *v < bounds->least ? TypedNumbers::Fault::BelowLeast
                : *v > bounds->greatest           ? TypedNumbers::Fault::AboveGreatest
                                                  : TypedNumbers::Fault::NotWhole;
            return { {}, TypedNumbers::faultText(fault, *bounds) };
        }
        return { *v, {} };
    }
    case Kind::Boolean: {
        const std::optional<bool> on = switchValue(text);
        if (!on)
            return { {}, switchFault() };
        return { *on ? -1 : 0, {} };
    }
    case Kind::Time: {
        const QVariant t = timeOfDay(text);
        if (!t.isValid() || t.isNull())
            return { {}, u"не время"_s };
        return { t, {} };
    }
    }
    return { {}, TypedNumbers::faultText(TypedNumbers::Fault::NotNumber, {}) };
}

} // namespace ImportValues
