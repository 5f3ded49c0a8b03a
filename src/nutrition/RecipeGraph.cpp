#include "nutrition/RecipeGraph.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Sql.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

Q_LOGGING_CATEGORY(lcRecipes, "edokron.nutrition.recipes")

namespace {

const QString kLineColumns = QStringLiteral("id, id_card_recipes, id_product, brutto, netto, isCard");
const QString kLineFilter = QStringLiteral("ifnull(isComment, 0) = 0 AND ifnull(isVariant, 0) = 0");

RecipeLine lineFromQuery(const QSqlQuery& q)
{
    RecipeLine line;
    line.id = q.value(0).toLongLong();
    line.dish = q.value(1).toLongLong();
    line.target = q.value(2).toLongLong();
    line.brutto = q.value(3).toDouble();
    line.netto = q.value(4).toDouble();
    line.nested = Sql::toBool(q.value(5));
    return line;
}

std::optional<double> optionalNumber(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

bool runPrepared(QSqlQuery& q, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (q.exec())
        return true;
    qCWarning(lcRecipes).noquote() << "failed:" << q.lastError().text() << "in" << q.lastQuery();
    return false;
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

// Reads the dishes (id, cname) and their lines into `into`; the targets of nested lines go to `nested`
// when given. False when a query did not run or failed while reading.
template <typename DishMap>
bool readDishes(std::optional<QSqlQuery>& names, std::optional<QSqlQuery>& lines, DishMap& into, QSet<qint64>* nested)
{
    return names && lines && Sql::forEachRow(*names, [&](const QSqlQuery& row) {
        auto& d = into[row.value(0).toLongLong()];
        d.exists = true;
        d.name = row.value(1).toString();
    }) && Sql::forEachRow(*lines, [&](const QSqlQuery& row) {
        const RecipeLine line = lineFromQuery(row);
        into[line.dish].lines.append(line);
        if (nested && line.nested)
            nested->insert(line.target);
    });
}

} // namespace

void RecipeGraph::addProduct(const ProductInfo& product)
{
    ProductInfo p = product;
    if (p.koef && *p.koef == 0)
        p.koef.reset();
    m_products.insert(p.id, p);
}

bool RecipeGraph::preload()
{
    if (!m_db || m_allDishesLoaded)
        return !m_failed;
    auto dishes = Sql::select(*m_db, QStringLiteral("SELECT id, cname FROM card_recipes"));
    auto lines = Sql::select(*m_db,
        QStringLiteral("SELECT %1 FROM recipes WHERE %2 ORDER BY id_card_recipes, id").arg(kLineColumns, kLineFilter));
    std::unordered_map<qint64, Dish> all;
    if (!readDishes(dishes, lines, all, nullptr)) {
        m_failed = true;
        return false;
    }
    m_dishes = std::move(all);
    m_allDishesLoaded = true;
    return true;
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
            auto names = Sql::select(
                *m_db, QStringLiteral("SELECT id, cname FROM card_recipes WHERE id IN (%1)").arg(in), ids);
            auto lines = Sql::select(*m_db,
                QStringLiteral("SELECT %1 FROM recipes WHERE id_card_recipes IN (%2) AND %3 "
                               "ORDER BY id_card_recipes, id")
                    .arg(kLineColumns, in, kLineFilter),
                ids);
            if (!readDishes(names, lines, m_dishes, &next)) {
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

RecipeGraph::Dish* RecipeGraph::dishEntry(qint64 id)
{
    auto it = m_dishes.find(id);
    if (it != m_dishes.end())
        return &it->second;
    Dish d;
    if (!m_allDishesLoaded && m_db) {
        if (!m_dishQuery) {
            m_dishQuery = std::make_unique<QSqlQuery>(m_db->connection());
            m_dishQuery->setForwardOnly(true);
            m_dishQuery->prepare(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?"));
            m_linesQuery = std::make_unique<QSqlQuery>(m_db->connection());
            m_linesQuery->setForwardOnly(true);
            m_linesQuery->prepare(QStringLiteral("SELECT %1 FROM recipes WHERE id_card_recipes = ? AND %2 ORDER BY id")
                                      .arg(kLineColumns, kLineFilter));
        }
        if (runPrepared(*m_dishQuery, { id }) && runPrepared(*m_linesQuery, { id })) {
            if (m_dishQuery->next()) {
                d.exists = true;
                d.name = m_dishQuery->value(0).toString();
            }
            if (!Sql::forEachRow(*m_linesQuery, [&](const QSqlQuery& row) { d.lines.append(lineFromQuery(row)); }))
                m_failed = true;
            m_dishQuery->finish();
            m_linesQuery->finish();
        } else {
            m_failed = true;
        }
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
    return dishEntry(dish)->name;
}

bool RecipeGraph::loadProducts()
{
    m_productsLoaded = true;
    auto q = Sql::select(*m_db,
        QStringLiteral("SELECT p.id, p.pname, p.rule_okr, e.id, e.koef, p.plpris, "
                       "p.fat, p.protein, p.carbohyd, p.calories "
                       "FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer"));
    if (!q) {
        m_failed = true;
        return false;
    }
    const bool read = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
        ProductInfo p;
        p.id = row.value(0).toLongLong();
        p.pname = row.value(1).toString();
        if (!row.value(2).isNull())
            p.rule_okr = row.value(2).toInt();
        p.hasUnit = !row.value(3).isNull();
        p.koef = optionalNumber(row.value(4));
        p.plpris = optionalNumber(row.value(5));
        p.fat = row.value(6).toDouble();
        p.protein = row.value(7).toDouble();
        p.carbohyd = row.value(8).toDouble();
        p.calories = row.value(9).toDouble();
        addProduct(p);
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
    if (!m_productsLoaded && m_db && !loadProducts())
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
    if (m_path.contains(dish))
        return false;
    m_path.insert(dish);
    return true;
}
