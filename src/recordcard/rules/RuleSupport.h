// What the save rules share: the card's fields found by their bound column, the refusal pattern
// and the reading of typed numbers.
#pragma once

#include "recordcard/RecordRule.h"

#include <QDate>
#include <QString>
#include <optional>

class Prompt;

namespace RuleSupport {

// The index of the `nth` field (from 0) bound to `column`, case ignored; -1 when there is none.
// Two fields share a column where a card offers an exact value or an interval.
[[nodiscard]] int field(const CardModel& model, const QString& column, int nth = 0);
// The key of the chosen item of a list field; none when no item is chosen or there is no such field.
[[nodiscard]] std::optional<qint64> key(const CardModel& model, const QString& column, int nth = 0);
// The key of the item the list held when the card was loaded.
[[nodiscard]] std::optional<qint64> loadedKey(const CardModel& model, const QString& column, int nth = 0);
// The shown text: a list's chosen item (or its typed text), a text field's value.
[[nodiscard]] QString text(const CardModel& model, const QString& column, int nth = 0);
// The card's reading of a number: the number the save stores for the field; a text that is none counts
// by its leading number (commas as points), and no number at all is 0.
[[nodiscard]] double number(const CardModel& model, const QString& column, int nth = 0);
// A date or check field's value; an invalid date when empty or absent.
[[nodiscard]] QDate date(const CardModel& model, const QString& column);
[[nodiscard]] bool checked(const CardModel& model, const QString& column, int nth = 0);
// Sets a text field's value and the column the OK writes from it, so the write stores it.
void setText(SaveContext& ctx, const QString& column, const QString& value, int nth = 0);
// Sets a column the OK writes (an entry of the same name in another letter case is replaced).
void setColumn(SaveContext& ctx, const QString& column, const QVariant& value);

// The person's prompt; a silent one when the session has none.
[[nodiscard]] Prompt& prompt(SaveContext& ctx);
// The refusal pattern: the warning, the focus on the field (none when `focusColumn` is empty).
// Always false, so a rule can `return refuse(...)`.
[[nodiscard]] bool refuse(SaveContext& ctx, const QString& message, const QString& focusColumn = {}, int nth = 0);
// Refuses the row with `message` when the query finds a row; a query that fails refuses it too.
// True when the query finds none.
[[nodiscard]] bool refuseWhenFound(SaveContext& ctx, const QString& sql, const QVariantList& params,
    const QString& message, const QString& focusColumn = {}, int nth = 0);
// A check whose query failed refuses the row: it cannot tell the row is sound.
[[nodiscard]] bool checkFailed(SaveContext& ctx);
// A read or write of the save that failed refuses the row with `message` and the engine's reason.
[[nodiscard]] bool refuseFailed(SaveContext& ctx, const QString& message);

// The card's "quantity" at `price` (the card's own "cost" when none is given) makes money that fits
// (MoneyOf); otherwise refused, the quantity in focus.
[[nodiscard]] bool checkLineMoney(SaveContext& ctx, std::optional<double> price = std::nullopt);

// The refusals of a stock line whose lot is not chosen, or does not count at `day`.
[[nodiscard]] bool refuseNoLotChosen(SaveContext& ctx);
[[nodiscard]] bool refuseNoStock(SaveContext& ctx, const QDate& day);

// The row to leave out of duplicate checks: the edited row; none (0) for a new row or a copy.
[[nodiscard]] qint64 ownRow(const SaveContext& ctx);
[[nodiscard]] bool editing(const SaveContext& ctx);
// A text between double quotation marks, as messages show names.
[[nodiscard]] QString quoted(const QString& text);
// A date as messages show it ("13.12.2026").
[[nodiscard]] QString shortDate(const QDate& date);

} // namespace RuleSupport
