// How a day menu prices a portion, and how day_menu.filtr keeps it: the item number (the position) of
// the entry chosen in the price-method box, whose entries depend on store accounting. The same stored
// number names another method once store accounting is switched, so it is only ever read together with
// the switch, here.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;

enum class PriceMethod { LastDelivery, PlannedProducts, PlannedCards };

// The entries of the price-method box, in order: with store accounting all three, else the two planned.
[[nodiscard]] QList<PriceMethod> OfferedPriceMethods(bool storeAccounting);
// The entry's text ("По последней поставке", ...).
[[nodiscard]] QString PriceMethodText(PriceMethod method);

// The method a stored item number names, as the box shows it: a value that names no entry (null, not a
// number, out of range) names the first entry.
[[nodiscard]] PriceMethod PriceMethodOfItem(const QVariant& stored, bool storeAccounting);
// The item number of `method` in the box; the first entry's (0) when the box does not offer it.
[[nodiscard]] int PriceMethodItem(PriceMethod method, bool storeAccounting);

// The price method of day menu `dayMenu` (its filtr read with store accounting); nullopt when either
// cannot be read (logged). A missing day menu reads as its first entry.
[[nodiscard]] std::optional<PriceMethod> ReadDayMenuPriceMethod(Database& db, qint64 dayMenu);

// A day menu whose method the new list of the price-method box does not offer: it takes the first entry.
struct MovedPriceMethod {
    qint64 dayMenu = 0;
    QString number;
    QDate date;
    PriceMethod was = PriceMethod::PlannedProducts;
    PriceMethod now = PriceMethod::PlannedProducts;
};

// The day menus whose method changed with a switch: the first of them by date and number (as many as
// a message shows) and how many there are in all.
struct MovedPriceMethods {
    static constexpr int Shown = 30;
    QList<MovedPriceMethod> first;
    qint64 count = 0;
    [[nodiscard]] bool isEmpty() const { return count == 0; }
};

// Inside the caller's transaction, as store accounting goes from `wasAccounting` to `accounting`: every
// day menu's filtr becomes the item number of the same method in the new list, so that a switch never
// changes the method a day menu was priced by; a method the new list lacks takes its first entry. The
// day menus whose method so changed; nullopt on failure (logged). One statement rewrites them all, so
// that a kitchen's years of day menus take no longer than the statement.
[[nodiscard]] std::optional<MovedPriceMethods> KeepDayMenuPriceMethods(
    Database& db, bool wasAccounting, bool accounting);

// What the person is told of those day menus: which took which method; empty when there are none.
[[nodiscard]] QString MovedPriceMethodsText(const MovedPriceMethods& moved);
