#include "planmenu/PlanMenuAnalysis.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "nutrition/PlanMenuCost.h"
#include "nutrition/VitaminColumns.h"
#include "planmenu/PlanMenuEdit.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Planned dishes with their output for a type of eaters that is active and belongs to the day's menu type.
const QString PlannedOutputs = u" FROM plan_menu AS pl JOIN days AS d ON d.id = pl.id_day "
                               "JOIN card_recipes AS c ON c.id = pl.id_card_recipes "
                               "JOIN output AS o ON o.id_card_recipe = c.id "
                               "JOIN type_eating AS t ON t.id = o.id_type_eating "
                               "WHERE d.id_type_menu = ? AND t.id_type_menu = d.id_type_menu AND t.status <> 0"_s;

const QString DishVolumeTitle = u"Суммарный объем блюд"_s;
const QStringList NutrientCaptions { u"Белки, г"_s, u"Жиры, г"_s, u"Углеводы, г"_s, u"Калории, ккал"_s };
const QStringList NutrientKeys { u"pp"_s, u"ff"_s, u"car"_s, u"cal"_s };
const QStringList AverageKeys { u"ppp"_s, u"fff"_s, u"carr"_s, u"call"_s };

QString num(double v)
{
    return TypedNumbers::regionalText(v);
}

double roundTo(double v, int digits)
{
    return Rounding::roundEven(v, digits);
}

// A cell read back as a number: a comma is a decimal point; no leading number reads as 0.
double cellNumber(const QString& text)
{
    return TypedNumbers::leadingNumberCommaAsPoint(text);
}

// " (norm)" behind a value, nothing for a missing norm.
QString normText(const QVariant& norm)
{
    return norm.isNull() ? QString() : u" ("_s + num(norm.toDouble()) + u")"_s;
}

QString costText(double actual, double planned, int digits)
{
    return num(roundTo(actual, digits)) + u"("_s + num(roundTo(planned, digits)) + u")"_s;
}

std::optional<QString> currency(Database& db)
{
    const LookupResult r
        = LookupValue(&db, u"SELECT shnamev FROM valuta WHERE status = -1 ORDER BY IDVAL"_s, u"shnamev"_s);
    if (r.failed())
        return std::nullopt;
    return r.text();
}

struct Eaters {
    qint64 id = 0;
    QString name;
};

// The active types of eaters of the menu type in the order of their short names.
std::optional<QList<Eaters>> activeEaters(Database& db, qint64 menuType, bool withMenuName)
{
    QList<Eaters> list;
    if (!Sql::forEachRow(db,
            u"SELECT t.id, t.shname, tm.tname FROM type_eating AS t LEFT JOIN type_menu AS tm ON tm.id = "
            u"t.id_type_menu "
            "WHERE t.id_type_menu = ? AND t.status <> 0 ORDER BY t.shname COLLATE NAMES, t.id"_s,
            { menuType }, [&](const QSqlQuery& q) {
                QString name = q.value(1).toString();
                if (withMenuName)
                    name += u". "_s + q.value(2).toString();
                list.append({ q.value(0).toLongLong(), name });
            }))
        return std::nullopt;
    return list;
}

using NormPair = QPair<qint64, qint64>;

// The vitamin norms of the types of eaters of a menu type, the first row of each pair counting.
std::optional<QHash<NormPair, double>> vitaminNorms(Database& db, qint64 menuType)
{
    QHash<NormPair, double> norms;
    if (!Sql::forEachRow(db,
            u"SELECT f.id_type_eating, fv.id_vitamin, fv.kol FROM fnorms_vit AS fv JOIN fnorms AS f ON f.IDF = fv.idf "
            "JOIN type_eating AS t ON t.id = f.id_type_eating WHERE t.id_type_menu = ? ORDER BY f.IDF, fv.idfv"_s,
            { menuType }, [&](const QSqlQuery& q) {
                const NormPair key { q.value(0).toLongLong(), q.value(1).toLongLong() };
                if (!norms.contains(key))
                    norms.insert(key, roundTo(q.value(2).toDouble(), 4));
            }))
        return std::nullopt;
    return norms;
}

// A missing norm is 0: only a norm above 0 is shown.
QString vitaminText(double value, double norm)
{
    QString text = num(roundTo(value, 4));
    if (norm > 0)
        text += u"("_s + num(norm) + u")"_s;
    return text;
}

} // namespace

std::optional<QList<QPair<qint64, QString>>> PlanMenuEaterTypes(Database& db, qint64 menuType)
{
    const auto eaters = activeEaters(db, menuType, false);
    if (!eaters)
        return std::nullopt;
    QList<QPair<qint64, QString>> list;
    for (const Eaters& e : *eaters)
        list.append({ e.id, e.name });
    return list;
}

int AnalysisColumnWidth(const AnalysisColumn& column, int listWidth)
{
    const int w
        = column.divisor > 0 ? static_cast<int>(roundTo(static_cast<double>(listWidth) / column.divisor, 0)) : 0;
    return std::max(w, column.minWidth);
}

// ---- Summary -----------------------------------------------------------------------------------

namespace {

// The summary being built: its columns (one per type of eaters), its rows by key, and the scope of
// the planned dishes it sums.
struct SummaryBuild {
    SummaryBuild(Session& s, Database& d, const SummaryRequest& r, PlanMenuSummary& o)
        : session(s)
        , db(d)
        , request(r)
        , out(o)
    {
    }

    Session& session;
    Database& db;
    const SummaryRequest& request;
    PlanMenuSummary& out;
    int digits = 0;
    bool byMeals = false;
    // The meal (or dish category) of the selected dish row; 0 for none.
    qint64 group = 0;
    QList<VitaminInfo> vitamins;
    QHash<qint64, int> columnOf;
    // The row of "В среднем:" on the plan-menu tab; -1 on the others.
    int averageHeading = -1;
    // The filter of the planned dishes by the tab, with its parameters, and the planned days of the menu type.
    QString scope;
    QVariantList params;
    qint64 days = 0;
    // The types of eaters with planned dishes in the scope.
    QList<qint64> filled;

    int rowOf(const QString& key) const { return static_cast<int>(out.rowKeys.indexOf(key)); }
    void set(const QString& key, int column, const QString& text, bool bold = false)
    {
        const int r = rowOf(key);
        if (r >= 0)
            out.rows[r][column] = { text, bold, false };
    }
};

// The meal (or dish category) of the selected dish row: the one the dish list groups it under, with
// its caption. False when it cannot be read.
[[nodiscard]] bool readSelectedGroup(SummaryBuild& b)
{
    if (b.request.dishRow <= 0)
        return true;
    Database* db = &b.db;
    const LookupResult r = b.byMeals
        ? LookupValue(db,
            u"SELECT e.id, e.ename FROM plan_menu AS p JOIN eating AS e ON e.id = p.id_eating WHERE p.id = ?"_s,
            u"id"_s, { b.request.dishRow })
        : LookupValue(db,
            u"SELECT m.id FROM plan_menu AS p JOIN card_recipes AS c ON c.id = p.id_card_recipes "
            "JOIN type_meal AS m ON m.id = c.id_type_meal WHERE p.id = ?"_s,
            u"id"_s, { b.request.dishRow });
    if (r.failed())
        return false;
    b.group = r.id();
    b.out.mealCaption = b.byMeals
        ? LookupValue(db, u"SELECT ename FROM eating WHERE id = ?"_s, u"ename"_s, { b.group }).text()
        : LookupValue(db, u"SELECT tname FROM type_meal WHERE id = ?"_s, u"tname"_s, { b.group }).text();
    return true;
}

// Columns: the hidden one, the captions, one per type of eaters.
void addSummaryColumns(SummaryBuild& b, const QList<Eaters>& eaters)
{
    PlanMenuSummary& out = b.out;
    const int v = static_cast<int>(b.vitamins.size());
    const int leastWidths = b.request.tab == SummaryTab::PlanMenu ? std::numeric_limits<int>::max()
        : b.request.tab == SummaryTab::Day                        ? 7 + v
                                                                  : 6 + v;
    out.columns.append({ QString(), 0, 0, 0 });
    out.columns.append({ u"Показатель"_s, 1, 3, 0 });
    for (const Eaters& e : eaters) {
        b.columnOf.insert(e.id, static_cast<int>(out.columns.size()));
        out.columns.append({ e.name, 2, 3, 0 });
    }
    for (int i = 0; i < out.columns.size(); ++i)
        out.columns[i].minWidth = i < leastWidths ? 500 : 0;
}

// Rows: a block of the nutrients, the vitamins, the cost and the dishes' weight; on the plan-menu tab
// one in all and one on average.
void addSummaryRows(SummaryBuild& b, const QString& money)
{
    PlanMenuSummary& out = b.out;
    QStringList captions;
    const auto addRow = [&](const QString& caption, const QString& key) {
        captions.append(caption);
        out.rowKeys.append(key);
    };
    const QString totalCost = u"Стоимость по факт.(по плановым)ценам|чел,"_s + money;
    const QString averageCost = u"Стоимость по факт.(по плановым)ценам|чел, "_s + money;
    const auto addBlock = [&](const QStringList& keys, const QString& vitaminMark, const QString& cost,
                              const QString& costKey, const QString& volume, const QString& volumeKey) {
        for (int i = 0; i < 4; ++i)
            addRow(NutrientCaptions.at(i), keys.at(i));
        for (const VitaminInfo& vi : b.vitamins)
            addRow(vi.shortName + u", мг"_s, vitaminMark + vi.shortName);
        addRow(cost, costKey);
        addRow(volume, volumeKey);
    };
    if (b.request.tab == SummaryTab::PlanMenu) {
        addRow(u"В целом:"_s, QString());
        addBlock(NutrientKeys, u"$"_s, totalCost, u"stoim"_s, DishVolumeTitle + u", г"_s, u"sumOutBlud"_s);
        addRow(u"В среднем:"_s, QString());
        addBlock(AverageKeys, u"#"_s, averageCost, u"stoimm"_s, DishVolumeTitle, u"sumOutBludd"_s);
    } else {
        addRow(QString(), QString());
        addBlock(NutrientKeys, u"$"_s, averageCost, u"stoim"_s, DishVolumeTitle + u", г"_s, u"sumOutBlud"_s);
    }
    for (int r = 0; r < captions.size(); ++r) {
        QList<AnalysisCell> row(out.columns.size());
        row[1].text = captions.at(r);
        row[1].bold = r == 0 || (b.request.tab == SummaryTab::PlanMenu && captions.at(r) == u"В среднем:"_s);
        out.rows.append(row);
    }
    b.averageHeading = static_cast<int>(captions.indexOf(u"В среднем:"_s));
}

// The scope's filter and the planned days the averages divide by. False when they cannot be read.
[[nodiscard]] bool readSummaryScope(SummaryBuild& b)
{
    b.params = { b.request.menuType };
    if (b.request.tab != SummaryTab::PlanMenu) {
        b.scope += u" AND d.id = ?"_s;
        b.params.append(b.request.day);
    }
    if (b.request.tab == SummaryTab::Meal) {
        b.scope += b.byMeals ? u" AND pl.id_eating = ?"_s : u" AND c.id_type_meal = ?"_s;
        b.params.append(b.group);
    }
    const auto dayCount = CountRows(&b.db, u"SELECT id FROM days WHERE id_type_menu = ?"_s, { b.request.menuType });
    if (!dayCount)
        return false;
    b.days = *dayCount;
    return true;
}

// The nutrients and the dishes' weight against the first physiological norm row of each type of
// eaters: one grouped query. False when it cannot be read.
[[nodiscard]] bool fillSummaryNutrients(SummaryBuild& b)
{
    QHash<qint64, QVariantList> norms;
    if (!Sql::forEachRow(b.db,
            u"SELECT f.id_type_eating, f.nprotein, f.nfat, f.ncarbohyd, f.ncalories FROM fnorms AS f "
            "JOIN type_eating AS t ON t.id = f.id_type_eating WHERE t.id_type_menu = ? ORDER BY f.IDF"_s,
            { b.request.menuType }, [&](const QSqlQuery& q) {
                const qint64 t = q.value(0).toLongLong();
                if (!norms.contains(t))
                    norms.insert(t, { q.value(1), q.value(2), q.value(3), q.value(4) });
            }))
        return false;
    const int rd = b.digits;
    const bool whole = b.request.tab == SummaryTab::PlanMenu;
    return Sql::forEachRow(b.db,
        u"SELECT t.id, sum(o.output1 * c.protein / 100), sum(o.output1 * c.fat / 100), "
        "sum(o.output1 * c.carbohyd / 100), sum(o.output1 * c.calories / 100), sum(o.output1)"_s
            + PlannedOutputs + b.scope + u" GROUP BY t.id"_s,
        b.params, [&](const QSqlQuery& q) {
            const qint64 t = q.value(0).toLongLong();
            const int column = b.columnOf.value(t, -1);
            if (column < 0)
                return;
            b.filled.append(t);
            const QVariantList norm = norms.value(t, QVariantList(4));
            for (int i = 0; i < 4; ++i) {
                const QVariant sum = q.value(1 + i);
                if (sum.isNull())
                    continue;
                if (whole) {
                    b.set(NutrientKeys.at(i), column, num(roundTo(sum.toDouble(), rd)));
                    if (b.days > 0)
                        b.set(AverageKeys.at(i), column,
                            num(roundTo(sum.toDouble() / b.days, rd)) + normText(norm.at(i)));
                } else {
                    b.set(NutrientKeys.at(i), column, num(roundTo(sum.toDouble(), rd)) + normText(norm.at(i)));
                }
            }
            const double volume = q.value(5).toDouble();
            b.set(u"sumOutBlud"_s, column, num(roundTo(volume, 0)));
            if (whole) {
                b.out.rows[b.averageHeading][column] = { u"Факт(норма)"_s, true, false };
                if (b.days > 0)
                    b.set(u"sumOutBludd"_s, column, num(roundTo(volume / b.days, 0)));
            } else {
                b.out.rows[0][column] = { u"Факт(норма)"_s, true, false };
            }
        });
}

// The cost of one eater of each type, at actual and at planned prices. False when the planned days
// cannot be read; a type whose cost cannot be counted is left without it.
[[nodiscard]] bool fillSummaryCosts(SummaryBuild& b)
{
    const int rd = b.digits;
    for (const qint64 t : b.filled) {
        const int column = b.columnOf.value(t);
        if (b.request.tab == SummaryTab::PlanMenu) {
            const auto dayIds = PlanMenuDays(b.db, b.request.menuType);
            if (!dayIds)
                return false;
            double actual = 0;
            double plannedCost = 0;
            bool failed = false;
            for (const PlanDayRow& d : *dayIds) {
                const auto c = PlanMenuCost(b.session, d.id, t, PlanMenuCostScope::Day);
                if (!c) {
                    failed = true;
                    break;
                }
                actual = roundTo(actual + roundTo(c->cost, rd), rd);
                plannedCost = roundTo(plannedCost + c->PlanMenuCostTotal, rd);
            }
            if (failed)
                continue;
            b.set(u"stoim"_s, column, costText(actual, plannedCost, rd));
            const double divisor = b.days > 0 ? static_cast<double>(b.days) : 1.0;
            b.set(u"stoimm"_s, column, costText(actual / divisor, plannedCost / divisor, rd));
        } else {
            const auto c = b.request.tab == SummaryTab::Day
                ? PlanMenuCost(b.session, b.request.day, t, PlanMenuCostScope::Day)
                : PlanMenuCost(b.session, b.request.day, t, PlanMenuCostScope::MealOrCategory, b.group);
            if (!c)
                continue;
            b.set(u"stoim"_s, column, costText(c->cost, c->PlanMenuCostTotal, rd));
        }
        b.out.costCounted = true;
        if (b.session.prompt)
            b.session.prompt->status(u"Стоимость посчитана"_s);
    }
    return true;
}

// The vitamins: one grouped query for all of them. On a day or a meal a dish whose card carries no
// vitamin at all still gives its type of eaters a value (0). False when they cannot be read.
[[nodiscard]] bool fillSummaryVitamins(SummaryBuild& b)
{
    const auto vnorms = vitaminNorms(b.db, b.request.menuType);
    if (!vnorms)
        return false;
    QHash<NormPair, double> sums;
    QSet<qint64> bare;
    const bool total = b.request.tab == SummaryTab::PlanMenu;
    const bool read = Sql::forEachRow(b.db,
        u"SELECT t.id, cv.id_vitamin, sum(o.output1 * cv.kol / 100)"_s
            + QString(PlannedOutputs)
                  .replace(u" WHERE "_s,
                      (total ? u" JOIN"_s : u" LEFT JOIN"_s)
                          + u" card_vitamin AS cv ON cv.id_card_recipes = c.id WHERE "_s)
            + b.scope + u" GROUP BY t.id, cv.id_vitamin"_s,
        b.params, [&](const QSqlQuery& q) {
            const qint64 t = q.value(0).toLongLong();
            if (q.value(1).isNull())
                bare.insert(t);
            else
                sums.insert({ t, q.value(1).toLongLong() }, q.value(2).toDouble());
        });
    if (!read)
        return false;
    for (const qint64 t : b.filled) {
        const int column = b.columnOf.value(t);
        for (const VitaminInfo& vi : b.vitamins) {
            const NormPair key { t, vi.id };
            const double norm = vnorms->value(key, 0);
            if (!sums.contains(key) && !bare.contains(t))
                continue;
            const double sum = sums.value(key, 0);
            if (total) {
                b.set(u"$"_s + vi.shortName, column, num(roundTo(sum, 4)));
                if (b.days > 0)
                    b.set(u"#"_s + vi.shortName, column, vitaminText(sum / b.days, norm));
            } else {
                b.set(u"$"_s + vi.shortName, column, vitaminText(sum, norm));
            }
        }
    }
    return true;
}

} // namespace

std::optional<PlanMenuSummary> PMSummary(Session& session, const SummaryRequest& request)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    PlanMenuSummary out;
    if (!request.listsFilled)
        return out;
    const auto status = ReadMenuComposition(db, request.menuType);
    if (!status)
        return std::nullopt;
    SummaryBuild b(session, *db, request, out);
    b.digits = session.startup.RoundingDigits;
    // The summary groups as the dish list does: by meals whatever is not by dish categories.
    b.byMeals = *status != MenuComposition::ByDishCategories;
    out.dayCaption = LookupValue(db, u"SELECT dname FROM days WHERE id = ?"_s, u"dname"_s, { request.day }).text();
    if (!readSelectedGroup(b))
        return std::nullopt;
    const auto planned = CountRows(db, u"SELECT id FROM plan_menu WHERE id_day = ?"_s, { request.day });
    if (!planned)
        return std::nullopt;
    const bool withMenuName = !request.referenceWindow && InfSwitch(db, u"tipAndtip"_s).value_or(false);
    const auto eaters = activeEaters(*db, request.menuType, withMenuName);
    if (!eaters)
        return std::nullopt;
    if (*planned == 0 || eaters->isEmpty()) {
        out.outcome = PlanMenuSummary::Outcome::Hidden;
        if (!request.referenceWindow && session.prompt)
            session.prompt->status(QString());
        return out;
    }
    if (request.vitamins || request.referenceWindow) {
        const auto card = CardVitamins(*db);
        if (!card)
            return std::nullopt;
        b.vitamins = *card;
    }
    const auto money = currency(*db);
    if (!money)
        return std::nullopt;
    addSummaryColumns(b, *eaters);
    addSummaryRows(b, *money);
    if (!readSummaryScope(b) || !fillSummaryNutrients(b))
        return std::nullopt;
    if (request.cost && !fillSummaryCosts(b))
        return std::nullopt;
    if (!b.vitamins.isEmpty() && !fillSummaryVitamins(b))
        return std::nullopt;
    out.outcome = PlanMenuSummary::Outcome::Filled;
    return out;
}

// ---- Details -----------------------------------------------------------------------------------

namespace {

// The details being built: one row each for the dish, the meal, the day, the average day and the
// norms; a column per nutrient, per vitamin and for the two costs.
struct DetailsBuild {
    DetailsBuild(Session& s, Database& d, const DetailsRequest& r, PlanMenuDetails& o)
        : session(s)
        , db(d)
        , request(r)
        , out(o)
    {
    }

    static constexpr int FirstVitamin = 6;

    Session& session;
    Database& db;
    const DetailsRequest& request;
    PlanMenuDetails& out;
    QList<VitaminInfo> vitamins;
    // The type of eaters' first norm row (0 for none), the dish's portion and whether it has one.
    qint64 idf = 0;
    double dishOutput = 0;
    bool dishRecord = false;
    // The planned days of the menu type.
    qint64 days = 0;

    int costColumn() const { return FirstVitamin + static_cast<int>(vitamins.size()); }

    // Nutrient cells of a row from its sums; "-" without a record.
    void fillNutrients(int row, const std::optional<QList<QVariant>>& values)
    {
        for (int i = 0; i < 4; ++i) {
            if (!values)
                out.rows[row][2 + i].text = u"-"_s;
            else if (!values->at(i).isNull())
                out.rows[row][2 + i].text = num(roundTo(values->at(i).toDouble(), 2));
            out.rows[row][2 + i].bold = row == 4;
        }
    }
};

// The columns (the nutrients, the chosen vitamins, the costs) and the five rows with their titles.
// False when the vitamins or the currency cannot be read.
[[nodiscard]] bool addDetailsColumns(DetailsBuild& b)
{
    PlanMenuDetails& out = b.out;
    const auto addColumn = [&](const QString& caption, int divisor, int least, int alignment, const QString& key) {
        out.columns.append({ caption, alignment, divisor, least });
        out.columnKeys.append(key);
    };
    addColumn(QString(), 0, 0, 0, QString());
    addColumn(u"Показатели в разрезе"_s, 7, 500, 1, QString());
    for (int i = 0; i < 4; ++i)
        addColumn(NutrientCaptions.at(i), 13, 500, 2, NutrientKeys.at(i));
    if (b.request.vitamins) {
        const auto card = CardVitamins(b.db);
        if (!card)
            return false;
        b.vitamins = *card;
        for (const VitaminInfo& vi : b.vitamins)
            addColumn(vi.shortName + u", мг"_s, 20, 150, 2, u"$"_s + vi.shortName);
    }
    if (b.request.cost) {
        const auto money = currency(b.db);
        if (!money)
            return false;
        addColumn(u"Стоимость по факт. ценам|чел,"_s + *money, 9, 500, 2, u"stoim"_s);
        addColumn(u"Стоимость по плановым ценам|чел,"_s + *money, 9, 500, 2, u"stoimpl"_s);
    }
    const QStringList titles { u"блюда"_s, u"приема пищи"_s, u"дня"_s, u"меню (среднесуточное)"_s,
        u"норм (среднесуточное)"_s };
    for (int r = 0; r < 5; ++r) {
        QList<AnalysisCell> row(out.columns.size());
        row[1] = { titles.at(r), r == 4, false };
        out.rows.append(row);
    }
    return true;
}

// Row 5, the norms, and row 1, the dish: one portion of it for the type of eaters. False when they
// cannot be read.
[[nodiscard]] bool fillNormAndDishNutrients(DetailsBuild& b)
{
    const Sql::RowRead norm = Sql::firstRow(b.db,
        u"SELECT IDF, nprotein, nfat, ncarbohyd, ncalories FROM fnorms WHERE id_type_eating = ? ORDER BY IDF"_s,
        { b.request.eaterType });
    if (norm.failed)
        return false;
    if (norm.row) {
        b.idf = norm.row->value(0).toLongLong();
        b.fillNutrients(
            4, QList<QVariant> { norm.row->value(1), norm.row->value(2), norm.row->value(3), norm.row->value(4) });
    } else {
        b.fillNutrients(4, std::nullopt);
    }
    const Sql::RowRead dish = Sql::firstRow(b.db,
        u"SELECT o.output1, c.protein, c.fat, c.carbohyd, c.calories FROM card_recipes AS c "
        "JOIN output AS o ON o.id_card_recipe = c.id WHERE c.id = ? AND o.id_type_eating = ? ORDER BY o.id"_s,
        { b.request.dish, b.request.eaterType });
    if (dish.failed)
        return false;
    if (dish.row) {
        b.dishRecord = true;
        b.dishOutput = dish.row->value(0).toDouble();
        QList<QVariant> values;
        for (int i = 1; i <= 4; ++i)
            values.append(dish.row->value(i).isNull() ? QVariant()
                                                      : QVariant(b.dishOutput * dish.row->value(i).toDouble() / 100));
        b.fillNutrients(0, values);
    } else {
        b.fillNutrients(0, std::nullopt);
    }
    return true;
}

// Rows 2 to 4, the meal, the day and the average day: one grouped query. False when it cannot be read.
[[nodiscard]] bool fillPlannedNutrients(DetailsBuild& b)
{
    const DetailsRequest& request = b.request;
    const QString meal = u"pl.id_day = ? AND pl.id_eating = ?"_s;
    const QString day = u"pl.id_day = ?"_s;
    QString select = u"SELECT "_s;
    QVariantList params;
    for (const QString& cond : { meal, day }) {
        for (const QString& f : { u"protein"_s, u"fat"_s, u"carbohyd"_s, u"calories"_s }) {
            select += u"sum(CASE WHEN "_s + cond + u" THEN o.output1 * c."_s + f + u" / 100 END), "_s;
            params.append(request.day);
            if (cond == meal)
                params.append(request.meal);
        }
        select += u"count(CASE WHEN "_s + cond + u" THEN 1 END), "_s;
        params.append(request.day);
        if (cond == meal)
            params.append(request.meal);
    }
    select += u"sum(o.output1 * c.protein / 100), sum(o.output1 * c.fat / 100), sum(o.output1 * c.carbohyd / 100), "
              "sum(o.output1 * c.calories / 100), count(*)"_s;
    params.append(request.menuType);
    params.append(request.eaterType);
    const Sql::RowRead read = Sql::firstRow(b.db, select + PlannedOutputs + u" AND t.id = ?"_s, params);
    if (read.failed)
        return false;
    if (!read.row)
        return true;
    const QSqlRecord& q = *read.row;
    for (int block = 0; block < 3; ++block) {
        const int base = block * 5;
        const bool any = q.value(base + 4).toLongLong() > 0;
        // The average day divides by the planned days; with none there is nothing to show.
        const bool average = block == 2;
        if (!any || (average && b.days <= 0)) {
            b.fillNutrients(1 + block, std::nullopt);
            continue;
        }
        QList<QVariant> values;
        for (int i = 0; i < 4; ++i) {
            const QVariant s = q.value(base + i);
            values.append(s.isNull() ? QVariant() : QVariant(average ? s.toDouble() / b.days : s.toDouble()));
        }
        b.fillNutrients(1 + block, values);
    }
    return true;
}

// Vitamins: the norms, the dish, then one grouped query for the meal, the day and the plan-menu.
// False when they cannot be read.
[[nodiscard]] bool fillDetailsVitamins(DetailsBuild& b)
{
    const DetailsRequest& request = b.request;
    QHash<qint64, double> norm;
    QHash<qint64, double> dish;
    QHash<qint64, QList<QVariant>> sums;
    bool ok = Sql::forEachRow(b.db, u"SELECT id_vitamin, kol FROM fnorms_vit WHERE idf = ? ORDER BY idfv"_s, { b.idf },
        [&](const QSqlQuery& q) {
            if (!norm.contains(q.value(0).toLongLong()))
                norm.insert(q.value(0).toLongLong(), q.value(1).toDouble());
        });
    ok = ok
        && Sql::forEachRow(b.db,
            u"SELECT id_vitamin, kol FROM card_vitamin WHERE id_card_recipes = ? AND kol IS NOT NULL ORDER BY IDcv"_s,
            { request.dish }, [&](const QSqlQuery& q) {
                if (!dish.contains(q.value(0).toLongLong()))
                    dish.insert(q.value(0).toLongLong(), b.dishOutput * q.value(1).toDouble() / 100);
            });
    ok = ok
        && Sql::forEachRow(b.db,
            u"SELECT cv.id_vitamin, sum(CASE WHEN pl.id_day = ? AND pl.id_eating = ? THEN o.output1 * cv.kol / 100 "
            "END), sum(CASE WHEN pl.id_day = ? THEN o.output1 * cv.kol / 100 END), sum(o.output1 * cv.kol / 100)"_s
                + QString(PlannedOutputs)
                      .replace(u" WHERE "_s, u" JOIN card_vitamin AS cv ON cv.id_card_recipes = c.id WHERE "_s)
                + u" AND t.id = ? GROUP BY cv.id_vitamin"_s,
            { request.day, request.meal, request.day, request.menuType, request.eaterType }, [&](const QSqlQuery& q) {
                sums.insert(q.value(0).toLongLong(), { q.value(1), q.value(2), q.value(3) });
            });
    if (!ok)
        return false;
    PlanMenuDetails& out = b.out;
    for (int i = 0; i < b.vitamins.size(); ++i) {
        const qint64 id = b.vitamins.at(i).id;
        const int column = DetailsBuild::FirstVitamin + i;
        if (b.idf > 0)
            out.rows[4][column] = { num(roundTo(norm.value(id, 0), 4)), true, false };
        if (b.dishRecord && dish.contains(id))
            out.rows[0][column].text = num(roundTo(dish.value(id), 4));
        const QList<QVariant> s = sums.value(id, QList<QVariant>(3));
        for (int block = 0; block < 3; ++block) {
            if (s.at(block).isNull() || (block == 2 && b.days <= 0))
                continue;
            const double value = block == 2 ? s.at(block).toDouble() / b.days : s.at(block).toDouble();
            out.rows[1 + block][column].text = num(roundTo(value, 4));
        }
    }
    return true;
}

// Costs: the fixed planned cost of the day for the norms, PlanMenuCost for the others. False when the
// fixed cost cannot be read.
[[nodiscard]] bool fillDetailsCosts(DetailsBuild& b)
{
    const DetailsRequest& request = b.request;
    Session& session = b.session;
    const qint64 t = request.eaterType;
    const int rd = session.startup.RoundingDigits;
    const int costColumn = b.costColumn();
    const LookupResult fixed = LookupValue(&b.db,
        u"SELECT stoim FROM PLSTOIM WHERE id_type_eating = ? AND date(pldate) <= ? "
        "ORDER BY pldate DESC, IDPLS DESC"_s,
        u"stoim"_s, { t, Sql::dateValue(session.today()) });
    if (fixed.failed())
        return false;
    PlanMenuDetails& out = b.out;
    const double normCost = fixed.number(0);
    out.rows[4][costColumn] = { num(normCost), true, false };
    out.rows[4][costColumn + 1] = { num(normCost), true, false };
    const auto fillCost = [&](int row, std::optional<PlanMenuCostResult> c, double divisor) {
        const double actual = c ? roundTo(c->cost, rd) / divisor : 0;
        const double plannedCost = c ? c->PlanMenuCostTotal / divisor : 0;
        out.rows[row][costColumn].text = num(roundTo(actual, rd));
        out.rows[row][costColumn + 1].text = num(roundTo(plannedCost, rd));
    };
    fillCost(0,
        request.dish != 0 ? PlanMenuCost(session, request.day, t, PlanMenuCostScope::Dish, request.meal, request.dish)
                          : std::nullopt,
        1);
    fillCost(1,
        request.meal != 0 ? PlanMenuCost(session, request.day, t, PlanMenuCostScope::MealOrCategory, request.meal)
                          : std::nullopt,
        1);
    fillCost(2, request.day != 0 ? PlanMenuCost(session, request.day, t, PlanMenuCostScope::Day) : std::nullopt, 1);
    fillCost(3, PlanMenuCost(session, request.menuType, t, PlanMenuCostScope::PlanMenu),
        b.days > 0 ? static_cast<double>(b.days) : 1.0);
    return true;
}

// The day and the average day against the norms: below a norm is a miss, a cost above it.
void markDetailsMisses(PlanMenuDetails& out)
{
    for (const int row : { 2, 3 }) {
        for (int c = 2; c < out.columns.size(); ++c) {
            const QString& key = out.columnKeys.at(c);
            const double value = cellNumber(out.rows[row][c].text);
            const double norm = cellNumber(out.rows[4][c].text);
            const bool cost = key == u"stoim"_s || key == u"stoimpl"_s;
            out.rows[row][c].red = cost ? value > norm : norm > value;
        }
    }
}

} // namespace

std::optional<PlanMenuDetails> PMDetails(Session& session, const DetailsRequest& request)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    PlanMenuDetails out;
    DetailsBuild b(session, *db, request, out);
    if (!addDetailsColumns(b) || !fillNormAndDishNutrients(b))
        return std::nullopt;
    const auto days = CountRows(db, u"SELECT id FROM days WHERE id_type_menu = ?"_s, { request.menuType });
    if (!days)
        return std::nullopt;
    b.days = *days;
    if (!fillPlannedNutrients(b))
        return std::nullopt;
    if (!b.vitamins.isEmpty() && !fillDetailsVitamins(b))
        return std::nullopt;
    if (request.cost && !fillDetailsCosts(b))
        return std::nullopt;
    markDetailsMisses(out);
    if (session.prompt)
        session.prompt->status(u"Готово."_s);
    return out;
}
