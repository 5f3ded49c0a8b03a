#include "statements/AccumulativeData.h"

#include "common/Database.h"
#include "common/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct ProductInfo {
    QString name;
    QString unit;
    qint64 unitId = 0;
    double grams = 0;
};

// Every product with its own unit, by id.
std::optional<QHash<qint64, ProductInfo>> readProducts(Database& db)
{
    QHash<qint64, ProductInfo> products;
    const bool read = Sql::forEachRow(db,
        u"SELECT p.id, p.pname, ifnull(p.id_ed_izmer, 0), e.ename, ifnull(e.koef, 0) FROM products p "
        u"LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer"_s,
        {}, [&](const QSqlQuery& q) {
            products.insert(q.value(0).toLongLong(),
                { q.value(1).toString(), q.value(3).toString(), q.value(2).toLongLong(), q.value(4).toDouble() });
        });
    if (!read)
        return std::nullopt;
    return products;
}

// The menu-requirement numbers by the expense document that issues them.
std::optional<QHash<qint64, QString>> readMenuRequirements(Database& db)
{
    QHash<qint64, QString> numbers;
    const bool read = Sql::forEachRow(db,
        u"SELECT id_ex, ifnull(nom_m, '') FROM MENUTR WHERE ifnull(id_ex, 0) <> 0 ORDER BY IDM DESC"_s, {},
        [&](const QSqlQuery& q) { numbers.insert(q.value(0).toLongLong(), q.value(1).toString()); });
    if (!read)
        return std::nullopt;
    return numbers;
}

// One document's quantity of one product in one lot unit:
//   document, day, number, supplier, product, lot unit, grams of the lot unit, quantity, money.
QString movementQuery(bool expense, bool oneProduct)
{
    QString sql = expense
        ? u"SELECT d.id, substr(d.ddate, 1, 10) AS day, ifnull(d.\"№docum\", ''), '', s.id_product, "
          u"ifnull(s.id_ed_izmer, 0), ifnull(eu.koef, 0), sum(ifnull(e.quantity, 0)), "
          u"sum(ifnull(e.quantity, 0) * ifnull(s.cost, 0)) FROM expense e "
          u"JOIN expence_docum d ON d.id = e.id_expence_docum JOIN storage s ON s.id = e.id_storage "
          u"LEFT JOIN ed_izmer eu ON eu.id = s.id_ed_izmer "
          u"WHERE ifnull(d.status, 0) <> 0 AND s.IDSS = ? AND substr(d.ddate, 1, 10) BETWEEN ? AND ?"_s
        : u"SELECT d.id, substr(d.rdate, 1, 10) AS day, ifnull(d.\"№docum\", ''), ifnull(sp.sname, ''), "
          u"s.id_product, ifnull(s.id_ed_izmer, 0), ifnull(eu.koef, 0), sum(ifnull(s.quantity, 0)), "
          u"sum(ifnull(s.quantity, 0) * ifnull(s.cost, 0)) FROM storage s "
          u"JOIN receipt d ON d.id = s.id_receipt LEFT JOIN supplier sp ON sp.id = d.id_supplier "
          u"LEFT JOIN ed_izmer eu ON eu.id = s.id_ed_izmer "
          u"WHERE ifnull(s.status, 0) = 0 AND ifnull(d.status, 0) <> 0 AND s.IDSS = ? "
          u"AND substr(d.rdate, 1, 10) BETWEEN ? AND ?"_s;
    if (oneProduct)
        sql += u" AND s.id_product = ?"_s;
    return sql + u" GROUP BY d.id, s.id_product, s.id_ed_izmer ORDER BY day, d.id"_s;
}

} // namespace

double ProductUnitsPerLotUnit(qint64 lotUnit, double lotGrams, qint64 productUnit, double productGrams)
{
    if (lotUnit == productUnit || lotGrams <= 0 || productGrams <= 0)
        return 1;
    return lotGrams / productGrams;
}

std::optional<AccumulativeStatementData> ReadAccumulativeStatement(Database& db, const AccumulativeRequest& request)
{
    const auto products = readProducts(db);
    if (!products)
        return std::nullopt;
    std::optional<QHash<qint64, QString>> menuRequirements = QHash<qint64, QString>();
    if (request.expense)
        menuRequirements = readMenuRequirements(db);
    if (!menuRequirements)
        return std::nullopt;

    struct Cell {
        qint64 product;
        double quantity;
        double sum;
    };
    struct Document {
        AccumulativeRow row;
        std::vector<Cell> cells;
    };
    std::vector<Document> documents;
    QHash<qint64, bool> used;
    QVariantList params { request.store, Sql::dateValue(request.from), Sql::dateValue(request.to) };
    if (request.product != 0)
        params << request.product;
    const bool read
        = Sql::forEachRow(db, movementQuery(request.expense, request.product != 0), params, [&](const QSqlQuery& q) {
              const qint64 id = q.value(0).toLongLong();
              if (documents.empty() || documents.back().row.documentId != id) {
                  Document d;
                  d.row.documentId = id;
                  d.row.date = QDate::fromString(q.value(1).toString(), Qt::ISODate);
                  const QString number = q.value(2).toString();
                  if (!request.expense)
                      d.row.document = u"Приход № "_s + number;
                  else if (const auto m = menuRequirements->constFind(id); m != menuRequirements->constEnd())
                      d.row.document = u"Меню-требование № "_s + *m;
                  else
                      d.row.document = u"Расход № "_s + number;
                  d.row.supplier = q.value(3).toString();
                  documents.push_back(std::move(d));
              }
              const qint64 product = q.value(4).toLongLong();
              const ProductInfo info = products->value(product);
              const double factor
                  = ProductUnitsPerLotUnit(q.value(5).toLongLong(), q.value(6).toDouble(), info.unitId, info.grams);
              documents.back().cells.push_back({ product, q.value(7).toDouble() * factor, q.value(8).toDouble() });
              used.insert(product, true);
          });
    if (!read)
        return std::nullopt;

    AccumulativeStatementData data;
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        const ProductInfo info = products->value(it.key());
        data.products.push_back({ it.key(), info.name, info.unit, 0, 0 });
    }
    std::sort(
        data.products.begin(), data.products.end(), [](const AccumulativeProduct& a, const AccumulativeProduct& b) {
            const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
            return byName != 0 ? byName < 0 : a.id < b.id;
        });
    QHash<qint64, int> column;
    for (int i = 0; i < static_cast<int>(data.products.size()); ++i)
        column.insert(data.products[i].id, i);

    const std::size_t n = data.products.size();
    data.rows.reserve(documents.size());
    for (Document& d : documents) {
        AccumulativeRow row = std::move(d.row);
        row.quantities.assign(n, 0);
        row.sums.assign(n, 0);
        for (const Cell& cell : d.cells) {
            const int c = column.value(cell.product);
            row.quantities[c] += cell.quantity;
            row.sums[c] += cell.sum;
            row.sum += cell.sum;
            data.products[c].quantity += cell.quantity;
            data.products[c].sum += cell.sum;
        }
        data.sum += row.sum;
        data.rows.push_back(std::move(row));
    }
    return data;
}

std::vector<AccumulativeDayTotal> AccumulativeRunningTotals(const AccumulativeStatementData& data)
{
    std::vector<AccumulativeDayTotal> days;
    AccumulativeDayTotal running;
    running.quantities.assign(data.products.size(), 0);
    running.sums.assign(data.products.size(), 0);
    for (int r = 0; r < static_cast<int>(data.rows.size()); ++r) {
        const AccumulativeRow& row = data.rows[r];
        for (std::size_t c = 0; c < data.products.size(); ++c) {
            running.quantities[c] += row.quantities[c];
            running.sums[c] += row.sums[c];
        }
        running.sum += row.sum;
        const bool lastOfDay = r + 1 == static_cast<int>(data.rows.size()) || data.rows[r + 1].date != row.date;
        if (lastOfDay) {
            running.date = row.date;
            running.lastRow = r;
            days.push_back(running);
        }
    }
    return days;
}
