#include "BenchRepostFloor.h"

#include "BenchDatabase.h"
#include "BenchRows.h"
#include "common/Rounding.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotIssue.h"
#include "store/LotMoney.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>

// The latest delivery price per gram of each of `products` as of `day`, plainly: for each product one
// statement over the running totals' lots newest day first (through their index of counted lots by
// product and day), stopped at the first row of an earlier day: the highest cost over the grams of the
// lot's own unit (`unitGrams`, read once by the caller, a null read as 0) among the lots of that last day
// on or before `day` (in `store`; 0 every store). None when no lot of that day has a cost and a unit of
// some grams.
QHash<qint64, double> BenchLatestDeliveryPrices(
    Database& db, const QDate& day, qint64 store, const QList<qint64>& products, const QHash<qint64, double>& unitGrams)
{
    const QString sql = QStringLiteral("SELECT b.lot_date, s.cost, b.unit FROM lot_totals b CROSS JOIN storage s ON "
                                       "s.id = b.id WHERE b.product = ? AND b.lot_date <= ?%1 ORDER BY b.lot_date DESC")
                            .arg(store != 0 ? QStringLiteral(" AND b.store = ?") : QString());
    const QString limit = Sql::dateValue(day);
    QHash<qint64, double> prices;
    for (const qint64 product : products) {
        QVariantList params { product, limit };
        if (store != 0)
            params << store;
        auto row = Sql::RowReader::open(db, sql, params);
        if (!row)
            std::abort();
        std::string last;
        std::optional<double> highest;
        while (row->next()) {
            const std::string lotDay = row->utf8(0);
            if (last.empty())
                last = lotDay;
            else if (lotDay != last)
                break;
            const auto cost = row->optionalReal(1);
            const auto koef = row->isNull(2) ? unitGrams.cend() : unitGrams.constFind(row->int64(2));
            if (cost && koef != unitGrams.cend() && *koef != 0 && (!highest || *cost / *koef > *highest))
                highest = *cost / *koef;
        }
        if (row->failed())
            std::abort();
        if (highest)
            prices.insert(product, *highest);
    }
    return prices;
}

// Everything the month's issue needs, each read once and plainly: its menu-requirements with their
// documents and days, the types of eaters their day menus serve, their lines (summed in memory per type of
// eaters and product), the types, products and units, the lots of their products with their running totals,
// and the posted lines dated from the first day on (the month's documents' own lines kept apart).
void BenchReadRepostFloor(
    Database& db, const QDate& from, int defaultDigits, RepostFloor& f, std::optional<qint64> excludedDayMenu)
{
    const QString first = Sql::dateValue(from);
    f = RepostFloor {};
    QHash<qint64, qsizetype> itemOf;
    QHash<qint64, qint64> dayMenuOf;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT r.IDM, ifnull(r.id_ex, 0), ifnull(m.IDSkl, 0), d.ddate, d.id, r.date_m IS NOT "
                           "d.ddate FROM menutr r JOIN menutm m ON m.IDTM = (SELECT min(IDTM) FROM menutm WHERE IDM = "
                           "r.IDM) JOIN day_menu d ON d.id = m.ID_day_menu WHERE r.date >= ? AND r.status <> 0 AND "
                           "m.ID_day_menu <> ? ORDER "
                           "BY r.date, r.IDM"),
            { first, excludedDayMenu.value_or(0) }, [&](const Sql::RowReader& row) {
                f.headsToWrite += row.int64(1) == 0 || row.int64(5) != 0 ? 1 : 0;
                itemOf.insert(row.int64(0), f.items.size());
                dayMenuOf.insert(row.int64(0), row.int64(4));
                f.items.append({ row.int64(0), row.int64(1), row.int64(2), row.date(3), {} });
            }))
        std::abort();
    // The types of eaters in the order of their short names, the products' units and digits, the units' grams.
    std::vector<std::tuple<bool, std::string, qint64>> types;
    QHash<qint64, qint64> unitOf;
    QHash<qint64, double> grams;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, shname FROM type_eating"), {},
            [&](const Sql::RowReader& row) {
                types.emplace_back(!row.isNull(1), row.isNull(1) ? std::string() : row.utf8(1), row.int64(0));
            })
        || !Sql::forEachRawRow(db, QStringLiteral("SELECT id, id_ed_izmer, rule_okr FROM products"), {},
            [&](const Sql::RowReader& row) {
                unitOf.insert(row.int64(0), row.int64(1));
                const int rule = row.value(2).toInt();
                f.digits.insert(row.int64(0), rule > 0 ? rule - 1 : defaultDigits);
            })
        || !Sql::forEachRawRow(db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const Sql::RowReader& row) { grams.insert(row.int64(0), row.real(1)); }))
        std::abort();
    f.units = grams;
    std::sort(types.begin(), types.end());
    QHash<qint64, int> typeRank;
    for (std::size_t i = 0; i < types.size(); ++i)
        typeRank.insert(std::get<2>(types[i]), static_cast<int>(i));
    // The types of eaters each day menu serves, and the menu-requirements' lines summed per type and product.
    QVariantList menuParams, dayParams;
    const QString menuMarks = Sql::idMarks(QList<qint64>(itemOf.keyBegin(), itemOf.keyEnd()), menuParams);
    const QString dayMarks = Sql::idMarks(QList<qint64>(dayMenuOf.cbegin(), dayMenuOf.cend()), dayParams);
    QSet<std::pair<qint64, qint64>> served;
    std::map<std::tuple<qint64, int, qint64>, std::pair<qint64, double>> summed; // (IDM, type's rank, product)
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT dp.id_day_menu, q.id_type_eating FROM day_menu_point dp JOIN quantity_eating q ON "
                           "q.id_day_menu_point = dp.id WHERE dp.id_day_menu IN (%1) AND q.quantity > 0")
                .arg(dayMarks),
            dayParams,
            [&](const Sql::RowReader& row) {
                served.insert({ row.int64(0), row.int64(1) });
            })
        || !Sql::forEachRawRow(db,
            QStringLiteral("SELECT IDM, id_type_eating, id_product, kolv FROM menutr_point WHERE IDM IN (%1)")
                .arg(menuMarks),
            menuParams, [&](const Sql::RowReader& row) {
                const auto rank = typeRank.constFind(row.int64(1));
                if (row.isNull(1) || rank == typeRank.cend()
                    || !served.contains({ dayMenuOf.value(row.int64(0)), row.int64(1) }))
                    return;
                auto& sum = summed[{ row.int64(0), *rank, row.int64(2) }];
                sum.first = row.int64(1);
                sum.second += row.real(3);
            }))
        std::abort();
    for (const auto& [key, sum] : summed) {
        const qint64 product = std::get<2>(key);
        const auto unit = unitOf.constFind(product);
        const double koef = unit == unitOf.cend() ? 0 : grams.value(*unit, 0);
        f.unitGrams.insert(product, koef);
        f.items[itemOf.value(std::get<0>(key))].needs.append({ sum.first, product, sum.second * koef });
    }
    QSet<qint64> documents;
    QList<qint64> products;
    QSet<qint64> productSet;
    for (const RepostFloor::Item& item : std::as_const(f.items)) {
        documents.insert(item.document);
        for (const IssueNeed& need : item.needs)
            if (!productSet.contains(need.productId)) {
                productSet.insert(need.productId);
                products << need.productId;
            }
    }
    // The lots of the products still stocked at the end, through the running totals' covering index by
    // product, each with its sale-by date, price and own amount from its row by id. A lot empty at the end
    // gives on no day from the first on unless a posted line from then on (or undated), the month's own
    // included, took from it: those lots are read by id once the lines name them.
    QVariantList params;
    const QString marks = Sql::idMarks(products, params);
    const QString columns = QStringLiteral("b.id, b.product, b.store, b.unit, b.lot_date, s.date_realization, "
                                           "b.quantity, b.issued, b.written_off, ifnull(s.cost, 0), s.%1")
                                .arg(LotMoney::OwnAmountColumn);
    const auto addLot = [&](const Sql::RowReader& row) {
        // A lot not counted on any day, or of a product the month does not need.
        if (row.isNull(4) || !productSet.contains(row.int64(1)))
            return;
        RepostFloor::Lot lot;
        lot.product = row.int64(1);
        lot.store = row.int64(2);
        lot.koef = grams.value(row.int64(3), 0);
        lot.lotDate = row.utf8(4);
        lot.lotDay = row.date(4);
        lot.saleBy = row.isNull(5) ? QDate() : row.date(5);
        lot.quantity = row.real(6);
        lot.issued = row.real(7);
        lot.writtenOff = row.real(8);
        lot.cost = row.real(9);
        lot.own = LotMoney::ownAmount(row.isNull(10), row.real(10));
        f.lots.insert(row.int64(0), std::move(lot));
    };
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT %1 FROM lot_totals b INDEXED BY \"lot_totals.stocked\" CROSS JOIN storage s ON s.id "
                           "= b.id WHERE b.product IN (%2) AND abs(b.quantity - max(b.issued, 0) - max(b.written_off, "
                           "0)) >= 5e-10")
                .arg(columns, marks),
            params, addLot))
        std::abort();
    // The posted lines from the first day on, or undated.
    struct ReadLine {
        bool issue = true;
        qint64 lot = 0, id = 0, typeEating = 0, document = 0;
        double quantity = 0;
        std::string day;
    };
    std::vector<ReadLine> read;
    QSet<qint64> named;
    const auto readLine = [&](bool issue, const Sql::RowReader& row) {
        const qint64 lot = row.int64(0);
        if (!f.lots.contains(lot))
            named.insert(lot);
        read.push_back({ issue, lot, row.int64(1), row.int64(3), row.int64(5), row.real(2),
            row.isNull(4) ? std::string() : row.utf8(4) });
    };
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT l.id_storage, l.id, l.quantity, ifnull(l.id_type_eating, 0), d.ddate, d.id FROM "
                           "expence_docum d CROSS JOIN expense l ON l.id_expence_docum = d.id WHERE d.status <> 0 AND "
                           "(d.ddate >= ? OR d.ddate IS NULL)"),
            { first }, [&](const Sql::RowReader& row) { readLine(true, row); })
        || !Sql::forEachRawRow(db,
            QStringLiteral("SELECT l.id_storage, l.id, l.quantity, 0, d.wdate, d.id FROM spisanie d CROSS JOIN "
                           "spisanie_point l ON l.id_spisanie = d.id WHERE d.status <> 0 AND (d.wdate >= ? OR d.wdate "
                           "IS NULL)"),
            { first }, [&](const Sql::RowReader& row) { readLine(false, row); }))
        std::abort();
    const QList<qint64> namedLots(named.cbegin(), named.cend());
    for (qsizetype i = 0; i < namedLots.size(); i += 500) {
        QVariantList ids;
        const QString in = Sql::idMarks(namedLots.mid(i, 500), ids);
        if (!Sql::forEachRawRow(db,
                QStringLiteral("SELECT %1 FROM lot_totals b CROSS JOIN storage s ON s.id = b.id WHERE b.id IN (%2)")
                    .arg(columns, in),
                ids, addLot))
            std::abort();
    }
    QHash<qint64, std::vector<std::pair<qint64, RepostFloor::Line>>> storedById;
    for (ReadLine& line : read) {
        const auto lot = f.lots.find(line.lot);
        if (line.issue && documents.contains(line.document)) {
            storedById[line.document].push_back({ line.id, { line.lot, line.quantity, line.typeEating } });
            if (lot != f.lots.end())
                lot->issued -= line.quantity;
            continue;
        }
        if (lot == f.lots.end())
            continue;
        (line.issue ? lot->issued : lot->writtenOff) -= line.quantity;
        lot->later.push_back({ std::move(line.day), line.issue ? int(LotMoney::Issue) : int(LotMoney::WriteOff),
            line.id, line.quantity });
    }
    // Each product's lots in issue order, which no day changes (the lots are read whole: their places stay).
    for (auto it = f.lots.begin(); it != f.lots.end(); ++it)
        f.lotsOf[it->product].lots.push_back({ it.key(), &*it });
    for (auto it = f.lotsOf.begin(); it != f.lotsOf.end(); ++it)
        std::sort(it->lots.begin(), it->lots.end(), [](const auto& a, const auto& b) {
            return LotIssue::issuedBefore(
                a.second->saleBy, a.second->lotDay, a.first, b.second->saleBy, b.second->lotDay, b.first);
        });
    // Each document's lines in id order, as a re-posting compares them.
    for (auto it = storedById.begin(); it != storedById.end(); ++it) {
        std::sort(it->begin(), it->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<RepostFloor::Line>& lines = f.stored[it.key()];
        std::vector<qint64>& ids = f.storedIds[it.key()];
        for (const auto& line : *it) {
            lines.push_back(line.second);
            ids.push_back(line.first);
        }
    }
}

// Issues the month in memory, day by day in the order of the re-posting: each product from its own lots in
// issue order, until its need is met. A lot's balance at a day is what it held before the first day, less
// the other posted lines dated up to the day and what the month issued before it.
void BenchIssueRepostFloor(RepostFloor& f)
{
    f.issued.clear();
    for (RepostFloor::Lot& lot : f.lots)
        lot.taken = 0;
    for (RepostFloor::OfProduct& ofProduct : f.lotsOf)
        ofProduct.day = QDate();
    for (const RepostFloor::Item& item : std::as_const(f.items)) {
        const std::string day = Sql::dateValue(item.day).toStdString();
        std::vector<RepostFloor::Line>& lines = f.issued[item.document];
        for (const IssueNeed& need : item.needs) {
            const auto ofProduct = f.lotsOf.find(need.productId);
            if (ofProduct == f.lotsOf.end())
                continue;
            std::vector<std::pair<qint64, RepostFloor::Lot*>>& lots = ofProduct->lots;
            // Past the lots past their sale-by date, from where the day before stopped.
            if (!ofProduct->day.isValid() || item.day < ofProduct->day)
                ofProduct->first = 0;
            ofProduct->day = item.day;
            while (ofProduct->first < lots.size() && lots[ofProduct->first].second->saleBy.isValid()
                && lots[ofProduct->first].second->saleBy < item.day)
                ++ofProduct->first;
            const int digits = f.digits.value(need.productId, 3);
            double rest = need.grams;
            for (std::size_t i = ofProduct->first; i < lots.size() && rest > 0; ++i) {
                const qint64 id = lots[i].first;
                RepostFloor::Lot& lot = *lots[i].second;
                if ((item.store > 0 && lot.store != item.store) || lot.lotDate > day)
                    continue;
                double issuedAt = lot.issued + lot.taken, writtenOffAt = lot.writtenOff;
                for (const RepostFloor::Posted& line : lot.later)
                    if (!line.day.empty() && line.day <= day)
                        (line.kind == LotMoney::Issue ? issuedAt : writtenOffAt) += line.quantity;
                const double available = LotBalances::balanceOf(lot.quantity, issuedAt, writtenOffAt);
                if (available <= 0)
                    continue;
                // The issue rule on this one lot: what it gives of the rest.
                QList<IssueLot> one { { id, lot.product, available, lot.koef, lot.saleBy, lot.lotDay } };
                double shortGrams = 0;
                for (const IssueLine& line : LotIssue::take(one, rest, digits, shortGrams)) {
                    lines.push_back({ line.lotId, line.quantity, need.typeEating });
                    lot.taken += line.quantity;
                }
                rest = shortGrams;
            }
        }
    }
}

// The documents whose issued lines differ from those the file holds.
int BenchChangedDocuments(const RepostFloor& f)
{
    int changed = 0;
    for (auto it = f.issued.cbegin(); it != f.issued.cend(); ++it)
        if (f.stored.value(it.key()) != *it)
            ++changed;
    return changed;
}

RepostMoney BenchRepostMoney(Database& db, const RepostFloor& f)
{
    struct Entry {
        RepostFloor::Posted line;
        qint64 document = 0; // one of the month's; 0 for another document's line
    };
    const auto drawnBefore = [](const Entry& a, const Entry& b) {
        return std::tie(a.line.day, a.line.kind, a.line.id) < std::tie(b.line.day, b.line.kind, b.line.id);
    };
    QHash<qint64, std::vector<Entry>> ofLot; // the lots the month issues from
    qint64 nextId = std::numeric_limits<qint64>::max() / 2;
    RepostMoney money;
    for (const RepostFloor::Item& item : std::as_const(f.items)) {
        const auto issued = f.issued.constFind(item.document);
        if (issued == f.issued.cend() || issued->empty())
            continue;
        const std::vector<RepostFloor::Line>& lines = *issued;
        const auto stored = f.stored.constFind(item.document);
        const std::vector<qint64>* ids
            = stored != f.stored.cend() && *stored == lines ? &*f.storedIds.constFind(item.document) : nullptr;
        const std::string day = Sql::dateValue(item.day).toStdString();
        money.totals[item.document] = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            ofLot[lines[i].lot].push_back(
                { { day, int(LotMoney::Issue), ids ? (*ids)[i] : nextId++, lines[i].quantity }, item.document });
    }
    // Each lot's course from the first day: the days it ends below zero, and whether the month empties it.
    QList<qint64> emptied;
    for (auto it = ofLot.begin(); it != ofLot.end(); ++it) {
        const RepostFloor::Lot& lot = *f.lots.constFind(it.key());
        std::vector<Entry>& entries = *it;
        for (const RepostFloor::Posted& line : lot.later)
            entries.push_back({ line, 0 });
        std::sort(entries.begin(), entries.end(), drawnBefore);
        double issued = lot.issued, writtenOff = lot.writtenOff;
        bool empties = LotBalances::balanceOf(lot.quantity, issued, writtenOff) <= 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const RepostFloor::Posted& e = entries[i].line;
            (e.kind == LotMoney::WriteOff ? writtenOff : issued) += e.quantity;
            empties = empties || (e.quantity > 0 && LotBalances::balanceOf(lot.quantity, issued, writtenOff) == 0);
            // The balance at the end of each dated day.
            if (!e.day.empty() && (i + 1 == entries.size() || entries[i + 1].line.day != e.day)
                && Rounding::roundEven(lot.quantity - issued - writtenOff, 6) < 0)
                money.belowZero = true;
        }
        if (empties)
            emptied << it.key();
    }
    // The lines before the first day of the lots the month empties, through the lines' index by lot.
    const std::string firstDay = f.items.isEmpty() ? std::string() : Sql::dateValue(f.items.first().day).toStdString();
    for (qsizetype i = 0; i < emptied.size(); i += 500) {
        QVariantList params;
        const QString marks = Sql::idMarks(emptied.mid(i, 500), params);
        params << QString::fromStdString(firstDay);
        const char* const kinds[][4] = { { "expense", "expence_docum", "id_expence_docum", "ddate" },
            { "spisanie_point", "spisanie", "id_spisanie", "wdate" } };
        for (int k = 0; k < 2; ++k)
            if (!Sql::forEachRawRow(db,
                    QStringLiteral("SELECT l.id_storage, l.id, l.quantity, d.%4 FROM %1 l CROSS JOIN %2 d ON d.id = "
                                   "l.%3 WHERE l.id_storage IN (%5) AND d.status <> 0 AND d.%4 < ?")
                        .arg(QString::fromLatin1(kinds[k][0]), QString::fromLatin1(kinds[k][1]),
                            QString::fromLatin1(kinds[k][2]), QString::fromLatin1(kinds[k][3]), marks),
                    params, [&](const Sql::RowReader& row) {
                        ofLot[row.int64(0)].push_back({ { row.utf8(3), k + 1, row.int64(1), row.real(2) }, 0 });
                    }))
                std::abort();
    }
    const QSet<qint64> emptiedSet(emptied.cbegin(), emptied.cend());
    for (auto it = ofLot.begin(); it != ofLot.end(); ++it) {
        const RepostFloor::Lot& lot = *f.lots.constFind(it.key());
        std::vector<Entry>& entries = *it;
        if (!emptiedSet.contains(it.key())) {
            // No line of the month leaves the lot at zero: each takes its own quantity x price.
            for (const Entry& e : entries)
                if (e.document != 0)
                    money.totals[e.document] += LotMoney::kopecks(e.line.quantity, lot.cost);
            continue;
        }
        std::sort(entries.begin(), entries.end(), drawnBefore);
        const qint64 whole = lot.own ? *lot.own : LotMoney::kopecks(lot.quantity, lot.cost);
        qint64 drawn = 0;
        double issued = 0, writtenOff = 0;
        bool ended = false;
        for (const Entry& e : entries) {
            (e.line.kind == LotMoney::WriteOff ? writtenOff : issued) += e.line.quantity;
            qint64 amount = LotMoney::kopecks(e.line.quantity, lot.cost);
            if (!ended && e.line.quantity > 0 && LotBalances::balanceOf(lot.quantity, issued, writtenOff) == 0) {
                ended = true;
                if (e.document != 0) {
                    ++money.endingLines;
                    money.oddEndingLines += whole - drawn != amount ? 1 : 0;
                }
                amount = whole - drawn;
            }
            drawn += amount;
            if (e.document != 0)
                money.totals[e.document] += amount;
        }
    }
    return money;
}

RepostMenuReqMoney BenchRepostMenuReqMoney(Database& db, const RepostFloor& f, const RepostMoney& money)
{
    RepostMenuReqMoney result;
    for (const RepostFloor::Item& item : std::as_const(f.items)) {
        qint64 kopecks = money.totals.value(item.document, 0);
        std::map<std::pair<qint64, qint64>, double> issued; // grams by type of eaters and product
        const auto lines = f.issued.constFind(item.document);
        if (lines != f.issued.cend())
            for (const RepostFloor::Line& line : *lines) {
                const RepostFloor::Lot& lot = *f.lots.constFind(line.lot);
                issued[{ line.typeEating, lot.product }] += line.quantity * lot.koef;
            }
        // What the issue leaves below the product's digits was issued: the expense rounds to them.
        std::vector<std::pair<qint64, double>> shortQuantities; // product, quantity in its unit
        QList<qint64> shortProducts;
        for (const IssueNeed& need : item.needs) {
            const auto given = issued.find({ need.typeEating, need.productId });
            const double grams = need.grams - (given == issued.end() ? 0.0 : given->second);
            const double unit = f.unitGrams.value(need.productId, 0);
            if (grams <= 0 || unit <= 0)
                continue;
            const double quantity = Rounding::roundEven(grams / unit, f.digits.value(need.productId, 3));
            if (quantity <= 0)
                continue;
            shortQuantities.emplace_back(need.productId, quantity);
            if (!shortProducts.contains(need.productId))
                shortProducts << need.productId;
        }
        result.shortNeeds += static_cast<int>(shortQuantities.size());
        const QHash<qint64, double> prices
            = BenchLatestDeliveryPrices(db, item.day, item.store, shortProducts, f.units);
        for (const auto& [product, quantity] : shortQuantities)
            if (const auto perGram = prices.constFind(product); perGram != prices.cend())
                kopecks += LotMoney::kopecks(quantity, *perGram * f.unitGrams.value(product));
        result.byMenuReq.insert(item.menuReq, kopecks);
    }
    return result;
}

void BenchRewriteRepostFloor(Database& db, const QDate& from, int defaultDigits, int sumDigits, RepostFloor& floor,
    RepostMoney& money, RepostMenuReqMoney& menuReqMoney, std::optional<qint64> excludedDayMenu)
{
    BenchReadRepostFloor(db, from, defaultDigits, floor, excludedDayMenu);
    BenchRun(db,
        QStringLiteral("DELETE FROM expense WHERE id_expence_docum IN (SELECT id_ex FROM menutr WHERE date >= ? "
                       "AND status <> 0 AND IDM NOT IN (SELECT IDM FROM menutm WHERE ID_day_menu = ?))"),
        { Sql::dateValue(from), excludedDayMenu.value_or(0) });
    BenchIssueRepostFloor(floor);
    money = BenchRepostMoney(db, floor);
    if (money.belowZero)
        std::abort();
    menuReqMoney = BenchRepostMenuReqMoney(db, floor, money);
    BenchAddedRows lines { QStringLiteral("expense"),
        { QStringLiteral("id_storage"), QStringLiteral("quantity"), QStringLiteral("id_expence_docum"),
            QStringLiteral("id_type_eating") },
        {} };
    // The documents' totals, with their dates.
    QSqlQuery head(db.connection()), menuReq(db.connection());
    if (!head.prepare(QStringLiteral("UPDATE expence_docum SET ddate = ?, \"SUM\" = ? WHERE id = ?"))
        || !menuReq.prepare(QStringLiteral("UPDATE menutr SET id_ex = ?, date_m = ?, STOIM = ? WHERE IDM = ?")))
        std::abort();
    for (const RepostFloor::Item& item : std::as_const(floor.items)) {
        for (const RepostFloor::Line& line : floor.issued.value(item.document))
            lines.rows << QVariantList { line.lot, line.quantity, item.document, line.typeEating };
        const double sum = LotMoney::money(money.totals.value(item.document));
        const QVariant total = lines.rows.isEmpty() ? QVariant()
            : sumDigits < 2                         ? QVariant(Rounding::roundEven(sum, sumDigits))
                                                    : QVariant(sum);
        BenchInsertRowsRaw(db, { lines });
        lines.rows.clear();
        head.addBindValue(Sql::dateValue(item.day));
        head.addBindValue(total);
        head.addBindValue(item.document);
        menuReq.addBindValue(item.document);
        menuReq.addBindValue(Sql::dateValue(item.day));
        menuReq.addBindValue(LotMoney::money(menuReqMoney.byMenuReq.value(item.menuReq)));
        menuReq.addBindValue(item.menuReq);
        if (!head.exec() || !menuReq.exec())
            std::abort();
    }
}
