// The program's one reader of the numbers people type, in every window and of every file that holds
// what a person could type: the reading, the range checks and what a refusal says, and the check of a
// number field the focus leaves. The windows show decimals with a comma whatever the machine's
// locale, so every reading here uses the Russian number format.
#pragma once

#include <QString>
#include <optional>

// The number kind of a text field: plain text, a whole number, a whole or decimal number (decimal
// comma), a time of day ("H:mm").
enum class NumberKind : int { Text = 0, Whole = 1, Decimal = 2, Time = 3 };

namespace TypedNumbers {

// The number the text begins with, a point being the decimal separator: blanks anywhere are
// skipped and reading stops at the first character that cannot continue the number (a comma
// too); an exponent continues it ("1e3" reads 1000), as stored texts may have one. A typed number
// is read by typedNumber, which takes no exponent. A text that begins with no number, or with
// one beyond what a double holds, reads as 0.
[[nodiscard]] double leadingNumber(const QString& text);
// The same reading after every comma has become a point ("1,5" reads 1.5).
[[nodiscard]] double leadingNumberCommaAsPoint(const QString& text);
// The whole text as a number as a person types it: an optional sign, digits that may be grouped by
// threes with spaces (ordinary, no-break, narrow no-break), one decimal comma and digits, blanks
// around it. nullopt for anything else: the empty text, an exponent ("1e3"), "inf", "nan", a
// stray letter, and digits beyond what a double holds.
[[nodiscard]] std::optional<double> regionalNumber(const QString& text);
// The one reading of a number typed into a field, for its checks and for what is stored alike: the
// regional reading with a point taken as the decimal comma too ("1.5"). Whenever it gives a value,
// the leading number of the text, commas read as points, is that same value.
[[nodiscard]] std::optional<double> typedNumber(const QString& text);
// The greatest whole number a double holds exactly, with every smaller one (2^53).
inline constexpr qint64 GreatestExactWhole = 9007199254740992;
// A typed whole number of a count (people, portions, grams, days): the typed reading when it is a
// whole number from 0 to `greatest` ("1,0" is 1); nullopt for a fraction, a negative number, a whole
// number past 2^53 that a double would hold only rounded ("9007199254740993"), or any text that is no
// number.
[[nodiscard]] std::optional<qint64> typedWhole(const QString& text, qint64 greatest = GreatestExactWhole);
// What is wrong with a text for a field of counts or amounts from `least` to `greatest` (whole ones
// only when `whole`), the text read as typedNumber reads it. A whole number past 2^53 that a double
// holds only rounded is past the range whatever the range says: it is never stored as its neighbour.
struct Bounds {
    double least = 0;
    double greatest = 0;
    bool whole = false;
};
enum class Fault { None, NotNumber, NotWhole, BelowLeast, AboveGreatest };
[[nodiscard]] Fault typedFault(const QString& text, const Bounds& bounds);
// What a refusal says of the fault: "не число", "не целое число", "меньше 0", "больше 100" (the
// bound written as regionalText writes it); empty for Fault::None.
[[nodiscard]] QString faultText(Fault fault, const Bounds& bounds);
// The refusal of `text` typed into the field `caption`, saying what is wrong with it and what the field
// takes: "Значение "1e3" поля "НДС, %" не корректно: не число. Введите число от 0 до 100." (a bound past
// 10^15, what a column holds, is not written: "Введите число не меньше 0.")
[[nodiscard]] QString refusalText(const QString& text, const QString& caption, Fault fault, const Bounds& bounds);
// The number a field's text shows, for a text no check has refused yet: its typed reading, or the
// number the text begins with (commas read as points) when it is none.
[[nodiscard]] double shownNumber(const QString& text);
// A number as the card writes it back into a field: decimal comma, no group separators, no
// trailing zeros ("37,5", "120").
[[nodiscard]] QString regionalText(double value);

// The outcome of the check a text field gets when the focus leaves it.
struct LeaveCheck {
    // The field's text after the check (points turned into commas, an empty optional number "0").
    QString text;
    // The typed decimal is negative: the information box to show before anything else.
    QString notice;
    // Empty when the text passes; otherwise the warning to show, the focus staying in the field.
    QString warning;
    // A refused decimal gets its whole text selected; a refused whole number the caret at its start.
    bool selectWhole = false;

    [[nodiscard]] bool refused() const { return !warning.isEmpty(); }
};

// The check of a single-line field of number kind `kind` when the focus leaves it.
// Whoever shows a refused decimal of a stock line also sets its sum field to "0".
[[nodiscard]] LeaveCheck checkOnLeave(const QString& text, NumberKind kind, bool required);

} // namespace TypedNumbers
