// The parameters of the automatic supplier order (tables AVTZAK and AVTZAK_POINT): whether it is used,
// for how many days ahead, and per included menu type its store and the number of eaters of each of
// its types of eaters. The parameters dialog edits them in memory and writes them back at once.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

struct AutoOrderEaters {
    qint64 eaterType = 0;
    QString shownName; // the short name, with ". " and the menu type's name when tipAndtip is on
    qint64 count = 0;
    // In use (type_eating.status): only these are listed; the others keep their stored numbers.
    bool active = true;
    // The number was stored before or entered in this opening; a new row of 0 is not yet.
    bool entered = false;
};

struct AutoOrderMenu {
    qint64 menuType = 0;
    QString menuName;
    bool included = false;
    qint64 store = 0; // STORAGES.IDSS; 0 for all stores
    QList<AutoOrderEaters> eaters;
};

struct AutoOrderParameters {
    bool used = false;
    int days = 3; // 1 to 5
    // One per menu type that has a type of eaters in use, in the order of the menu types.
    QList<AutoOrderMenu> menus;
};

// Tidies the stored parameters (a type of eaters added since gets 0, rows of menu types or types of
// eaters that are gone are deleted) in one transaction and reads them. nullopt when a read or the
// tidying fails (logged; nothing is changed).
[[nodiscard]] std::optional<AutoOrderParameters> LoadAutoOrderParameters(Database& db);

// Rewrites the stored parameters in one transaction: nothing when the order is not used, otherwise
// one row per included menu type with its store and days and a row per type of eaters with its
// number. False on failure (logged; the stored parameters stay as they were).
[[nodiscard]] bool SaveAutoOrderParameters(Database& db, const AutoOrderParameters& parameters);

// A number of eaters as typed: a whole number from 1 to 32767, read as every typed number is;
// nullopt when it is refused (a fraction, a sign, an exponent, letters).
[[nodiscard]] std::optional<int> ParseEaterCount(const QString& text);
// Why ParseEaterCount refuses `text`: "Количество должно быть больше нуля." for a number below 1, else
// what is wrong with the text; empty when it is taken.
[[nodiscard]] QString EaterCountRefusal(const QString& text);
