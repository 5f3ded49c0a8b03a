#include "imports/ImportValues.h"

#include "common/ColumnRanges.h"

#include <QTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ImportValues {

std::optional<double> decimal(const QString& text)
{
    return TypedNumbers::typedNumber(text);
}

std::optional<qint64> whole(const QString& text)
{
    const std::optional<double> v = decimal(text);
    // Past 2^53 a double holds only some whole numbers: such a text is no whole number read exactly.
    if (!v || std::trunc(*v) != *v || std::abs(*v) > static_cast<double>(TypedNumbers::GreatestExactWhole))
        return std::nullopt;
    return static_cast<qint64>(*v);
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

bool flag(const QString& text)
{
    return switchValue(text).value_or(false);
}

QVariant timeOfDay(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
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
    case Kind::Decimal:
    case Kind::Factor:
    case Kind::Whole: {
        const std::optional<double> v = decimal(text);
        if (!v)
            return { {}, TypedNumbers::faultText(TypedNumbers::Fault::NotNumber, {}) };
        if (kind == Kind::Whole && !whole(text))
            return { {}, TypedNumbers::faultText(TypedNumbers::Fault::NotWhole, {}) };
        if (kind == Kind::Factor && *v <= 0)
            return { {}, u"не больше 0"_s };
        if (bounds && !ColumnRanges::holds(*bounds, *v)) {
            const auto fault = *v < bounds->least ? TypedNumbers::Fault::BelowLeast
                : *v > bounds->greatest           ? TypedNumbers::Fault::AboveGreatest
                                                  : TypedNumbers::Fault::NotWhole;
            return { {}, TypedNumbers::faultText(fault, *bounds) };
        }
        return { kind == Kind::Whole ? QVariant(static_cast<qint64>(*v)) : QVariant(*v), {} };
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
