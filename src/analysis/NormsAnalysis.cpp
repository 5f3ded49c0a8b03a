/*
 * Sets the grams planned per product and type of eaters against the norms rows and lays the
 * comparison out as list rows. PeriodNormsAnalysis expands the plan through PlanProducts and
 * returns the occurrences in `planned`; DayNormsAnalysis takes them back, so it reads the norms
 * again but not the recipes. Both sort their rows by label, group and product. appendComparison
 * depends on that order, because it opens headings and closes group totals wherever a value
 * changes.
 */
#include "analysis/NormsAnalysis.h"

#include "analysis/AnalysisPeriod.h"
#include "common/Rounding.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using Rounding::roundEven;

namespace {

struct NormRow {
    qint64 id_product = 0;
    qint64 typeEating = 0;
    QString label;
    QString pname;
    double norm = 0;
    QString gname;
};

// The norms rows with a norm of the active types of eaters of the menu type, each once.
std::optional<std::vector<NormRow>> readNorms(Database& db, qint64 menuType, QSet<QPair<qint64, qint64>>* anyNorm)
{
    const bool longLabel = InfSwitch(&db, QStringLiteral("tipAndtip")).value_or(false);
    std::vector<NormRow> rows;
    // DISTINCT covers all the selected columns, so a product with two different norms or groups
    // for one type gives two rows, and each is later compared with the whole plan of the product.
    bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT DISTINCT n.id_product, t.id, t.shname, tm.tname, p.pname, n.norm, n.gname FROM norms n "
                       "JOIN type_eating t ON t.id = n.id_type_eating JOIN type_menu tm ON tm.id = t.id_type_menu "
                       "JOIN products p ON p.id = n.id_product "
                       "WHERE n.norm IS NOT NULL AND t.status <> 0 AND t.id_type_menu = ?"),
        { menuType }, [&](const QSqlQuery& row) {
            NormRow n;
            n.id_product = row.value(0).toLongLong();
            n.typeEating = row.value(1).toLongLong();
            n.label = longLabel ? row.value(2).toString() + QStringLiteral(". ") + row.value(3).toString()
                                : row.value(2).toString();
            n.pname = row.value(4).toString();
            n.norm = row.value(5).toDouble();
            n.gname = row.value(6).toString();
            rows.push_back(n);
        });
    // This set is wider than the rows above: it also takes norms rows without a value and inactive
    // types of eaters. The key is type first, then product. A null pointer skips the query.
    if (ok && anyNorm) {
        // Any norms row of a type of eaters of the menu type counts as a norm for the product.
        ok = Sql::forEachRow(db,
            QStringLiteral("SELECT DISTINCT n.id_type_eating, n.id_product FROM norms n "
                           "JOIN type_eating t ON t.id = n.id_type_eating WHERE t.id_type_menu = ?"),
            { menuType }, [&](const QSqlQuery& row) {
                anyNorm->insert({ row.value(0).toLongLong(), row.value(1).toLongLong() });
            });
    }
    if (!ok)
        return std::nullopt;
    return rows;
}

// A plan of 45 against a norm of 60 gives otkl 75 and otklRazn -15. The check on the norm also
// keeps the division away from zero.
NormComparison compare(const NormRow& n, double plan)
{
    NormComparison c;
    c.id_product = n.id_product;
    c.typeEating = n.typeEating;
    c.tt = n.label;
    c.pp = n.pname;
    c.plan = plan;
    c.norm = n.norm;
    c.otkl = n.norm > 0 ? roundEven(plan / n.norm * 100, 2) : 0;
    c.otklRazn = n.norm > 0 ? roundEven(plan - n.norm, 2) : 0;
    c.gname = n.gname;
    return c;
}

const QString Space = QStringLiteral(" ");
const QString NoNormText = QStringLiteral("норма не задана");

// The five cells of every row are the text, the plan, the norm, the difference and the percentage.
AnalysisRow headingRow(const QString& text, RowLook look)
{
    return { { AnalysisCellText(text), QString(), QString(), Space, Space }, look };
}

// Appends the comparison rows under their day, type and group rows and totals every group.
void appendComparison(AnalysisRows& out, const std::vector<NormComparison>& rows, bool withDays)
{
    QString lastDay, lastType, lastGroup;
    qsizetype groupRow = -1;
    double groupTotal = 0;
    double groupNorm = 0;
    // The group row is appended before its products, so its total is written back once they are
    // all known. It is remembered by index because `out` may move its rows as it grows; -1 means
    // no open group, which makes a repeated call harmless.
    const auto closeGroup = [&] {
        if (groupRow < 0)
            return;
        AnalysisRow& row = out[groupRow];
        const double total = roundEven(groupTotal, 2);
        const double percent = groupNorm != 0 ? roundEven(total / groupNorm * 100, 2) : 0;
        row.cells[1] = AnalysisNumber(total);
        row.cells[3] = AnalysisNumber(roundEven(total - groupNorm, 2));
        row.cells[4] = AnalysisNumber(percent);
        // A total of 96 against a norm of 100 gives 96 per cent and stays uncoloured, 94 turns
        // red. A group norm of 0 gives 0 per cent and so is red as well.
        row.red = percent > 105 || percent < 95;
        groupRow = -1;
    };
    // Forces the headings of the first row even if its texts are empty and thus equal to the
    // initial last values.
    bool first = true;
    for (const NormComparison& c : rows) {
        bool started = false;
        // A new day always restarts the group, but the type heading below is written again only
        // when the type's label differs from the previous row's.
        if (withDays && (first || c.dd != lastDay)) {
            closeGroup();
            out.append(headingRow(c.dd, RowLook::Heading));
            lastDay = c.dd;
            started = true;
        }
        if (first || c.tt != lastType) {
            closeGroup();
            out.append(headingRow(c.tt, RowLook::TypeHeading));
            lastType = c.tt;
            started = true;
        }
        // `started` is needed because a group of the same name may continue under the next type or
        // day and must have its own total there.
        if (started || c.gname != lastGroup) {
            closeGroup();
            out.append(
                { { AnalysisCellText(c.gname), QString(), AnalysisNumber(c.norm), Space, Space }, RowLook::Bold });
            groupRow = out.size() - 1;
            groupTotal = 0;
            // The norm belongs to the group as a whole and is taken from its first row, not added
            // up. Products of 30 and 40 against a norm of 80 give a total of 70, a difference of
            // -10 and 87.5 per cent.
            groupNorm = c.norm;
            lastGroup = c.gname;
        }
        first = false;
        groupTotal += c.plan;
        out.append({ { AnalysisCellText(c.pp), AnalysisNumber(c.plan), QString(), Space, Space }, RowLook::Plain });
    }
    // No change of value follows the last group, so it has to be closed here. The blank row after
    // it is added even when there are no rows at all.
    closeGroup();
    out.append({ { QString(), QString(), QString(), QString(), QString() }, RowLook::Plain });
}

} // namespace

std::optional<PeriodNorms> PeriodNormsAnalysis(Database& db, RecipeGraph& graph, qint64 menuType)
{
    const std::optional<AnalysedDays> days = AnalysisDays(db, menuType);
    if (!days)
        return std::nullopt;
    PeriodNorms result;
    // The days really analysed: a run that reaches past the last planned day has fewer than asked for.
    result.dayCount = static_cast<int>(days->days.size());
    // Has to come before PlanProducts, which takes an empty list of days as every day, and before
    // the division by dayCount.
    if (result.dayCount == 0)
        return result;
    auto planned = PlanProducts(db, graph, menuType, days->ids());
    if (!planned)
        return std::nullopt;
    // The local vector is moved from here, so everything below reads result.planned.
    result.planned = std::move(*planned);

    QSet<QPair<qint64, qint64>> anyNorm;
    const auto norms = readNorms(db, menuType, &anyNorm);
    if (!norms)
        return std::nullopt;

    QHash<QPair<qint64, qint64>, double> sums; // by type of eaters and product
    // The set removes duplicates and sorts by type and then product, the order PeriodNormsRows
    // needs for its type headings.
    std::set<std::pair<QString, QString>> uncovered;
    QSet<qint64> covered;
    // Coverage is per product across types: one type with a norm for it covers the product for all
    // of them. It takes a full pass first, as the covering occurrence may come after others.
    for (const PlannedProduct& p : result.planned) {
        sums[{ p.tid, p.pid }] += p.plano;
        if (anyNorm.contains({ p.tid, p.pid }))
            covered.insert(p.pid);
    }
    for (const PlannedProduct& p : result.planned) {
        if (!covered.contains(p.pid))
            uncovered.insert({ p.shname, p.pname });
    }
    for (const auto& [shname, pname] : uncovered)
        result.uncovered.append({ pname, shname });

    for (const NormRow& n : *norms) {
        // A norm with nothing planned finds no sum and stays in the rows with plan 0. A total of
        // 100 g over 3 days becomes 33.33.
        const double p = roundEven(sums.value({ n.typeEating, n.id_product }), 2);
        result.rows.push_back(compare(n, roundEven(p / result.dayCount, 2)));
    }
    std::stable_sort(result.rows.begin(), result.rows.end(), [](const NormComparison& a, const NormComparison& b) {
        return std::tie(a.tt, a.gname, a.pp) < std::tie(b.tt, b.gname, b.pp);
    });
    return result;
}

std::optional<std::vector<NormComparison>> DayNormsAnalysis(
    Database& db, qint64 menuType, const std::vector<PlannedProduct>& planned, qint64 day)
{
    const auto norms = readNorms(db, menuType, nullptr);
    if (!norms)
        return std::nullopt;
    // The pointers refer to elements of `norms`, which must stay unchanged until the loop below is
    // done.
    QHash<QPair<qint64, qint64>, std::vector<const NormRow*>> byTypeAndProduct;
    for (const NormRow& n : *norms)
        byTypeAndProduct[{ n.typeEating, n.id_product }].push_back(&n);

    struct DayKey {
        qint64 did, tid, pid;
        auto operator<=>(const DayKey&) const = default;
    };
    std::map<DayKey, std::pair<double, QString>> sums; // grams and the day's name
    for (const PlannedProduct& p : planned) {
        if (day != -1 && p.did != day)
            continue;
        auto& sum = sums[{ p.did, p.tid, p.pid }];
        sum.first += p.plano;
        sum.second = p.dname;
    }
    std::vector<NormComparison> rows;
    for (const auto& [key, sum] : sums) {
        const double plan = roundEven(sum.first, 2);
        // Amounts that round to zero, such as 0.004 g, are left out here, unlike in the period
        // comparison.
        if (plan <= 0)
            continue;
        for (const NormRow* n : byTypeAndProduct.value({ key.tid, key.pid })) {
            NormComparison c = compare(*n, plan);
            // For a single day `dd` stays empty and has no effect on the sort.
            if (day == -1)
                c.dd = sum.second;
            rows.push_back(c);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const NormComparison& a, const NormComparison& b) {
        return std::tie(a.dd, a.tt, a.gname, a.pp) < std::tie(b.dd, b.tt, b.gname, b.pp);
    });
    return rows;
}

AnalysisRows PeriodNormsRows(const PeriodNorms& result)
{
    AnalysisRows out;
    if (!result.uncovered.isEmpty()) {
        out.append(headingRow(QStringLiteral("Продукты, которые есть в ПМ, но нет в нормах"), RowLook::Heading));
        QString lastType;
        bool first = true;
        for (const UncoveredProduct& u : result.uncovered) {
            if (first || u.shname != lastType)
                out.append(headingRow(u.shname, RowLook::TypeHeading));
            first = false;
            lastType = u.shname;
            // Said in words: a bare dash read as a norm of nothing.
            out.append({ { AnalysisCellText(u.pname), QString(), NoNormText, Space, Space }, RowLook::Plain });
        }
    }
    out.append(headingRow(QStringLiteral("Итог"), RowLook::Heading));

    // The planned rows, and once for every norm group of a type with nothing planned its lowest product.
    QSet<QPair<qint64, QString>> plannedGroups;
    // The groups with something planned are collected in a pass of their own, since the planned
    // product may stand after the unplanned ones.
    for (const NormComparison& c : result.rows) {
        if (c.plan > 0)
            plannedGroups.insert({ c.typeEating, c.gname });
    }
    QHash<QPair<qint64, QString>, const NormComparison*> unplanned;
    for (const NormComparison& c : result.rows) {
        const QPair<qint64, QString> group { c.typeEating, c.gname };
        if (c.plan > 0 || plannedGroups.contains(group))
            continue;
        // A reference into the hash: a new group starts as a null pointer and is then lowered in
        // place. If products 7 and 4 have nothing planned, 4 is kept.
        const NormComparison*& lowest = unplanned[group];
        if (!lowest || c.id_product < lowest->id_product)
            lowest = &c;
    }
    std::vector<NormComparison> shown;
    for (const NormComparison& c : result.rows) {
        // Compares addresses, not contents, so this loop must go over the same result.rows by
        // reference. Walking it in order also keeps the sorting that appendComparison needs.
        if (c.plan > 0 || unplanned.value({ c.typeEating, c.gname }) == &c)
            shown.push_back(c);
    }
    appendComparison(out, shown, false);
    return out;
}

// `allDays` must agree with how the rows were made: `dd` is filled only when the day was -1.
AnalysisRows DayNormsRows(const std::vector<NormComparison>& rows, bool allDays)
{
    AnalysisRows out;
    appendComparison(out, rows, allDays);
    return out;
}
