#include "nutrition/RecipeGraph.h"

#include "common/Prompt.h"
#include "sql/Database.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"

#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>

Q_LOGGING_CATEGORY(lcRecipes, "edokron.nutrition.recipes")

namespace {

const QString kLineColumns = QStringLiteral("id, id_card_recipes, id_product, brutto, netto, isCard");
const QString kLineFilter = QStringLiteral("ifnull(isComment, 0) = 0 AND ifnull(isVariant, 0) = 0");

RecipeLine lineFromRow(const Sql::RowReader& row)
{
    RecipeLine line;
    line.id = row.int64(0);
    line.dish = row.int64(1);
    line.target = row.int64(2);
    line.brutto = row.real(3);
    line.netto = row.real(4);
    line.nested = row.boolean(5);
    return line;
}

} // namespace

RecipeGraph::RecipeGraph()
{
    m_allDishesLoaded = true;
    m_productsLoaded = true;
}

RecipeGraph::RecipeGraph(Database& db, Prompt* prompt)
    : m_db(&db)
    , m_prompt(prompt)
{
}

RecipeGraph::~RecipeGraph() = default;
RecipeGraph::RecipeGraph(const RecipeGraph&) = default;
RecipeGraph::RecipeGraph(RecipeGraph&&) noexcept = default;
RecipeGraph& RecipeGraph::operator=(RecipeGraph&&) noexcept = default;

void RecipeGraph::addDish(qint64 id, const QString& name)
{
    Dish& d = m_dishes[id];
    d.exists = true;
    d.name = name;
}

void RecipeGraph::addLine(const RecipeLine& line)
{
    Dish& d = m_dishes[line.dish];
    d.exists = true;
    d.lines.append(line);
}

namespace {

// Reads the dishes of `names` (id and, when `withNames`, cname) and their lines of `lines` (each dish's
// in the order of their ids) into `into`; the targets of nested lines go to `nested` when given. False when a
// query did not run or failed while reading.
template <typename DishMap>
bool readDishes(Database& db, const QString& names, bool withNames, const QString& lines, const QVariantList& params,
    DishMap& into, QSet<qint64>* nested)
{
    typename DishMap::mapped_type* current = nullptr;
    qint64 currentId = 0;
    return Sql::forEachRawRow(db, names, params, [&](const Sql::RowReader& row) {
        auto& d = into[row.int64(0)];
        d.exists = true;
        if (withNames)
            d.name = row.text(1);
    }) && Sql::forEachRawRow(db, lines, params, [&](const Sql::RowReader& row) {
        const RecipeLine line = lineFromRow(row);
        // Lines of one dish mostly come together: one look-up per run of them, not per line.
        if (!current || currentId != line.dish) {
            current = &into[line.dish];
            currentId = line.dish;
        }
        current->lines.append(line);
        if (nested && line.nested)
            nested->insert(line.target);
    });
}

} // namespace

void RecipeGraph::addProduct(const ProductInfo& product)
{
    ProductInfo p = product;
    takeProduct(std::move(p));
}

void RecipeGraph::takeProduct(ProductInfo&& product)
{
    if (product.koef && *product.koef == 0)
        product.koef.reset();
    const qint64 id = product.id;
    m_products.insert(id, std::move(product));
}

bool RecipeGraph::preload()
{
    if (!m_db || m_allDishesLoaded)
        return !m_failed;
    if (!takeKept()) {
        m_failed = true;
        return false;
    }
    return true;
}

namespace {

// The data kept under `name` while no watched table has changed, shared with the connection rather
// than copied; otherwise what `read` gives, kept when it could be read. Null on a failed read.
template <typename T, typename Read>
std::shared_ptr<const T> keptShared(
    Database& db, const QString& name, const QList<WatchedTable>& tables, const Read& read)
{
    const auto current = TableChanges::stamp(db, tables);
    if (current) {
        if (auto kept = TableChanges::find<T>(db, name, *current))
            return std::shared_ptr<const T>(kept, &kept->data);
    }
    std::optional<T> data = read();
    if (!data)
        return nullptr;
    if (!current)
        return std::make_shared<const T>(std::move(*data));
    auto kept = TableChanges::keep(db, name, *current, std::move(*data));
    return std::shared_ptr<const T>(kept, &kept->data);
}

} // namespace

const QList<WatchedTable>& RecipeGraph::keptDishTables()
{
    // The dishes' names and lines.
    static const QList<WatchedTable> tables {
        { QStringLiteral("card_recipes"), { QStringLiteral("id"), QStringLiteral("cname") } },
        { QStringLiteral("recipes"), {} },
    };
    return tables;
}

const QList<WatchedTable>& RecipeGraph::keptProductTables()
{
    // The products with their units.
    static const QList<WatchedTable> tables {
        { QStringLiteral("products"),
            { QStringLiteral("id"), QStringLiteral("pname"), QStringLiteral("rule_okr"), QStringLiteral("id_ed_izmer"),
                QStringLiteral("plpris"), QStringLiteral("fat"), QStringLiteral("protein"), QStringLiteral("carbohyd"),
                QStringLiteral("calories") } },
        { QStringLiteral("ed_izmer"), { QStringLiteral("id"), QStringLiteral("koef") } },
    };
    return tables;
}

bool RecipeGraph::takeKept()
{
    Database& db = *m_db;
    auto dishes = keptShared<DishMap>(
        db, QStringLiteral("recipeDishes"), keptDishTables(), [&]() -> std::optional<DishMap> {
            DishMap all;
            // The names are read only when one is asked for (dishName): most operations never need them.
            if (!readDishes(db, QStringLiteral("SELECT id FROM card_recipes"), false,
                    // In the table's own order (that of the ids): walking the index of dishes instead
                    // costs a look-up in the table per line, several times the whole read.
                    QStringLiteral("SELECT %1 FROM recipes WHERE %2").arg(kLineColumns, kLineFilter), {}, all, nullptr))
                return std::nullopt;
            return all;
        });
    if (!dishes)
        return false;
    m_keptDishes = std::move(dishes);
    m_keptNames.reset();
    m_dishes.clear();
    m_allDishesLoaded = true;
    // Some operations (the cost of a plan-menu) walk the recipes without asking for a product.
    m_products.clear();
    m_productsLoaded = false;
    m_productsKept = true;
    return true;
}

bool RecipeGraph::takeKeptProducts()
{
    Database& db = *m_db;
    m_productsLoaded = true;
    auto products = keptShared<QHash<qint64, ProductInfo>>(
        db, QStringLiteral("recipeProducts"), keptProductTables(), [&]() -> std::optional<QHash<qint64, ProductInfo>> {
            RecipeGraph read(db, nullptr);
            if (!read.loadProducts())
                return std::nullopt;
            return read.m_products;
        });
    if (!products) {
        m_failed = true;
        return false;
    }
    m_products = *products;
    return true;
}

std::optional<RecipeGraph> RecipeGraph::kept(Database& db, Prompt* prompt)
{
    RecipeGraph graph(db, prompt);
    if (!graph.takeKept())
        return std::nullopt;
    return graph;
}

bool RecipeGraph::prefetch(const QSet<qint64>& dishes)
{
    if (!m_db || m_allDishesLoaded)
        return !m_failed;
    QList<qint64> wanted;
    for (qint64 id : dishes)
        if (m_dishes.find(id) == m_dishes.end())
            wanted.append(id);
    while (!wanted.isEmpty()) {
        QSet<qint64> next;
        // Bound in chunks, well below the engine's limit of parameters.
        for (qsizetype from = 0; from < wanted.size(); from += 500) {
            const QList<qint64> chunk = wanted.mid(from, 500);
            QStringList marks;
            QVariantList ids;
            for (qint64 id : chunk) {
                marks.append(QStringLiteral("?"));
                ids.append(id);
                m_dishes.emplace(id, Dish());
            }
            const QString in = marks.join(QLatin1Char(','));
            const QString names = QStringLiteral("SELECT id, cname FROM card_recipes WHERE id IN (%1)").arg(in);
            const QString lines = QStringLiteral("SELECT %1 FROM recipes WHERE id_card_recipes IN (%2) AND %3 "
                                                 "ORDER BY id_card_recipes, id")
                                      .arg(kLineColumns, in, kLineFilter);
            if (!readDishes(*m_db, names, true, lines, ids, m_dishes, &next)) {
                for (qint64 id : chunk)
                    m_dishes.erase(id);
                m_failed = true;
                return false;
            }
        }
        // Only after the whole level: a dish nested from one chunk may be read by a later chunk of
        // the same level, and reading it again would add its lines twice.
        wanted.clear();
        for (qint64 id : next)
            if (m_dishes.find(id) == m_dishes.end())
                wanted.append(id);
    }
    return true;
}

const RecipeGraph::Dish* RecipeGraph::dishEntry(qint64 id)
{
    if (m_keptDishes) {
        const auto kept = m_keptDishes->find(id);
        if (kept != m_keptDishes->end())
            return &kept->second;
    }
    auto it = m_dishes.find(id);
    if (it != m_dishes.end())
        return &it->second;
    Dish d;
    if (!m_allDishesLoaded && m_db) {
        const bool read
            = Sql::forEachRawRow(*m_db, QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"), { id },
                  [&](const Sql::RowReader& row) {
                      d.exists = true;
                      d.name = row.text(0);
                  })
            && Sql::forEachRawRow(*m_db,
                QStringLiteral("SELECT %1 FROM recipes WHERE id_card_recipes = ? AND %2 ORDER BY id")
                    .arg(kLineColumns, kLineFilter),
                { id }, [&](const Sql::RowReader& row) { d.lines.append(lineFromRow(row)); });
        if (!read)
            m_failed = true;
    }
    return &m_dishes.emplace(id, std::move(d)).first->second;
}

bool RecipeGraph::dishExists(qint64 dish)
{
    return dishEntry(dish)->exists;
}

const QList<RecipeLine>& RecipeGraph::lines(qint64 dish)
{
    return dishEntry(dish)->lines;
}

QString RecipeGraph::dishName(qint64 dish)
{
    const Dish* entry = dishEntry(dish);
    if (!m_keptDishes || !entry->exists || m_keptDishes->find(dish) == m_keptDishes->end())
        return entry->name;
    // A dish of those the connection keeps: its name is among the names it keeps, read on the first
    // name asked for.
    if (!m_keptNames) {
        m_keptNames = keptShared<QHash<qint64, QString>>(
            *m_db, QStringLiteral("recipeDishNames"), keptDishTables(), [&]() -> std::optional<QHash<qint64, QString>> {
                QHash<qint64, QString> names;
                if (!Sql::forEachRawRow(*m_db, QStringLiteral("SELECT id, cname FROM card_recipes"), {},
                        [&](const Sql::RowReader& row) { names.insert(row.int64(0), row.text(1)); }))
                    return std::nullopt;
                return names;
            });
        if (!m_keptNames) {
            m_failed = true;
            return QString();
        }
    }
    return m_keptNames->value(dish);
}

bool RecipeGraph::loadProducts()
{
    m_productsLoaded = true;
    const bool read = Sql::forEachRawRow(*m_db,
        QStringLiteral("SELECT p.id, p.pname, p.rule_okr, e.id, e.koef, p.plpris, "
                       "p.fat, p.protein, p.carbohyd, p.calories "
                       "FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer"),
        {}, [&](const Sql::RowReader& row) {
            ProductInfo p;
            p.id = row.int64(0);
            p.pname = row.text(1);
            // A whole number within int is taken as it is; anything else converted as the driver's value.
            if (const auto rule = row.number(2); rule && *rule == std::trunc(*rule) && std::fabs(*rule) <= 1e9)
                p.rule_okr = static_cast<int>(*rule);
            else if (!row.isNull(2))
                p.rule_okr = row.value(2).toInt();
            p.hasUnit = !row.isNull(3);
            p.koef = row.optionalReal(4);
            p.plpris = row.optionalReal(5);
            p.fat = row.real(6);
            p.protein = row.real(7);
            p.carbohyd = row.real(8);
            p.calories = row.real(9);
            takeProduct(std::move(p));
        });
    if (!read) {
        m_failed = true;
        return false;
    }
    return true;
}

const ProductInfo* RecipeGraph::product(qint64 id)
{
    // A failed load is recorded in failed(); the product is then not found.
    if (!m_productsLoaded && m_db && !(m_productsKept ? takeKeptProducts() : loadProducts()))
        return nullptr;
    auto it = m_products.constFind(id);
    return it == m_products.constEnd() ? nullptr : &*it;
}

void RecipeGraph::reportCycle(qint64 dish)
{
    if (m_reported.contains(dish))
        return;
    m_reported.insert(dish);
    m_cycles.append(dish);
    const QString name = dishName(dish);
    qCWarning(lcRecipes) << "dish" << dish << name << "contains itself through nested dishes";
    if (m_prompt)
        m_prompt->message(QStringLiteral("Блюдо \"%1\" вложено само в себя через вложенные блюда. "
                                         "Это вложение не учтено в расчете.")
                              .arg(name),
            Prompt::Icon::Warning);
}

bool DishPath::enter(qint64 dish)
{
    if (std::find(m_path.begin(), m_path.end(), dish) != m_path.end())
        return false;
    m_path.push_back(dish);
    return true;
}

void DishPath::leave(qint64 dish)
{
    // Dishes are left in the reverse order they were entered: the one left is mostly the last.
    const auto at = std::find(m_path.rbegin(), m_path.rend(), dish);
    if (at != m_path.rend())
        m_path.erase(std::next(at).base());
}
