// A small set of reference rows across the books of the reference window, on a test database with
// the real structure: enough for every list to show rows in a known order.
#pragma once

#include "store/RepostScope.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

class Database;

using Values = std::initializer_list<std::pair<QString, QVariant>>;

// Inserts a row and returns its key (0 on failure, which fails the running test).
qint64 InsertRow(Database& db, const QString& table, Values values);

// A new issue at `day`, of a day menu of that date made for it, from its dishes: the day and the
// documents RefilledAfterIssue gives it (nullopt on failure, which fails the running test).
std::optional<RefilledLater> RefilledAfterIssueAt(Database& db, const QDate& day);

struct ReferenceData {
    qint64 soups = 0, mains = 0; // dish categories
    qint64 boiling = 0; // culinary processing
    qint64 collection = 0;
    qint64 menuType = 0, dietType = 0;
    qint64 kids = 0, staff = 0, retired = 0; // types of eaters (retired: not on allowance)
    qint64 kg = 0, gram = 0;
    qint64 vegetables = 0, dairy = 0; // product groups
    qint64 potato = 0, carrot = 0, milk = 0; // products
    qint64 vitaminC = 0, vitaminA = 0, iron = 0; // iron takes no part in the calculations
    qint64 borsch = 0, broth = 0, puree = 0; // dishes: borsch nests broth
    qint64 store = 0, otherStore = 0;
    qint64 breakfast = 0, lunch = 0; // meals

    // Fills the rows (today is the date the documents and lots are around).
    static ReferenceData fill(Database& db);
};
