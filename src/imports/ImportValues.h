// Reading the values of the files the program takes in (the standard data package, collections, norms,
// card files): a text is a number only when the whole of it reads as one number, as a person types it;
// a switch is one of the ways the program and a person write yes and no; each value is held to the range
// of the column it goes to, and a refused value says why.
#pragma once

#include "common/TypedNumbers.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace ImportValues {

// What a column of an imported row holds; a file's text is converted to it before it is bound.
// A factor (grams in a unit) multiplies quantities: only a number above 0 is one.
enum class Kind { Text, Decimal, Whole, Boolean, Time, Factor };

// The whole text as one number, as TypedNumbers::typedNumber reads it (a decimal comma or point, group
// spaces, blanks around it); nullopt for anything else ("5abc", "0x10", "1,234.5", "1e3", "nan").
[[nodiscard]] std::optional<double> decimal(const QString& text);

// The whole text as a whole number ("2,0" is 2); nullopt for a fraction ("2,5") or no number.
[[nodiscard]] std::optional<qint64> whole(const QString& text);

// The one rule of every switch and flag a file brings, as the program writes it (-1, 0) or a person does:
// on for "1", "-1", "да", "true", "истина" (in any case); off for "0", "нет", "false", "ложь"; nullopt for
// any other text, which is refused and told, never taken for "no".
[[nodiscard]] std::optional<bool> switchValue(const QString& text);
// What a refused switch is told: "не признак (да или нет)".
[[nodiscard]] QString switchFault();

// The one rule of a text a file brings for a column of `length` characters (0: any length): empty when it
// fits, else what is wrong, "длиннее 255 знаков (300)". A text is stored whole or refused, never cut: a
// cut name would be another name.
[[nodiscard]] QString textFault(const QString& text, int length);

// A text converted to the kind of its column, the number held to `bounds` when given: `value` the value
// to bind (a decimal, a whole number, -1/0 for a switch, "HH:mm:ss" for a time of day), or an empty
// value and `fault` saying what is wrong ("не число", "больше 100").
struct Reading {
    QVariant value;
    QString fault;

    [[nodiscard]] bool refused() const { return !fault.isEmpty(); }
};
[[nodiscard]] Reading read(
    const QString& text, Kind kind, const std::optional<TypedNumbers::Bounds>& bounds = std::nullopt);

// A time of day as the files write it ("8:30", "08:30:00"); an empty text gives null, a text
// that is no time an invalid QVariant.
QVariant timeOfDay(const QString& text);

} // namespace ImportValues
