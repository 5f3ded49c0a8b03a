#include "BenchLots.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QList>
#include <QSqlQuery>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// One prepared insert, run many times.
class Inserter {
public:
    Inserter(Database& db, const QString& sql)
        : m_query(db.connection())
    {
        if (!m_query.prepare(sql))
            std::abort();
    }
    qint64 operator()(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            std::abort();
        return m_query.lastInsertId().toLongLong();
    }

private:
    QSqlQuery m_query;
};

} // namespace

void GenerateBenchLots(Database& db, const BenchLotShape& shape)
{
    std::mt19937 random(20261213);
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    auto dayOffset = [&] { return uniform(0, shape.days - 1); };
    auto day = [&] { return Sql::dateValue(shape.firstDay.addDays(dayOffset())); };
    auto posted = [&] { return uniform(1, 10) == 1 ? 0 : -1; };
    const int lots = shape.lots;
    const int lines = lots * 10;

    TransactionGuard tx(db);
    Inserter store(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES (?)"));
    for (int s = 0; s < shape.stores; ++s)
        store({ QStringLiteral("Склад %1").arg(s) });
    Inserter supplier(db, QStringLiteral("INSERT INTO supplier (sname) VALUES (?)"));
    for (int s = 0; s < shape.suppliers; ++s)
        supplier({ QStringLiteral("Поставщик %1").arg(s) });
    Inserter unit(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES (?, ?)"));
    const qint64 kg = unit({ QStringLiteral("кг"), 1000 });
    const qint64 piece = unit({ QStringLiteral("шт"), 50 });
    Inserter product(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer) VALUES (?, ?)"));
    for (int p = 0; p < shape.products; ++p)
        product({ QStringLiteral("Продукт %1").arg(p), p % 10 == 0 ? piece : kg });

    // Suppliers and numbers come in turn, so that the random draws stay those of the store without them.
    Inserter receipt(
        db, QStringLiteral("INSERT INTO receipt (rdate, status, id_supplier, \"№docum\") VALUES (?, ?, ?, ?)"));
    QList<qint64> receipts;
    // Each receipt's day and whether it is posted, for the lots that run out below.
    std::vector<std::pair<int, bool>> receiptDays;
    for (int r = 0; r < lots / 10; ++r) {
        const int offset = dayOffset();
        const int status = posted();
        receipts.append(receipt({ Sql::dateValue(shape.firstDay.addDays(offset)), status, r % shape.suppliers + 1,
            QString::number(r + 1) }));
        receiptDays.emplace_back(offset, status != 0);
    }
    Inserter lot(db,
        QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                       "rddate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Each lot (ids 1 to `lots`, as the lines name them): its quantity, whether it counts at some day.
    std::vector<double> lotQuantity(static_cast<std::size_t>(lots) + 1, 0);
    std::vector<char> lotCounts(static_cast<std::size_t>(lots) + 1, 0);
    for (int l = 0; l < lots; ++l) {
        const int p = uniform(1, shape.products);
        const bool opening = uniform(1, 20) == 1;
        const double quantity = uniform(1, 500) / 10.0;
        const double cost = uniform(20, 900);
        const int lotStore = uniform(1, shape.stores);
        const int from = opening ? 0 : uniform(0, static_cast<int>(receipts.size()) - 1);
        const qint64 id = lot({ p, p % 10 == 1 ? piece : kg, quantity, cost, lotStore, opening ? 0 : receipts[from],
            opening ? -1 : 0, opening ? QVariant(uniform(0, 1) ? day() : QString()) : QVariant() });
        if (id >= 1 && id <= lots) {
            lotQuantity[static_cast<std::size_t>(id)] = quantity;
            lotCounts[static_cast<std::size_t>(id)] = opening || receiptDays[static_cast<std::size_t>(from)].second;
        }
    }

    Inserter expenseDocument(db, QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?, ?)"));
    Inserter expense(
        db, QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, ?)"));
    Inserter writeOff(db, QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?, ?)"));
    Inserter writeOffLine(
        db, QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?, ?, ?)"));
    // The posted lines, for the lots that run out below.
    struct Drawn {
        int lot;
        int day;
        bool writeOff;
        double quantity;
    };
    std::vector<Drawn> drawn;
    for (int done = 0; done < lines; done += shape.linesPerDocument) {
        // One document in ten is a write-off.
        const bool isWriteOff = uniform(1, 10) == 1;
        const int offset = dayOffset();
        const int status = posted();
        const qint64 document
            = (isWriteOff ? writeOff : expenseDocument)({ Sql::dateValue(shape.firstDay.addDays(offset)), status });
        for (int i = 0; i < shape.linesPerDocument; ++i) {
            const int lotId = uniform(1, lots);
            const double quantity = uniform(1, 30) / 10.0;
            (isWriteOff ? writeOffLine : expense)({ document, lotId, quantity });
            if (status != 0)
                drawn.push_back({ lotId, offset, isWriteOff, quantity });
        }
    }

    // Lots that run out within the last month of the data: one lot in eight of those that count and
    // still hold stock gets a posted issue of all it holds on a day of that month, so that the line that
    // empties a lot takes the rest of its money. Its own draws, so that the store before it stays the same.
    const int lastDay = shape.days - 1;
    const QDate lastDate = shape.firstDay.addDays(lastDay);
    const int monthStart = std::max(0, lastDay - lastDate.day() + 1);
    std::mt19937 endings(20261231);
    std::vector<int> endingDay(static_cast<std::size_t>(lots) + 1, -1);
    for (int l = 1; l <= lots; ++l)
        if (lotCounts[static_cast<std::size_t>(l)] && std::uniform_int_distribution<int>(1, 8)(endings) == 1)
            endingDay[static_cast<std::size_t>(l)] = std::uniform_int_distribution<int>(monthStart, lastDay)(endings);
    // What each of them has given before its issue: the issues up to its day (they come before it, the
    // lines of a day in the order written), the write-offs before it (those of its day come after issues).
    std::vector<double> issued(static_cast<std::size_t>(lots) + 1, 0), writtenOff(issued.size(), 0);
    for (const Drawn& d : drawn) {
        const int at = endingDay[static_cast<std::size_t>(d.lot)];
        if (at < 0 || d.day > at || (d.writeOff && d.day == at))
            continue;
        (d.writeOff ? writtenOff : issued)[static_cast<std::size_t>(d.lot)] += d.quantity;
    }
    std::map<int, std::pair<qint64, int>> endingDocuments; // by day: the document and its lines
    for (int l = 1; l <= lots; ++l) {
        const auto i = static_cast<std::size_t>(l);
        if (endingDay[i] < 0)
            continue;
        const double left = lotQuantity[i] - std::max(issued[i], 0.0) - std::max(writtenOff[i], 0.0);
        if (left < 0.001)
            continue;
        auto& [document, count] = endingDocuments[endingDay[i]];
        if (document == 0 || count == shape.linesPerDocument) {
            document = expenseDocument({ Sql::dateValue(shape.firstDay.addDays(endingDay[i])), -1 });
            count = 0;
        }
        ++count;
        expense({ document, l, left });
    }
    if (!tx.commit())
        std::abort();
    if (!Sql::execute(db, QStringLiteral("ANALYZE")))
        std::abort();
}
