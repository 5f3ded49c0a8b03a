// Numbers of new documents: the increment of a number text, and the next free number of a
// document kind within a calendar year. The database has no unique index on the numbers; the
// uniqueness within a year rests on NextNumber alone.
#pragma once

#include "common/WindowState.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// The number plus one. The numeric part is the leading run of digits 0-9 and the rest is the
// suffix; width, leading zeros and suffix are kept, and a run of nines carries over ("0099" ->
// "0100", "999" -> "1000", "15/А" -> "16/А"). A text that does not begin with a digit counts as
// 0 followed by the whole text as suffix ("А-15" -> "1А-15").
QString IncNumber(const QString& number);

// The next free number of each kind of document within the calendar year of the document's date.
// The proposal follows the number of the most recently created document of that year (the one
// with the greatest id), increased until no document of the year carries it (numbers compared
// without regard to letter case). The year is that of the document, so a back-dated document
// continues the sequence of its own year.
class DocumentNumbers {
public:
    enum class Kind { Receipt, Expense, WriteOff, Order, DayMenu };

    explicit DocumentNumbers(Database& db)
        : m_db(db)
    {
    }

    // The kind of document a window state numbers: receipts, expenses (the expense window and the
    // expense documents), write-offs, orders, day menus; nullopt for any other state.
    [[nodiscard]] static std::optional<Kind> kindOfWindowState(WindowState state);

    // The proposed number; nullopt when the database cannot be read or no free number was found
    // in 1000 tries (logged).
    [[nodiscard]] std::optional<QString> next(Kind kind, const QDate& documentDate) const;

    // Whether another document of the kind (any but `exceptId`) in the year of `documentDate`
    // carries the number; nullopt when the database cannot be read.
    [[nodiscard]] std::optional<bool> isTaken(
        Kind kind, const QString& number, const QDate& documentDate, qint64 exceptId = 0) const;

private:
    Database& m_db;
};

// The next number of a store document of the window-state code (see DocumentNumbers::kindOfWindowState).
[[nodiscard]] std::optional<QString> NextDocNumber(Database& db, WindowState windowState, const QDate& documentDate);
// The next number of a day menu.
[[nodiscard]] std::optional<QString> NextDayMenuNumber(Database& db, const QDate& documentDate);
