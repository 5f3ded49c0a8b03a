// Reading the values of the standard data files: numbers written with a decimal comma or point,
// whole numbers, flags and times of day, each checked before it reaches a column.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace ImportValues {

// What a column of an imported row holds; a file's text is converted to it before it is bound.
// A factor (grams in a unit) multiplies quantities: only a number above 0 is one.
enum class Kind { Text, Decimal, Whole, Boolean, Time, Factor };

// The number the text begins with, after every "," is read as "." (blanks around it ignored);
// nullopt when the text does not begin with a number (an empty text included).
std::optional<double> decimal(const QString& text);

// The whole number the text begins with, a comma not being read as a decimal sign ("2,5" gives 2);
// nullopt when the text does not begin with a digit.
std::optional<qint64> leadingWhole(const QString& text);

// decimal() or 0: the files' own rule for a value that may be missing.
double decimalOrZero(const QString& text);

// A flag written as a number: true when the number the text begins with is not 0.
bool flag(const QString& text);

// A non-empty text converted to the kind of its column: a decimal, a decimal rounded half to even
// for a whole-number column, -1/0 for a flag ("true", "false", "да", "нет" in any case, or a
// number), "HH:mm:ss" for a time of day. Invalid QVariant when the text does not convert.
QVariant convert(const QString& text, Kind kind);

// A time of day as the files write it ("8:30", "08:30:00"); an empty text gives null, a text
// that is no time an invalid QVariant.
QVariant timeOfDay(const QString& text);

} // namespace ImportValues
