// The products a plan-menu's dishes need, read through nested dishes at any depth: every planned
// product occurrence per type of eaters (for the comparison with the norms) and every product with
// the day and dishes that use it (for the products by dishes). The planned dishes are read with one
// query; the recipes come from a RecipeGraph, so that a dish containing itself is reported once and
// not followed.
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Database;
class RecipeGraph;

// One product of one planned dish for one type of eaters, in grams per portion.
struct PlannedProduct {
    qint64 tid = 0; // the type of eaters
    qint64 pid = 0; // the product
    QString pname;
    // Grams in one portion, rounded by the product's rule: rule_okr - 1 decimals, 3 when it is not above 0.
    double plano = 0;
    QString dname;
    QString shname;
    qint64 id_eating = 0; // the meal; 0 when none
    QString tname;
    qint64 did = 0; // the day
};

// A product used on a planned day by a dish: the planned dish itself (cidpr 0) or a dish nested in
// the planned dish `cidpr` at any depth (cid is the dish whose recipe holds the product).
struct ProductUse {
    qint64 pid = 0;
    QString pname;
    qint64 did = 0;
    qint64 cid = 0;
    qint64 cidpr = 0;
    friend bool operator==(const ProductUse&, const ProductUse&) = default;
};

// Decimals of a product's quantity in the analyses: rule_okr - 1, or 3 when it is empty or not above 0.
[[nodiscard]] int AnalysisDigits(std::optional<int> rule_okr);

// The products of the dishes planned on `days` (all days of the menu type when empty) of the menu type,
// for each active type of eaters of the menu type whose output row the dish has; in the order of the
// day, the meal and the product name. Nested dishes weigh netto x output1 / 100 rounded to 4 decimals;
// a product inside a nested dish of weight w gets round(round(netto / 100, K) x w, K).
// nullopt when the plan or the recipes cannot be read (logged).
[[nodiscard]] std::optional<std::vector<PlannedProduct>> PlanProducts(
    Database& db, RecipeGraph& graph, qint64 menuType, const QList<qint64>& days);

// Every product of the plan-menu with the day and dishes that use it, each combination once. Nested
// dishes count for a planned dish that has an output row for an active type of eaters of the menu type.
// nullopt when the plan or the recipes cannot be read (logged).
[[nodiscard]] std::optional<std::vector<ProductUse>> PlanProductUses(Database& db, RecipeGraph& graph, qint64 menuType);
