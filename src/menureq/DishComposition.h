// The composition of dishes written as rows of a printed table: a caption row per dish (name, card
// number, portions, price of a portion, sum, output) and a row per product (unit, quantity for one
// portion and for all portions, price of a unit, sum), nested dishes with a caption of their own.
// The quantities come from the saved menu-requirement's lines or from the cards' recipes.
#pragma once

#include "money/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class Session;

namespace sheets {
class Worksheet;
}

class DishCompositionWriter {
public:
    // The printed day menu and its saved menu-requirement; `byCategories`: the day menu's type of menu
    // is arranged by dish categories (the menu-requirement's lines of a dish then count over all meals).
    DishCompositionWriter(
        Session& session, sheets::Worksheet& sheet, qint64 dayMenu, qint64 menuReq, bool byCategories, bool withCosts);
    ~DishCompositionWriter();

    // Reads the price method, the switches and the prices. False when they cannot be read (logged).
    [[nodiscard]] bool prepare();

    // The eaters of one type: its id and number of portions.
    using Eaters = QList<std::pair<qint64, double>>;

    // Writes the composition of the dish for the eaters from `row` on: one row per product with its
    // quantities added over the types of eaters (the quantity for one portion is the first type's),
    // each nested dish of the recipe under a caption row of its own. `meal` chooses the menu-
    // requirement's lines of a meal (ignored by categories). The row after the last one written, and
    // the money of the products (none when priced at money, which shareMoney() gives), or nullopt when the
    // data cannot be read.
    struct Written {
        int nextRow = 0;
        Kopecks sum;
    };
    [[nodiscard]] std::optional<Written> write(
        int row, qint64 dish, qint64 meal, const Eaters& eaters, bool fromMenuRequirement);

    // The caption row of a dish of the menu: prefix, name, card number, portions, "пор", with costs the
    // price of a portion (the dish's money over its portions, to the kopeck) and the dish's money, the
    // output text.
    [[nodiscard]] bool caption(
        int row, const QString& prefix, qint64 dish, double portions, qint64 type, std::optional<Kopecks> dishMoney);

    // Prices the products at their money instead of a unit price (a menu-requirement priced at the lots,
    // whose money is the expense's): the rows are written without their price and sum, which
    // shareMoney() writes after the last dish. Before write().
    void priceAtMoney(QHash<qint64, Kopecks> byProduct);
    // Shares each product's money over the rows written for it, in proportion to their quantities for
    // all portions and to the kopeck by the largest remainders (ties to the upper row), so that they add
    // up to it exactly; writes each row's sum and its price, the sum over the quantity to the kopeck. The money of
    // each row by its number; a product without a row is left out.
    [[nodiscard]] QHash<int, Kopecks> shareMoney();

    // Prices the products at the money of their dishes instead (a menu-requirement priced at planned prices,
    // whose money is each dish's for its own eaters): the rows are written without their price and sum, which
    // shareDishMoney() writes dish by dish. Before write().
    void priceAtDishMoney();
    // Shares a dish's money over the product rows written from `first` up to `end`, in proportion to what
    // each costs at its own price (to its quantity where none has a price) and to the kopeck as shareMoney()
    // does; writes each row's sum and its price, the sum over the quantity to the kopeck.
    void shareDishMoney(int first, int end, Kopecks money);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};
