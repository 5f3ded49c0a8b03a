// The recipes of dishes as a graph held in memory for one operation: each dish's lines are read
// from the database once, on first use (or all at once for operations over every dish), and the
// products once. The expansions and calculations walk it in C++; a dish met again on its own path
// of nested dishes is a cycle, reported once and never recursed into.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class Database;
struct WatchedTable;
class Prompt;

// A recipe line that takes part in calculations (comment and variant lines are left out).
struct RecipeLine {
    qint64 id = 0;
    qint64 dish = 0; // the dish whose recipe holds the line
    qint64 target = 0; // the product, or the nested dish when `nested`
    bool nested = false;
    double brutto = 0; // gross grams per 100 g of the dish's output
    double netto = 0; // net grams per 100 g of the dish's output
};

struct ProductInfo {
    qint64 id = 0;
    QString pname;
    std::optional<int> rule_okr;
    // The product's unit exists (it may still have no koef).
    bool hasUnit = false;
    // Grams in one unit of the product's own unit; nullopt when there is no unit or its factor is empty or 0.
    std::optional<double> koef;
    std::optional<double> plpris; // planned price per unit
    // Composition per 100 g of the edible part; empty counts as 0.
    double fat = 0;
    double protein = 0;
    double carbohyd = 0;
    double calories = 0;
};

class RecipeGraph {
public:
    // A graph built in memory with addDish, addLine and addProduct.
    RecipeGraph();
    // A graph read from the database on demand; cycles are reported through `prompt` when given.
    RecipeGraph(Database& db, Prompt* prompt);
    ~RecipeGraph();
    RecipeGraph(const RecipeGraph&);
    RecipeGraph(RecipeGraph&&) noexcept;
    RecipeGraph& operator=(RecipeGraph&&) noexcept;

    void setPrompt(Prompt* prompt) { m_prompt = prompt; }

    void addDish(qint64 id, const QString& name = {});
    // Adds a line to its dish (the dish is added when it is not there yet).
    void addLine(const RecipeLine& line);
    void addProduct(const ProductInfo& product);

    // Every dish and line read at once, and every product on the first one asked for, as the
    // connection keeps them between operations: the dishes and their lines until a write to recipes
    // or cards, the products until a write to products or units (so that a price changed reads only
    // the products again). nullopt when they cannot be read.
    [[nodiscard]] static std::optional<RecipeGraph> kept(Database& db, Prompt* prompt);
    // The tables whose writes make kept read again: those of the dishes, then those of the products.
    static const QList<WatchedTable>& keptDishTables();
    static const QList<WatchedTable>& keptProductTables();

    // Every dish and line and every product at once, for operations that go over all dishes: as the
    // connection keeps them (see kept).
    [[nodiscard]] bool preload();
    // Reads the given dishes and every dish nested in them, a level of nesting per query, for
    // operations that are about to walk many dishes.
    [[nodiscard]] bool prefetch(const QSet<qint64>& dishes);

    // Whether the dish has a card_recipes row.
    [[nodiscard]] bool dishExists(qint64 dish);
    // The lines of the dish that take part, in the order of their ids; empty when it has none.
    const QList<RecipeLine>& lines(qint64 dish);
    QString dishName(qint64 dish);
    // The product, or null when it does not exist.
    const ProductInfo* product(qint64 id);

    // Tells the person, once per dish and graph, that the dish contains itself through nested dishes.
    void reportCycle(qint64 dish);
    QList<qint64> cycleDishes() const { return m_cycles; }

    // A read from the database failed: results computed from the graph are incomplete.
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    struct Dish {
        bool exists = false;
        QString name;
        QList<RecipeLine> lines;
    };
    using DishMap = std::unordered_map<qint64, Dish>;
    const Dish* dishEntry(qint64 id);
    // Takes the dishes and products the connection keeps, reading what is not kept.
    [[nodiscard]] bool takeKept();
    [[nodiscard]] bool loadProducts();
    // Takes the products the connection keeps, reading them when they are not kept.
    [[nodiscard]] bool takeKeptProducts();
    void takeProduct(ProductInfo&& product);

    Database* m_db = nullptr;
    Prompt* m_prompt = nullptr;
    // Every dish as the connection keeps it, shared with it and never changed; null when the dishes
    // are read one by one or built in memory.
    std::shared_ptr<const DishMap> m_keptDishes;
    // The names of the kept dishes, as the connection keeps them; null until a name is asked for.
    std::shared_ptr<const QHash<qint64, QString>> m_keptNames;
    // Node-based, so that lines handed out stay valid while a walk reads further dishes.
    DishMap m_dishes;
    QHash<qint64, ProductInfo> m_products;
    bool m_allDishesLoaded = false;
    bool m_productsLoaded = false;
    // The products are to be taken from what the connection keeps, on the first one asked for.
    bool m_productsKept = false;
    bool m_failed = false;
    QSet<qint64> m_reported;
    QList<qint64> m_cycles;
};

// The dishes on the current path of a walk through nested dishes.
class DishPath {
public:
    // False when the dish is already on the path (a cycle): it is then not entered.
    [[nodiscard]] bool enter(qint64 dish);
    void leave(qint64 dish);

private:
    // A path is a few dishes deep: a short list searched through beats hashing on every step.
    std::vector<qint64> m_path;
};
