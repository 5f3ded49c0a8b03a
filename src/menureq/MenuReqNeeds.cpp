#include "menureq/MenuReqNeeds.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The needs of the lines of `table` (the working copy menutr_point1 by IDM1, or a saved
// menu-requirement's menutr_point by IDM) of each (day menu, id) per type of eaters with eaters on the
// day menu, in grams of the product's own unit; the types in the order of their short names.
std::optional<QList<QList<IssueNeed>>> summedNeeds(
    Database& db, const QString& table, const QList<std::pair<qint64, qint64>>& dayMenusAndMenuReqs)
{
    const QString key = table == QLatin1String("menutr_point1") ? QStringLiteral("IDM1") : QStringLiteral("IDM");
    // The types of eaters each day menu has eaters of, then every menu-requirement's lines summed as the
    // engine would group them, in the order of its types and products; a few hundred ids to a read.
    constexpr qsizetype kIdsPerRead = 500;
    QList<qint64> dayMenus, menuReqs;
    QSet<qint64> seenMenus, seenReqs;
    for (const auto& [dayMenu, menuReq] : dayMenusAndMenuReqs) {
        if (!seenMenus.contains(dayMenu)) {
            seenMenus.insert(dayMenu);
            dayMenus << dayMenu;
        }
        if (!seenReqs.contains(menuReq)) {
            seenReqs.insert(menuReq);
            menuReqs << menuReq;
        }
    }
    // `sql`, whose last mark takes the list of ids, read for every id of `ids`.
    const auto readByIds
        = [&](const QList<qint64>& ids, const QString& sql, const std::function<void(const Sql::RowReader&)>& row) {
              for (qsizetype i = 0; i < ids.size(); i += kIdsPerRead) {
                  QVariantList params;
                  const QString marks = Sql::idMarks(ids.mid(i, kIdsPerRead), params);
                  if (!Sql::forEachRawRow(db, QString(sql).arg(marks), params, row))
                      return false;
              }
              return true;
          };
    QSet<std::pair<qint64, qint64>> served; // (day menu, type of eaters)
    if (!readByIds(dayMenus,
            QStringLiteral("SELECT d.id_day_menu, q.id_type_eating FROM day_menu_point d JOIN quantity_eating q ON "
                           "q.id_day_menu_point = d.id WHERE d.id_day_menu IN (%1) AND q.quantity > 0"),
            [&](const Sql::RowReader& row) {
                served.insert({ row.int64(0), row.int64(1) });
            }))
        return std::nullopt;
    // The lines are read as they stand and summed here: grouped and ordered by the engine, a month's
    // lines went through its sorter, which took longer than the whole issue, and even one copy's lines
    // took longer than their read. Summed per menu-requirement, type of eaters and product in the order
    // the lines are read, then each times the grams of its product's unit; the types in the order of their
    // short names (a line of a type that is gone counts for none), the products by id.
    QHash<qint64, int> typeRank;
    {
        std::vector<std::tuple<bool, std::string, qint64>> types; // has a short name, the name, id
        if (!Sql::forEachRawRow(
                db, QStringLiteral("SELECT id, shname FROM type_eating"), {}, [&](const Sql::RowReader& row) {
                    types.emplace_back(!row.isNull(1), row.isNull(1) ? std::string() : row.utf8(1), row.int64(0));
                }))
            return std::nullopt;
        std::sort(types.begin(), types.end());
        for (std::size_t i = 0; i < types.size(); ++i)
            typeRank.insert(std::get<2>(types[i]), static_cast<int>(i));
    }
    // Each menu-requirement's sums in the order of its types' ranks and products (a line without a product
    // first, as the engine orders a null): the lines are put in that order, those of one sum in the order
    // they were read, and each run of them added up. A hash of the sums cost more than the read.
    struct Read {
        qint64 menuReq = 0;
        int rank = 0;
        bool hasProduct = false;
        bool hasKolv = false;
        qint64 product = 0;
        qint64 typeEating = 0;
        double kolv = 0;
    };
    std::vector<Read> read;
    qint64 lastType = 0;
    auto lastRank = typeRank.cend();
    if (!readByIds(menuReqs,
            QStringLiteral("SELECT %1, id_type_eating, id_product, kolv FROM %2 WHERE %1 IN (%3)").arg(key, table),
            [&](const Sql::RowReader& row) {
                if (row.isNull(1))
                    return;
                // The lines of a type mostly come together.
                const qint64 type = row.int64(1);
                if (lastRank == typeRank.cend() || type != lastType) {
                    lastRank = typeRank.constFind(type);
                    lastType = type;
                }
                if (lastRank == typeRank.cend())
                    return;
                const bool hasProduct = !row.isNull(2);
                const bool hasKolv = !row.isNull(3);
                read.push_back({ row.int64(0), *lastRank, hasProduct, hasKolv, hasProduct ? row.int64(2) : 0, type,
                    hasKolv ? row.real(3) : 0 });
            }))
        return std::nullopt;
    // The grams of the unit of each product the lines name.
    QHash<qint64, double> productGrams;
    QList<qint64> products;
    for (const Read& line : read)
        if (line.hasProduct && !productGrams.contains(line.product)) {
            productGrams.insert(line.product, 0);
            products << line.product;
        }
    if (!readByIds(products,
            QStringLiteral(
                "SELECT p.id, e.koef FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE p.id IN (%1)"),
            [&](const Sql::RowReader& row) { productGrams.insert(row.int64(0), row.real(1)); }))
        return std::nullopt;
    const auto sumKey = [](const Read& r) { return std::tie(r.menuReq, r.rank, r.hasProduct, r.product); };
    std::stable_sort(read.begin(), read.end(), [&](const Read& a, const Read& b) { return sumKey(a) < sumKey(b); });
    struct Summed {
        qint64 menuReq = 0;
        bool hasProduct = false;
        qint64 product = 0;
        qint64 typeEating = 0;
        double kolv = 0;
    };
    std::vector<Summed> summed;
    for (std::size_t i = 0; i < read.size();) {
        const Read& first = read[i];
        Summed sum { first.menuReq, first.hasProduct, first.product, first.typeEating, 0 };
        for (; i < read.size() && sumKey(read[i]) == sumKey(first); ++i)
            if (read[i].hasKolv)
                sum.kolv += read[i].kolv;
        summed.push_back(sum);
    }
    QHash<qint64, std::vector<IssueNeed>> ofMenuReq;
    for (const Summed& line : summed)
        ofMenuReq[line.menuReq].push_back(
            { line.typeEating, line.product, line.kolv * (line.hasProduct ? productGrams.value(line.product, 0) : 0) });
    QList<QList<IssueNeed>> needs;
    needs.reserve(dayMenusAndMenuReqs.size());
    for (const auto& [dayMenu, menuReq] : dayMenusAndMenuReqs) {
        QList<IssueNeed>& of = needs.emplaceBack();
        const auto lines = ofMenuReq.constFind(menuReq);
        if (lines == ofMenuReq.cend())
            continue;
        for (const IssueNeed& line : *lines)
            if (served.contains({ dayMenu, line.typeEating }))
                of.append(line);
    }
    return needs;
}

std::optional<QList<IssueNeed>> linesNeeds(Database& db, qint64 dayMenu, const QString& table, qint64 id)
{
    auto needs = summedNeeds(db, table, { { dayMenu, id } });
    if (!needs)
        return std::nullopt;
    return needs->takeFirst();
}

} // namespace

std::optional<QList<IssueNeed>> RepostNeeds(Database& db, qint64 dayMenu, qint64 menuReqId)
{
    return linesNeeds(db, dayMenu, QStringLiteral("menutr_point"), menuReqId);
}

std::optional<QList<IssueNeed>> WorkingCopyNeeds(Database& db, qint64 dayMenu, qint64 workId)
{
    return linesNeeds(db, dayMenu, QStringLiteral("menutr_point1"), workId);
}

std::optional<QList<QList<IssueNeed>>> RepostNeeds(
    Database& db, const QList<std::pair<qint64, qint64>>& dayMenusAndMenuReqs)
{
    return summedNeeds(db, QStringLiteral("menutr_point"), dayMenusAndMenuReqs);
}
