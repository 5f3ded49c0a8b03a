/*
 * Cleans the line breaks out of four name columns, one UPDATE per column, inside a single
 * transaction.
 */
#include "sql/NameLineBreaks.h"

#include "sql/Database.h"
#include "sql/Sql.h"

bool StripNameLineBreaks(Database& db)
{
    static const struct {
        const char* table;
        const char* field;
    } passes[] = { { "products", "pname" }, { "card_recipes", "cname" }, { "type_eating", "ename" },
        { "type_eating", "shname" } };

    TransactionGuard tx(db);
    if (!tx.active())
        return false;
    // A failed pass returns before commit(), so the earlier passes are not kept either. Each pair
    // becomes its own blank: two pairs in a row leave two blanks.
    for (const auto& pass : passes) {
        const QString table = QString::fromLatin1(pass.table);
        const QString field = QString::fromLatin1(pass.field);
        if (!Sql::execute(db,
                QStringLiteral("UPDATE %1 SET %2 = replace(%2, char(13) || char(10), ' ') "
                               "WHERE instr(%2, char(13) || char(10)) > 0")
                    .arg(table, field)))
            return false;
    }
    return tx.commit();
}
