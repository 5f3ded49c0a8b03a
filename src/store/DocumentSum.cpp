#include "store/DocumentSum.h"

#include "app/TableRegistry.h"
#include "common/Sql.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDocumentSum, "edokron.store.documentsum")

bool SaveDocumentSum(Database& db, int kind, qint64 documentId, int roundingDigits)
{
    int headerCode = 0;
    int lineCode = 0;
    bool pricedByLot = false;
    switch (kind) {
    case 11:
        return true;
    case 22:
        headerCode = 26;
        lineCode = 22;
        pricedByLot = true;
        break;
    case 24:
        headerCode = 24;
        lineCode = 19;
        break;
    case 25:
        headerCode = 25;
        lineCode = 21;
        pricedByLot = true;
        break;
    case 28:
        headerCode = 28;
        lineCode = 20;
        break;
    default:
        qCWarning(lcDocumentSum) << "no document total for kind" << kind;
        return false;
    }
    // Table names come from the program's own registry, never from input.
    const QString header = TableRegistry::TableNames(headerCode);
    const QString lines = TableRegistry::TableNames(lineCode);
    const QString from = pricedByLot ? QStringLiteral("%1 AS u JOIN storage AS s ON s.id = u.id_storage").arg(lines)
                                     : QStringLiteral("%1 AS u").arg(lines);
    const QString price = pricedByLot ? QStringLiteral("s.cost") : QStringLiteral("u.cost");
    return Sql::execute(db,
        QStringLiteral("UPDATE %1 SET \"SUM\" = (SELECT round_even(sum(%2 * u.quantity), ?) FROM %3 "
                       "WHERE u.id_%1 = ?) WHERE id = ?")
            .arg(header, price, from),
        { roundingDigits, documentId, documentId });
}
