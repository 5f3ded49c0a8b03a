// The course of some lots from a day on: each lot's balance on that day and on every later day on
// which a posted line of it is dated, by the balance rule of LotBalances; a line dated while the lot
// does not count (before its day, or its receipt a draft) takes it below zero. What a correction of the
// store checks before it is kept: a balance that goes below zero, the day it does, and the
// documents dated that day.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>
#include <vector>

class Database;

// A posted expense or write-off that moves a lot.
struct LotDocument {
    enum class Kind { Expense, WriteOff };
    Kind kind = Kind::Expense;
    qint64 id = 0;
};

struct LotDayBalance {
    QDate day;
    double balance = 0; // exactly 0 when within a tiny leftover of binary sums
    // The documents with a line of the lot dated that day, in their order of entry.
    QList<LotDocument> documents;
};

struct LotCourse {
    qint64 lotId = 0;
    qint64 productId = 0;
    // From the first day the lot counts on (not before the day asked for), and the days of lines it
    // does not cover since it does not count yet, in date order; empty when the lot neither counts
    // nor has a line then.
    std::vector<LotDayBalance> days;

    // The lowest balance of `days`; 0 when there are none.
    [[nodiscard]] double lowest() const;
};

namespace LotDays {

// The course of each of `lots` from `from` on, by lot id; a lot that does not exist is left out.
// nullopt when the lots cannot be read (logged).
[[nodiscard]] std::optional<QHash<qint64, LotCourse>> from(Database& db, const QList<qint64>& lots, const QDate& from);

} // namespace LotDays
