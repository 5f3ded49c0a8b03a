#include "store/DocumentSum.h"

#include "common/Money.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "common/TableRegistry.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDocumentSum, "edokron.store.documentsum")

bool SaveDocumentSum(Database& db, WindowState kind, qint64 documentId, int roundingDigits)
{
    WindowState headerCode = WindowState::Receipts;
    WindowState lineCode = WindowState::StockLots;
    bool pricedByLot = false;
    switch (kind) {
    case WindowState::DayMenus:
        return true;
    case WindowState::Expenses:
        headerCode = WindowState::ExpenseDocuments;
        lineCode = WindowState::Expenses;
        pricedByLot = true;
        break;
    case WindowState::Receipts:
        headerCode = WindowState::Receipts;
        lineCode = WindowState::StockLots;
        break;
    case WindowState::WriteOffs:
        headerCode = WindowState::WriteOffs;
        lineCode = WindowState::WriteOffLines;
        pricedByLot = true;
        break;
    case WindowState::Orders:
        headerCode = WindowState::Orders;
        lineCode = WindowState::OrderLines;
        break;
    default:
        qCWarning(lcDocumentSum) << "no document total for kind" << stateNumber(kind);
        return false;
    }
    // Table names come from the program's own registry, never from input.
    const QString header = TableRegistry::TableNames(headerCode);
    const QString lines = TableRegistry::TableNames(lineCode);
    const QString from = pricedByLot ? QStringLiteral("%1 AS u JOIN storage AS s ON s.id = u.id_storage").arg(lines)
                                     : QStringLiteral("%1 AS u").arg(lines);
    const QString price = pricedByLot ? QStringLiteral("s.cost") : QStringLiteral("u.cost");
    // Money: each line's sum to the kopeck, the total the sum of those, as the lists and forms show it.
    MoneyTotal total;
    bool any = false;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT %1 * u.quantity FROM %2 WHERE u.id_%3 = ?").arg(price, from, header), { documentId },
            [&](const QSqlQuery& q) {
                any = true;
                static_cast<void>(total.add(q.value(0).toDouble()));
            }))
        return false;
    // A coarser rounding setting than the kopeck still rounds the stored total.
    const QVariant sum = any
        ? QVariant(roundingDigits < 2 ? Rounding::roundEven(total.value(), roundingDigits) : total.value())
        : QVariant();
    return Sql::execute(db, QStringLiteral("UPDATE %1 SET \"SUM\" = ? WHERE id = ?").arg(header), { sum, documentId });
}
