/*
 * Sums one factor of the planned dishes per day, meal and type of eaters in one grouped query,
 * then builds two lists of shares from those sums. The period list walks the distribution table,
 * so it shows a meal with a norm even when nothing is planned for it and omits a planned meal
 * without one. The day list walks the sums and does the reverse. The last type heading passes from
 * the first list to the second, so their order of building matters.
 */
#include "analysis/MealDistribution.h"

#include "analysis/AnalysisPeriod.h"
#include "common/Rounding.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSet>
#include <map>

using Rounding::roundEven;

namespace {

const QString Space = QStringLiteral(" ");

// The dish field of a factor; only these names are ever put into the query.
QString factorField(int factor)
{
    // The order must match DistributionFactors, as the chooser's position is the index: 1 reads
    // protein. A factor of 4 or -1 falls back to calories.
    static const QStringList fields
        = { QStringLiteral("calories"), QStringLiteral("protein"), QStringLiteral("fat"), QStringLiteral("carbohyd") };
    return factor >= 0 && factor < fields.size() ? fields.at(factor) : fields.first();
}

struct Amount {
    qint64 day = 0, meal = 0, type = 0;
    QString dname, ename, shname, tname;
    double sum = 0;
};

std::optional<double> share(double part, double whole, double basis)
{
    // The whole arrives rounded to one digit, so a total of 0.04 already counts as zero and has no
    // share. Otherwise part 30 of whole 120 on basis 80 gives 20.
    if (whole == 0)
        return std::nullopt;
    return roundEven(part / whole * basis, 1);
}

AnalysisRow mealRow(const QString& ename, std::optional<double> prozz, const QString& norma)
{
    AnalysisRow row { { AnalysisCellText(ename), prozz ? AnalysisNumber(*prozz) : QString(),
        AnalysisCellText(norma) } };
    // Red marks only a missing share; a share outside its norm is not coloured.
    row.red = !prozz;
    return row;
}

} // namespace

std::optional<MealDistribution> MealDistributionAnalysis(Database& db, qint64 menuType, int factor)
{
    const std::optional<AnalysedDays> analysed = AnalysisDays(db, menuType);
    if (!analysed)
        return std::nullopt;
    const QList<qint64> ids = analysed->ids();
    const QSet<qint64> days(ids.cbegin(), ids.cend());

    // The norm of each meal of the distribution table, in ascending meal id.
    std::map<qint64, std::pair<QString, QString>> norms;
    bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT e.id, e.ename, w.status, w.proz1, w.proz2 FROM eating e "
                       "JOIN RASPS_CALL w ON w.id_eating = e.id ORDER BY e.id, w.IDRC"),
        {}, [&](const QSqlQuery& row) {
            // With status set the norm is a range: 20 and 25 read "20 - 25". Otherwise only proz1
            // is shown.
            const QString norma = Sql::toBool(row.value(2))
                ? row.value(3).toString() + QStringLiteral(" - ") + row.value(4).toString()
                : row.value(3).toString();
            // try_emplace keeps the first row of a meal, the one with the lowest IDRC; later rows
            // for the same meal are ignored.
            norms.try_emplace(row.value(0).toLongLong(), row.value(1).toString(), norma);
        });
    // A failure here is turned into nullopt only after the main query, together with that query's
    // own result.
    const LookupResult basisValue = LookupValue(&db, QStringLiteral("SELECT sumdolpotr FROM type_menu WHERE id = ?"),
        QStringLiteral("sumdolpotr"), { menuType });
    const double basis = basisValue.number(0) == 0 ? 100 : basisValue.number(0);
    const bool longLabel = InfSwitch(&db, QStringLiteral("tipAndtip")).value_or(false);

    std::vector<Amount> amounts;
    ok = ok
        && Sql::forEachRow(db,
            QStringLiteral(
                "SELECT pm.id_day, pm.id_eating, t.id, d.dname, e.ename, t.shname, tm.tname, "
                "sum(o.output1 * c.%1 / 100.0) FROM plan_menu pm JOIN days d ON d.id = pm.id_day "
                "JOIN type_menu tm ON tm.id = d.id_type_menu JOIN card_recipes c ON c.id = pm.id_card_recipes "
                "JOIN eating e ON e.id = pm.id_eating JOIN output o ON o.id_card_recipe = pm.id_card_recipes "
                "JOIN type_eating t ON t.id = o.id_type_eating AND t.id_type_menu = d.id_type_menu "
                "WHERE d.id_type_menu = ? AND t.status <> 0 "
                "GROUP BY pm.id_day, pm.id_eating, t.id ORDER BY d.id, t.shname, pm.id_eating")
                .arg(factorField(factor)),
            { menuType }, [&](const QSqlQuery& row) {
                // With no analysed days the set is empty and every row is dropped, so no sums
                // remain.
                if (!days.contains(row.value(0).toLongLong()))
                    return;
                amounts.push_back({ row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toLongLong(),
                    row.value(3).toString(), row.value(4).toString(), row.value(5).toString(), row.value(6).toString(),
                    row.value(7).toDouble() });
            });
    if (!ok || basisValue.failed())
        return std::nullopt;

    // Over the period: per type of eaters and meal, and per type over every meal.
    struct PeriodShare {
        QString label;
        double meal = 0;
    };
    // The label comes before the type id so that the types of a meal run by label; the id keeps
    // two types with the same label apart.
    std::map<std::pair<qint64, std::pair<QString, qint64>>, PeriodShare> byMeal; // meal, label, type
    QHash<qint64, double> byType;
    for (const Amount& a : amounts) {
        const QString label = longLabel ? a.shname + QStringLiteral(". ") + a.tname : a.shname;
        PeriodShare& s = byMeal[{ a.meal, { label, a.type } }];
        s.label = label;
        s.meal += a.sum;
        // Counts every planned meal, also one missing from the distribution table, so the shares
        // shown for a type may add up to less than the basis.
        byType[a.type] += a.sum;
    }
    MealDistribution result;
    QString lastType;
    for (const auto& [meal, norm] : norms) {
        bool any = false;
        // An empty label with type 0 sorts ahead of the meal's entries, so the loop starts at its
        // first type and ends where the meal changes.
        for (auto it = byMeal.lower_bound({ meal, {} }); it != byMeal.end() && it->first.first == meal; ++it) {
            any = true;
            const QString& label = it->second.label;
            // A heading is written when the label changes, not once per meal: a single type is
            // headed once, while types A and B are headed in turn under each meal.
            if (label != lastType) {
                result.period.append({ { AnalysisCellText(label), Space, Space }, RowLook::TypeHeading });
                lastType = label;
            }
            const double whole = roundEven(byType.value(it->first.second.second), 1);
            result.period.append(mealRow(norm.first, share(roundEven(it->second.meal, 1), whole, basis), norm.second));
        }
        // A meal with a norm but no sums still gets its red row, without a type heading of its
        // own.
        if (!any)
            result.period.append(mealRow(norm.first, std::nullopt, norm.second));
    }

    // By day: each meal's share of the day's amount for the type of eaters.
    QHash<std::pair<qint64, qint64>, double> byDay; // day and type
    for (const Amount& a : amounts)
        byDay[{ a.day, a.type }] += a.sum;
    qint64 lastDay = 0;
    bool firstDay = true;
    // The headers rely on the query's order by day: if the rows of a day were scattered, its
    // header would appear several times.
    for (const Amount& a : amounts) {
        if (firstDay || a.day != lastDay) {
            AnalysisRow header { { AnalysisCellText(a.dname), Space, Space }, RowLook::Heading };
            header.red = true;
            result.days.append(header);
            lastDay = a.day;
            firstDay = false;
        }
        const QString label = longLabel ? a.shname + QStringLiteral(".") + a.tname : a.shname;
        // The last type heading of the period list carries on: one type of eaters is not headed again.
        if (label != lastType) {
            result.days.append({ { AnalysisCellText(label), Space, Space }, RowLook::TypeHeading });
            lastType = label;
        }
        // A planned meal without a norm keeps its row and share; only the norm cell is empty.
        const auto norm = norms.find(a.meal);
        result.days.append(
            mealRow(a.ename, share(roundEven(a.sum, 1), roundEven(byDay.value({ a.day, a.type }), 1), basis),
                norm == norms.end() ? QString() : norm->second.second));
    }
    return result;
}
