// Writes the lines of an expense document from needs of products per type of eaters, by the one
// issue rule (LotIssue): the types are served one after the other, each drawing on what the earlier
// ones left.
#pragma once

#include "store/LotIssue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Prompt;
class RefilledLater;

// Grams of a product needed for a type of eaters.
struct IssueNeed {
    qint64 typeEating = 0;
    qint64 productId = 0;
    double grams = 0;
};

// What no lot could give: grams of a product for a type of eaters.
struct NotIssued {
    qint64 typeEating = 0;
    qint64 productId = 0;
    double grams = 0;
    // What the need asked, of which `grams` were not issued.
    double neededGrams = 0;
};

// A line of an issue with the type of eaters it serves.
struct PlannedIssueLine {
    IssueLine issue;
    qint64 typeEating = 0;
};
// The lines an issue takes, in the order it takes them, and what no lot could give.
struct PlannedIssue {
    QList<PlannedIssueLine> lines;
    QList<NotIssued> notIssued;
};

// The issue of `needs` at the day of `refilled` from the lots of `store` (every store when not given) worked
// out and not written: the lines IssueToExpense would write into a new document, by the same rule, with the
// same later documents `refilled`. nullopt when the lots cannot be read (logged).
[[nodiscard]] std::optional<PlannedIssue> PlanIssue(Database& db, std::optional<qint64> store,
    const QList<IssueNeed>& needs, int defaultDigits, const RefilledLater& refilled);

// Adds the issue lines of `needs` to the expense document (expense rows with the lot, the quantity in
// the lot's unit and the type of eaters), from the lots of `store` (every store when not given)
// that may be issued on the issue's day. Quantities are rounded to the product's digits (rule_okr - 1,
// or `defaultDigits` for a product without a rule). `refilled`: the issue's day and the later expense
// documents the re-posting after this issue fills anew (RefilledAfterIssue), whose lines hold no lot
// back from it. Runs inside the caller's transaction. What could not be issued, or nullopt on failure
// (logged).
[[nodiscard]] std::optional<QList<NotIssued>> IssueToExpense(Database& db, qint64 document, std::optional<qint64> store,
    const QList<IssueNeed>& needs, int defaultDigits, const RefilledLater& refilled);

// The same at `day`, with the lots read from `ledger` (a re-posting's, which issues each day at its own
// date), which is told the lines written.
class LotLedger;
[[nodiscard]] std::optional<QList<NotIssued>> IssueToExpense(Database& db, qint64 document, const QDate& day,
    std::optional<qint64> store, const QList<IssueNeed>& needs, int defaultDigits, LotLedger& ledger);

// Tells the person which products were not issued, with their quantities in the product's unit
// (nothing when the list is empty).
void ShowNotIssued(Database& db, Prompt& prompt, const QList<NotIssued>& notIssued);
// The lines of that message, one per item: "<product> (<type of eaters>): <quantity> <unit>".
[[nodiscard]] QStringList NotIssuedLines(Database& db, const QList<NotIssued>& notIssued);
// The reason that message gives.
[[nodiscard]] QString NotIssuedReason();
