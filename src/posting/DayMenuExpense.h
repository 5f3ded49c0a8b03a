// The expense of the products of a day menu straight from its dishes, without a menu-requirement:
// a new draft expense document issued from the lots of every store, per type of eaters in use.
#pragma once

#include "store/ExpenseIssue.h"

#include <QDate>
#include <QList>
#include <optional>

class Session;

struct DayMenuExpenseResult {
    qint64 documentId = 0;
    QList<NotIssued> notIssued;
};

// Creates, in one transaction, a draft expense document dated as the day menu with the next number and issues
// for each type of eaters in use of the menu type `menuType` (by short name) what the day menu's
// dishes need for all its eaters, each row's quantity in the product's unit rounded by the product's
// rule; then stores the total and tells what could not be issued. nullopt on failure (told;
// nothing is written).
[[nodiscard]] std::optional<DayMenuExpenseResult> DayMenuExpense(Session& session, qint64 dayMenu, qint64 menuType);
