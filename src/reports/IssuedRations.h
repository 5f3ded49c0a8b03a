// What the menu-requirements of a period issued, as the nutrition and cost reports read it: per day
// and type of eaters the number of eaters, the grams of every product (gross and net) and the cost of
// the posted expense. A day menu counts with one menu-requirement: its approved one, else its latest.
#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class Database;

namespace reports {

// A type of eaters on a day.
using TypeDay = std::pair<qint64, QDate>;

struct IssuedGrams {
    double gross = 0;
    double net = 0;
};

struct IssuedRations {
    // Eaters of the type on the day: for each day menu the most eaters of the type at one dish of one
    // meal, added over the day menus of the day.
    std::map<TypeDay, double> eaters;
    // Grams issued for all eaters of the type on the day, by product.
    std::map<TypeDay, std::map<qint64, IssuedGrams>> grams;
    // The same grams for one eater: each dish's over its own portions (a dish fewer of the type eat than
    // another counts whole for each who does), the day menus of the day weighed by their eaters.
    std::map<TypeDay, std::map<qint64, IssuedGrams>> perEater;
    // The cost of the posted expense lines of the day's menu-requirements for the type, in roubles.
    std::map<TypeDay, double> cost;
    // The number of menu-requirements counted.
    int menuRequirements = 0;

    // The days on which the type has eaters, in order.
    std::vector<QDate> days(qint64 type) const;
    // The types of eaters with eaters on some day, in the order of their ids.
    std::vector<qint64> types() const;
};

// What the grams of a menu-requirement are: its own quantities, or, where its expense is posted, what
// that expense issued.
enum class IssuedCount { Requested, ByPostedExpense };

// Reads the menu-requirements of the day menus dated from `from` to `to` (both included). A line's
// grams are its quantity for all eaters in the product's unit times the unit's grams; a line whose unit
// has no weight counts its grams per portion for every eater of its type. `ByPostedExpense` counts
// instead, for a menu-requirement whose expense is posted, the quantities of the expense's lines (from
// lots that count) by type of eaters and product: gross by the grams of each lot's unit (in proportion
// to the menu-requirement's quantity where the unit has no weight), net by the menu-requirement's own
// net to gross of the product; a product it asked for and the expense did not issue counts nothing. The cost is read
// only `withCost`. nullopt when something cannot be read (logged).
[[nodiscard]] std::optional<IssuedRations> LoadIssuedRations(
    Database& db, const QDate& from, const QDate& to, bool withCost, IssuedCount count = IssuedCount::Requested);

// A type of eaters as the reports name it, with its type of menu.
struct EaterTypeName {
    QString name;
    QString shortName;
    QString menuName;
    qint64 menuType = 0;
};
[[nodiscard]] std::optional<std::map<qint64, EaterTypeName>> EaterTypeNames(Database& db);

// The start of the latest period of ten working days (the choice dialog's rule, by the working week
// `workWeek`) that ends on or before `today`: the period the dietitian's statements open with.
QDate LastTenWorkingDaysStart(const QDate& today, int workWeek);

} // namespace reports
