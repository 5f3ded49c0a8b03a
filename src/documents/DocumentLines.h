// The lines of a document: the rows of its line list with the total, and the deletion of lines.
// Lines are added, edited and copied through the record card's line modes.
#pragma once

#include "common/MenuComposition.h"
#include "documents/DocumentLayout.h"
#include "money/Money.h"
#include "sql/PriceMethod.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

class Session;

namespace Documents {

struct DayMenuPricing {
    PriceMethod method = PriceMethod::PlannedProducts;
    // The costing date: the day menu's own date or today.
    QDate date;
};

struct LineList {
    // One row per line; cell k is the text of column k (cell 0 empty).
    QList<QStringList> rows;
    // The sum of the money column: each row's sum to the kopeck, added (as the rows show them).
    double total = 0;
    // A store document's: each row's money, as its sum column shows it (by the lots' money rule).
    std::vector<Kopecks> amounts;
};

// The line list of document `id` of the layout; empty for id 0. nullopt when it cannot be read (logged).
[[nodiscard]] std::optional<LineList> ReadLines(
    Session& session, const Layout& layout, qint64 id, const DayMenuPricing& pricing = {});

// The text of the total under the list.
[[nodiscard]] QString TotalText(
    const Layout& layout, double total, const QString& currency, bool storeAccounting, PriceMethod method);

// A line chosen in the list: its key, and for a day menu the type of eaters and department of the row.
struct LineKey {
    qint64 line = 0;
    qint64 eaterType = 0;
    qint64 department = 0;
};

// Deletes the chosen lines of document `id` in one transaction and stores the document's new total.
// A day-menu row removes the eaters of its type of eaters in its department only, and the dish with
// its last eaters. A receipt's lot that expense, write-off or return lines point to is not deleted
// (reported; nothing is deleted). The lines of a posted store document are deleted through
// ChangeDocumentLines, which re-posts the store with them and takes the re-posted expenses' lines
// off the deleted lots first. Returns the number of lines deleted;
// nullopt when nothing was deleted because of a refusal or a failure.
[[nodiscard]] std::optional<int> DeleteLines(
    Session& session, const Layout& layout, qint64 id, const QList<LineKey>& keys);

// Refuses, telling the person, the deletion of receipt lots `lots` when a line draws on one of them:
// an expense line (but one of the expense documents `refilled`, which a re-posting fills anew), a
// write-off line or a return line. True when refused (a failure to check refuses too).
[[nodiscard]] bool RefuseUsedLots(Session& session, const QList<qint64>& lots, const QList<qint64>& refilled);

// Exchanges the dishes and meals of positions `a` and `b` of day menu `dayMenu` in one transaction;
// the numbers of eaters stay with the positions. False when either is no position of it or on failure.
[[nodiscard]] bool SwapDayMenuPositions(Database& db, qint64 dayMenu, qint64 a, qint64 b);

// Deletes every line of document `id` in one transaction, under the same refusals.
[[nodiscard]] bool DeleteAllLines(Session& session, const Layout& layout, qint64 id);

// What the record card of a day menu's line opens with: the day menu's menu types and planned days
// (idd_tm), and the menu type of the line's type of eaters (the day menu's own for a new line, or when
// `eaterType` is 0) with its composition.
struct DayMenuLineContext {
    QString menuTypes;
    qint64 menuType = 0;
    MenuComposition composition = MenuComposition::None;
};
[[nodiscard]] DayMenuLineContext ReadDayMenuLineContext(
    Database& db, qint64 dayMenu, qint64 eaterType, qint64 dayMenuType);

} // namespace Documents
