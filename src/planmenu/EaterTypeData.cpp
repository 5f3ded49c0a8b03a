/*
 * Deletes or duplicates the rows that hang on one type of eaters, table by table. Tables copied
 * without child rows need a single INSERT ... SELECT; those with children go through a shared
 * helper that hands each new parent key to the copied children. No function here opens a
 * transaction, so after a false result earlier statements stay applied until the caller rolls
 * back.
 */
#include "planmenu/EaterTypeData.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// The keys of the rows of `sql` (first column), in its order; false when it cannot be read.
[[nodiscard]] bool keysOf(Database& db, const QString& sql, qint64 owner, QList<qint64>& keys)
{
    return Sql::forEachRow(db, sql, { owner }, [&](const QSqlQuery& q) { keys.append(q.value(0).toLongLong()); });
}

// Copies every parent row of `source` (the keys of `parents`) to `target` with `copyParent` (target,
// key), then the parent's own child rows with `copyChildren` (new key, old key): each copy takes
// the children of its own source row.
[[nodiscard]] bool copyWithChildren(Database& db, qint64 source, qint64 target, const QString& parents,
    const QString& copyParent, const QString& copyChildren)
{
    // The keys are read to the end before the first insert, so rows added by the loop cannot turn
    // up in the list.
    QList<qint64> keys;
    if (!keysOf(db, parents, source, keys))
        return false;
    for (qint64 key : keys) {
        if (!Sql::execute(db, copyParent, { target, key }))
            return false;
        // Has to be read before the children are inserted, as their insert changes the last id. If
        // norm 12 was copied as 40, copyChildren gets 40 as the new owner and 12 as the owner to
        // read from.
        const qint64 copy = Sql::lastInsertId(db);
        if (copy <= 0 || !Sql::execute(db, copyChildren, { copy, key }))
            return false;
    }
    return true;
}

} // namespace

bool DeleteEaterTypeData(Database& db, qint64 idTypeEating)
{
    // Child rows go before their parents because the subqueries find them through the parent rows:
    // with norms emptied first, nothing would match in norms_point. The && chain stops at the
    // first failure.
    return Sql::execute(db, u"DELETE FROM output WHERE id_type_eating = ?"_s, { idTypeEating })
        && Sql::execute(db,
            u"DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?)"_s,
            { idTypeEating })
        && Sql::execute(db, u"DELETE FROM norms WHERE id_type_eating = ?"_s, { idTypeEating })
        && Sql::execute(db, u"DELETE FROM fnorms_vit WHERE idf IN (SELECT idf FROM fnorms WHERE id_type_eating = ?)"_s,
            { idTypeEating })
        && Sql::execute(db, u"DELETE FROM fnorms WHERE id_type_eating = ?"_s, { idTypeEating });
}

bool CopyEaterTypeOutputs(Database& db, qint64 source, qint64 target)
{
    // The first ? stands in the select list and the second in WHERE, hence target before source.
    return Sql::execute(db,
        u"INSERT INTO output (id_type_eating, id_card_recipe, output1, output2, output3) "
        "SELECT ?, id_card_recipe, output1, output2, output3 FROM output WHERE id_type_eating = ? ORDER BY id"_s,
        { target, source });
}

bool CopyEaterTypeNorms(Database& db, qint64 source, qint64 target)
{
    return copyWithChildren(db, source, target, u"SELECT id FROM norms WHERE id_type_eating = ? ORDER BY id"_s,
        u"INSERT INTO norms (id_type_eating, norm, id_product, gname) "
        "SELECT ?, norm, id_product, gname FROM norms WHERE id = ?"_s,
        u"INSERT INTO norms_point (id_norms, id_eating, kol) "
        "SELECT ?, id_eating, kol FROM norms_point WHERE id_norms = ? ORDER BY idnp"_s);
}

bool CopyEaterTypeVolumes(Database& db, qint64 source, qint64 target)
{
    return Sql::execute(db,
        u"INSERT INTO sobblud (id_type_eating, id_eating, objemMin, objemMax, status) "
        "SELECT ?, id_eating, objemMin, objemMax, status FROM sobblud WHERE id_type_eating = ? ORDER BY idso"_s,
        { target, source });
}

bool CopyEaterTypePhysiologicalNorms(Database& db, qint64 source, qint64 target)
{
    // Both tables name the link idf, so the child insert must bind the new key there and not
    // select the old one.
    return copyWithChildren(db, source, target, u"SELECT idf FROM fnorms WHERE id_type_eating = ? ORDER BY idf"_s,
        u"INSERT INTO fnorms (id_type_eating, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, nC, nFe) "
        "SELECT ?, nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nCa, nC, nFe FROM fnorms WHERE idf = ?"_s,
        u"INSERT INTO fnorms_vit (idf, kol, id_vitamin) "
        "SELECT ?, kol, id_vitamin FROM fnorms_vit WHERE idf = ? ORDER BY idfv"_s);
}
