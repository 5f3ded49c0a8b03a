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
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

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

// One calculation over one or many cards, reading recipes, products, losses, vitamin contents and
// the values stored in the cards once. Only values that differ from the stored ones are written.
class CardNutrientCalculator {
public:
    CardNutrientCalculator(Database& db, Prompt* prompt);

    // Calculates and stores the card's values in one transaction: all of them or none.
    // nullopt when the data cannot be read or the values cannot be stored.
    [[nodiscard]] std::optional<CardNutrientValues> CalcCardNutrients(qint64 idCard);
    // The same for many cards, one result per card in their order; the cards are stored a batch per
    // savepoint, and a card that cannot be stored leaves the others stored. `done(n)`, when given, is
    // told how many cards have been calculated.
    [[nodiscard]] QList<std::optional<CardNutrientValues>> CalcCardNutrients(
        const QList<qint64>& cards, const std::function<void(int)>& done = {});

    // Reads the recipes, the compositions and what the cards hold at once, for a calculation over
    // many cards: called before the transaction that stores them, it lets the recipes and
    // compositions be kept by the connection for the next calculation. False when they cannot be read.
    [[nodiscard]] bool preload();

    RecipeGraph& graph() { return m_graph; }

private:
    struct ProductRow {
        qint64 holder = 0; // the card whose recipe holds the line
        const ProductInfo* product = nullptr;
        double w = 0; // net grams per 100 g of the calculated card's output
    };
    struct Losses {
        bool exists = false;
        double fat = 0, protein = 0, carbohyd = 0, calories = 0;
        std::optional<double> vih;
    };
    // The values as the card holds them; a value that is not a number is nullopt.
    struct StoredVitamin {
        qint64 row = 0; // CARD_VITAMIN.IDcv; 0 when not known
        qint64 id_vitamin = 0;
        std::optional<double> kol, kol_vih;
        QVariant kolpr;
    };
    struct StoredCard {
        std::array<std::optional<double>, 8> values; // fat, protein, carbohyd, calories, then per `vih`
        QList<StoredVitamin> vitamins; // CARD_VITAMIN in the order of its ids
    };
    [[nodiscard]] bool load();
    // The card's values, not stored; nullopt when the data cannot be read.
    [[nodiscard]] std::optional<CardNutrientValues> compute(qint64 idCard);
    // Whether the card holds other values than these.
    [[nodiscard]] bool differs(qint64 idCard, const CardNutrientValues& values) const;
    // Whether the card's vitamin rows are one per card vitamin in the shared order, each known by its
    // row: then they are updated where they stand rather than rebuilt.
    [[nodiscard]] bool vitaminRowsInPlace(const StoredCard& card, const CardNutrientValues& values) const;
    enum class Update { Cards, Vitamins };
    // The update of `rows` card rows (the id, then the eight values) or vitamin rows (the row's id, kol,
    // kol_vih) in one statement.
    const QString& rowsUpdate(Update kind, qsizetype rows);
    // Writes the values of the cards that differ from what they hold, inside the caller's savepoint.
    [[nodiscard]] bool store(const QList<std::pair<qint64, const CardNutrientValues*>>& cards);
    // Records stored values as the card's own.
    void remember(qint64 idCard, const CardNutrientValues& values);
    void gather(qint64 holder, double factor, int depth, DishPath& path, std::vector<ProductRow>& rows);
    // The card's loss of the card vitamin at `vitamin` in the shared order; 0 when none is entered.
    double vitaminLoss(qint64 card, qsizetype vitamin) const;

    Database& m_db;
    RecipeGraph m_graph;
    bool m_loaded = false;
    QList<VitaminInfo> m_vitamins;
    QHash<qint64, Losses> m_losses;
    // CARD_VITAMIN.kolpr by card, per card vitamin in the shared order (the first row of each).
    QHash<qint64, QList<double>> m_vitaminLosses;
    QHash<qint64, StoredCard> m_stored;
    // vitamin_quantity.quantity by product, per card vitamin in the shared order (the first row of each).
    QHash<qint64, QList<double>> m_contents;
    // The texts of rowsUpdate by number of rows.
    QHash<qsizetype, QString> m_cardUpdates, m_vitaminUpdates;
    // The product rows of the card being calculated, kept between cards for their memory.
    std::vector<ProductRow> m_rows;
};

// Calculates and stores one card's values.
[[nodiscard]] std::optional<CardNutrientValues> CalcCardNutrients(Database& db, Prompt* prompt, qint64 idCard);
