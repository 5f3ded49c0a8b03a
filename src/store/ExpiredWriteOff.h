// Write-off of the lots whose sale-by date has passed: the lots of the known stores counted today
// whose sale-by date is today or earlier and which still hold stock; it is offered only while some
// such lot expired before today.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Session;

struct ExpiredLot {
    qint64 lotId = 0;
    qint64 productId = 0;
    // The balance today in the lot's unit.
    double balance = 0;
};

// The lots to write off today, in the order of the product names; nullopt on failure (logged).
[[nodiscard]] std::optional<QList<ExpiredLot>> ExpiredLots(Database& db, const QDate& today);

// Whether some lot expired before today still holds stock (balance above 0 at 3 decimals).
[[nodiscard]] std::optional<bool> ExpiredStockPresent(Database& db, const QDate& today);

struct ExpiredWriteOffResult {
    bool failed = false;
    // The write-off made (ExpiredWriteOffId); 0 when none was made.
    qint64 documentId = 0;
};

// The automatic write-off: when expired stock is present, asks the person and on consent writes, in
// one transaction, an executed write-off dated today with one line per lot (its balance, rounded to
// 3 decimals, never above it) for the reason "Истек срок реализации", its total, and the day as
// pending for the re-posting. A failure is told and changes nothing.
[[nodiscard]] ExpiredWriteOffResult WriteOffExpiredBatches(Session& session);

// Fills the new write-off `documentId` with the lots to write off today, each balance rounded to
// the product's digits (rule_okr - 1, `defaultDigits` without a rule) and never above it, and stores
// its total. One transaction; false on failure (logged; nothing is written).
[[nodiscard]] bool FillExpiredWriteOff(
    Database& db, qint64 documentId, const QDate& today, int defaultDigits, int roundingDigits);
