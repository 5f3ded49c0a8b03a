// The nutrient value of a technological card from the composition of its products, the products of
// its nested dishes included, stored in the card: protein, fat, carbohydrates and energy per 100 g of
// output and per the card's stated weight `vih`, and every card vitamin (CARD_VITAMIN).
//
// A product's composition is stated per 100 g of its edible part, and a recipe's net weight already
// is the edible part, so the composition is applied to the net weight as it stands. What the products
// listed directly in a card (at any depth) bring is reduced by that card's own heat-treatment losses,
// and not again by the losses of the cards that contain it.
#pragma once

#include "nutrition/RecipeGraph.h"
#include "nutrition/VitaminColumns.h"

#include <QHash>
#include <QList>
#include <optional>

class Database;
class Prompt;

struct CardVitaminAmount {
    qint64 id_vitamin = 0;
    double kol = 0; // per 100 g of output, 4 decimals
    double kol_vih = 0; // per `vih` grams, 2 decimals
};

struct CardNutrientValues {
    // False when the card has no card_recipes row: then nothing was stored.
    bool stored = false;
    double fat = 0, protein = 0, carbohyd = 0, calories = 0; // per 100 g, 2 decimals
    double fat_vih = 0, protein_vih = 0, carbohyd_vih = 0, calories_vih = 0;
    // One per card vitamin in the shared order; empty when no vitamin is shown on cards.
    QList<CardVitaminAmount> vitamins;

    // The values the card and product editors copy into their composition boxes: protein, fat,
    // carbohydrates and energy per `vih`, then each card vitamin's amount per `vih`. Empty when
    // nothing was stored or no vitamin is shown on cards.
    QList<double> CardNutrientArrays() const;
};

// One calculation over one or many cards, reading recipes, products, losses and vitamin contents once.
class CardNutrientCalculator {
public:
    CardNutrientCalculator(Database& db, Prompt* prompt);

    // Calculates and stores the card's values in one transaction: all of them or none.
    // nullopt when the data cannot be read or the values cannot be stored.
    [[nodiscard]] std::optional<CardNutrientValues> CalcCardNutrients(qint64 idCard);

    RecipeGraph& graph() { return m_graph; }

private:
    struct ProductRow {
        qint64 product = 0;
        double w = 0; // net grams per 100 g of the calculated card's output
    };
    struct Losses {
        bool exists = false;
        double fat = 0, protein = 0, carbohyd = 0, calories = 0;
        std::optional<double> vih;
    };
    [[nodiscard]] bool load();
    void gather(qint64 holder, double factor, int depth, DishPath& path, QHash<qint64, QList<ProductRow>>& rows);
    double vitaminLoss(qint64 card, qint64 vitamin) const;

    Database& m_db;
    RecipeGraph m_graph;
    bool m_loaded = false;
    QList<VitaminInfo> m_vitamins;
    QHash<qint64, Losses> m_losses;
    // CARD_VITAMIN.kolpr by card and vitamin (the first row of each), an empty value kept as such.
    QHash<qint64, QHash<qint64, QVariant>> m_vitaminLosses;
    // vitamin_quantity.quantity by product and card vitamin (the first row of each).
    QHash<qint64, QHash<qint64, double>> m_contents;
};

// Calculates and stores one card's values.
[[nodiscard]] std::optional<CardNutrientValues> CalcCardNutrients(Database& db, Prompt* prompt, qint64 idCard);
