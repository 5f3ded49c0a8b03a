// The cost of a dish: one portion at planned prices (products.plpris per unit of the product's unit)
// or at the latest delivery prices (DeliveryPrices), from the recipe with its nested dishes or from the
// lines of a menu-requirement; and 100 g of output at planned prices, the value kept in card_recipes.cost.
#pragma once

#include "nutrition/RecipeExpansion.h"
#include "nutrition/Season.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <optional>

class Database;
class Prompt;
class Session;

// The lines of a menu-requirement to cost instead of the recipe: those of the dish and type of eaters.
struct MenuRequirementLines {
    qint64 requirement = 0; // MENUTR.IDM, or MENUTR1.IDM1 of the working copy
    qint64 typeEating = 0;
    bool workingCopy = false; // read MENUTR_POINT1 (planned cost only)
};

// One costing operation: reads each recipe, the products, the seasonal losses and the switch once.
class DishCosts {
public:
    // `today` dates the seasonal correction of the cost per 100 g; `roundingDigits` rounds money.
    DishCosts(Database& db, Prompt* prompt, int roundingDigits, const QDate& today);
    explicit DishCosts(Session& session);

    RecipeExpansion& expansion() { return m_expansion; }

    // One portion of `output` grams at planned prices. With `allowSeason` and seasonal losses switched
    // on, quantities are corrected for `date` and the line costs are summed unrounded; otherwise each
    // line cost is rounded to the money decimals and so is the sum. From `lines` when given, where lines
    // that differ only in their meal count once. nullopt when the data cannot be read.
    [[nodiscard]] std::optional<double> CardCostPlanned(qint64 dish, double output, bool allowSeason, const QDate& date,
        const std::optional<MenuRequirementLines>& lines = std::nullopt);

    // One portion of `output` grams at the latest delivery prices up to `date` in `store` (0: all).
    // Each priced line adds its cost rounded to the money decimals; recipe quantities are corrected for
    // the season when seasonal losses are on. From the lines of a saved menu-requirement when given:
    // only the lines of one meal count, the meal of the first priced line in meal order.
    [[nodiscard]] std::optional<double> CardCostLastDelivery(qint64 store, qint64 dish, double output,
        const QDate& date, const std::optional<MenuRequirementLines>& lines = std::nullopt);
    // CardCostLastDelivery keeps each line's cost whole: for a portion cost that is multiplied by the
    // eaters, where a line rounded per portion would be rounded once per eater.
    void keepDeliveryLinesWhole() { m_wholeDeliveryLines = true; }

    // 100 g of the dish's output at planned prices, nested dishes by their own (rounded) cost per
    // 100 g, rounded to the money decimals. A dish in a cycle of nested dishes is reported and its
    // cycle left out. nullopt when the data cannot be read.
    [[nodiscard]] std::optional<double> CardCostByPlannedPrices(qint64 dish);

private:
    [[nodiscard]] bool prepare();
    [[nodiscard]] std::optional<double> costPer100g(qint64 dish, DishPath& path, bool& cycleCut);

    Database& m_db;
    int m_digits;
    QDate m_today;
    RecipeExpansion m_expansion;
    bool m_prepared = false;
    bool m_seasonal = false;
    bool m_wholeDeliveryLines = false;
    SeasonLosses m_season;
    // Costs per 100 g computed whole (no cycle cut below them), reused within the operation.
    QHash<qint64, double> m_per100g;
};

// Single calls for windows, with the session's database, prompt, money decimals and today's date.
[[nodiscard]] std::optional<double> CardCostPlanned(Session& session, qint64 dish, double output, bool allowSeason,
    const QDate& date, const std::optional<MenuRequirementLines>& lines = std::nullopt);
[[nodiscard]] std::optional<double> CardCostLastDelivery(Session& session, qint64 store, qint64 dish, double output,
    const QDate& date, const std::optional<MenuRequirementLines>& lines = std::nullopt);
[[nodiscard]] std::optional<double> CardCostByPlannedPrices(Session& session, qint64 dish);

// The line under a priced table (a dish's calculation card, a plan-menu's costs) naming the products
// without a price, which its cost lacks.
QString UnpricedProductsText(const QStringList& products);
