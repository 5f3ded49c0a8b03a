#include "BenchLots.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QList>
#include <QSqlQuery>
#include <cstdlib>
#include <random>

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
    auto day = [&] { return Sql::dateValue(shape.firstDay.addDays(uniform(0, shape.days - 1))); };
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
    for (int r = 0; r < lots / 10; ++r)
        receipts.append(receipt({ day(), posted(), r % shape.suppliers + 1, QString::number(r + 1) }));
    Inserter lot(db,
        QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                       "rddate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int l = 0; l < lots; ++l) {
        const int p = uniform(1, shape.products);
        const bool opening = uniform(1, 20) == 1;
        lot({ p, p % 10 == 1 ? piece : kg, uniform(1, 500) / 10.0, uniform(20, 900), uniform(1, shape.stores),
            opening ? 0 : receipts[uniform(0, static_cast<int>(receipts.size()) - 1)], opening ? -1 : 0,
            opening ? QVariant(uniform(0, 1) ? day() : QString()) : QVariant() });
    }

    Inserter expenseDocument(db, QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?, ?)"));
    Inserter expense(
        db, QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, ?)"));
    Inserter writeOff(db, QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES (?, ?)"));
    Inserter writeOffLine(
        db, QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?, ?, ?)"));
    for (int done = 0; done < lines; done += shape.linesPerDocument) {
        // One document in ten is a write-off.
        const bool isWriteOff = uniform(1, 10) == 1;
        const qint64 document = (isWriteOff ? writeOff : expenseDocument)({ day(), posted() });
        for (int i = 0; i < shape.linesPerDocument; ++i)
            (isWriteOff ? writeOffLine : expense)({ document, uniform(1, lots), uniform(1, 30) / 10.0 });
    }
    if (!tx.commit())
        std::abort();
    if (!Sql::execute(db, QStringLiteral("ANALYZE")))
        std::abort();
}
