// The one table of the ranges of stored numbers, by the column that stores them: what the record cards
// and the card editors take when a person types a number, and what every other door a number comes in by
// holds it to alike (a card file, a workbook import, a sum the program computes before it stores it), so
// that no door stores what a card refuses.
#pragma once

#include "common/TypedNumbers.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace ColumnRanges {

// The largest money of one line or lot the program takes, in roubles: a hundred billion, far past any
// kitchen's and well within what a sum keeps to the kopeck.
inline constexpr double MoneyCap = 1e11;
// The most eaters one count of eaters takes: far past any institution, and what the smallest column
// such a count is kept in holds. Doors read it through eaterCount().
inline constexpr qint64 MostEaters = 32767;

// What a stored number of a column is, as far as its range goes.
enum class Kind {
    // Money of a line, a lot, a card or a plan: from 0 to MoneyCap.
    Money,
    // A per cent: from 0 to 100.
    Percent,
    // A measure that may fall below zero (a storage temperature): the column's own range.
    Signed,
    // A count of eaters: whole, from 0 to MostEaters.
    Eaters,
    // Any other amount or count: from 0 to what the column holds.
    Amount,
};

// The kind of the number `column` of `table` stores (names without regard to case). A column the table
// does not name is an Amount.
[[nodiscard]] Kind kindOf(const QString& table, const QString& column);

// The range of a number stored in `column` of `table`: its kind's, within `held` (what the column's own
// type holds; for a whole number, no more than a double holds exactly); whole when `whole`.
[[nodiscard]] TypedNumbers::Bounds of(
    const QString& table, const QString& column, bool whole, const TypedNumbers::Bounds& held);

// The range of a count of eaters, whatever door it comes by (a day menu's line, the day menu built from
// the plan, the automatic order, the vitamin journal): the range of the column such a count is kept in.
[[nodiscard]] TypedNumbers::Bounds eaterCount();
// A count of eaters as typed, read as every typed whole number is, within eaterCount(); nullopt for any
// other text.
[[nodiscard]] std::optional<qint64> typedEaters(const QString& text);

// Whether `value` keeps to `bounds` (a whole number when they are whole); a value that is no number
// never does.
[[nodiscard]] bool holds(const TypedNumbers::Bounds& bounds, double value);

// What a single-precision column holds, from 0 up (the nutrients and vitamins of a card).
[[nodiscard]] TypedNumbers::Bounds singleColumn();
// What a whole count kept in a double holds exactly (a shelf life).
[[nodiscard]] TypedNumbers::Bounds exactWhole();

// The refusal of a sum the program computed for `caption` before storing it (a sum with tax, the money of
// a lot) when it is past its range: "Значение 119999999998,8 поля "Сумма с НДС, руб." не корректно: больше
// 100000000000. Уменьшите количество или цену."
[[nodiscard]] QString computedRefusal(const QString& caption, double value, const TypedNumbers::Bounds& bounds);

// The door of a sum the program computes and stores in `column` of `table` (a double column: a day menu's
// total, a menu-requirement's money): its refusal (computedRefusal, with `caption`) when it is past the
// column's range or no finite number; nullopt when it may be stored.
[[nodiscard]] std::optional<QString> refuseComputed(
    const QString& table, const QString& column, const QString& caption, double value);

} // namespace ColumnRanges
