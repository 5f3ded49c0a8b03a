/*
 * Loads, saves and checks the parameters of the automatic order: the menu types taking part, their
 * stores, the days ahead and the numbers of eaters. Loading first tidies AVTZAK and AVTZAK_POINT
 * in a transaction of its own, then lays the stored rows over the menu types in use. Saving
 * empties both tables and writes them anew from the structure it is given. For typed counts,
 * ParseEaterCount gives the number and EaterCountRefusal the message when there is none.
 */
#include "autoorder/AutoOrderParameters.h"

#include "common/ColumnRanges.h"
#include "common/TypedNumbers.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

// Rows of types of eaters or menu types that are gone go; a type of eaters added since gets 0.
bool tidy(Database& db)
{
    // The order of the statements matters: points are found through their AVTZAK row, so they must
    // go before it does. The last statement adds missing types of eaters to the lowest IDAvt of a
    // menu type only, so that several rows do not each get one. A failure stops the chain, and the
    // caller's transaction is then not committed.
    return Sql::execute(db,
               QStringLiteral("DELETE FROM AVTZAK_POINT WHERE IDAvt IN (SELECT a.IDAvt FROM AVTZAK AS a WHERE NOT "
                              "EXISTS (SELECT 1 FROM type_eating AS t WHERE t.id_type_menu = a.id_type_menu))"))
        && Sql::execute(db,
            QStringLiteral("DELETE FROM AVTZAK WHERE NOT EXISTS "
                           "(SELECT 1 FROM type_eating AS t WHERE t.id_type_menu = AVTZAK.id_type_menu)"))
        && Sql::execute(db,
            QStringLiteral("DELETE FROM AVTZAK_POINT WHERE NOT EXISTS "
                           "(SELECT 1 FROM type_eating AS t WHERE t.id = AVTZAK_POINT.id_type_eating)"))
        && Sql::execute(db,
            QStringLiteral(
                "INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) "
                "SELECT a.IDAvt, t.id, 0 FROM AVTZAK AS a JOIN type_eating AS t "
                "ON t.id_type_menu = a.id_type_menu "
                "WHERE a.IDAvt = (SELECT min(b.IDAvt) FROM AVTZAK AS b WHERE b.id_type_menu = a.id_type_menu) "
                "AND NOT EXISTS (SELECT 1 FROM AVTZAK_POINT AS p WHERE p.id_type_eating = t.id) "
                "ORDER BY a.IDAvt, t.id"));
}

} // namespace

std::optional<AutoOrderParameters> LoadAutoOrderParameters(Database& db)
{
    {
        // The block ends the transaction before the reads begin, so a read that fails later does
        // not undo the tidying.
        TransactionGuard guard(db);
        if (!guard.active() || !tidy(db) || !guard.commit())
            return std::nullopt;
    }
    const auto withMenuName = InfSwitch(&db, QStringLiteral("tipAndtip"));
    if (!withMenuName)
        return std::nullopt;
    AutoOrderParameters out;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT DISTINCT m.id, m.tname FROM type_menu AS m JOIN type_eating AS t "
                           "ON t.id_type_menu = m.id WHERE t.status <> 0 ORDER BY m.id"),
            {}, [&](const QSqlQuery& q) {
                // Each menu type starts as not included, with store 0 and no eaters; the stored
                // rows are matched to it further down.
                out.menus.append({ q.value(0).toLongLong(), q.value(1).toString(), false, 0, {} });
            }))
        return std::nullopt;
    struct Stored {
        qint64 store = 0;
        QHash<qint64, qint64> counts;
    };
    QHash<qint64, Stored> stored;
    bool first = true;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT a.id_type_menu, a.id_storge, a.day, p.id_type_eating, p.kol FROM AVTZAK AS a "
                           "JOIN AVTZAK_POINT AS p ON p.IDAvt = a.IDAvt ORDER BY a.IDAvt, p.IDAP"),
            {}, [&](const QSqlQuery& q) {
                // One number of days serves all menu types, so the first row decides: a stored 9
                // becomes 5 and a stored 0 becomes 1. Without any row, used and days keep their
                // defaults.
                if (first) {
                    out.used = true;
                    out.days = std::clamp(q.value(2).toInt(), 1, 5);
                    first = false;
                }
                const qint64 menuType = q.value(0).toLongLong();
                // Where a menu type has several rows, the store and the count read first are kept,
                // in the order of IDAvt and IDAP.
                if (!stored.contains(menuType))
                    stored[menuType].store = q.value(1).toLongLong();
                Stored& s = stored[menuType];
                if (!s.counts.contains(q.value(3).toLongLong()))
                    s.counts.insert(q.value(3).toLongLong(), q.value(4).toLongLong());
            }))
        return std::nullopt;
    for (AutoOrderMenu& menu : out.menus) {
        const auto s = stored.constFind(menu.menuType);
        menu.included = s != stored.cend();
        if (menu.included)
            menu.store = s->store;
        if (!Sql::forEachRow(db,
                QStringLiteral("SELECT id, shname, status FROM type_eating WHERE id_type_menu = ? ORDER BY id"),
                { menu.menuType }, [&](const QSqlQuery& q) {
                    const qint64 type = q.value(0).toLongLong();
                    const bool active = Sql::toBool(q.value(2));
                    // A type of eaters no longer in use stays listed while the included menu type
                    // has a count for it. Saving rewrites the tables from this list, so leaving it
                    // out would lose the count.
                    const bool known = menu.included && s->counts.contains(type);
                    if (!active && !known)
                        return;
                    QString name = q.value(1).toString();
                    if (*withMenuName)
                        name += QStringLiteral(". ") + menu.menuName;
                    // Done after the menu name is added, so that line breaks in either part become
                    // spaces.
                    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                    menu.eaters.append({ type, name, known ? s->counts.value(type) : 0, active, known });
                }))
            return std::nullopt;
    }
    return out;
}

bool SaveAutoOrderParameters(Database& db, const AutoOrderParameters& parameters)
{
    TransactionGuard guard(db);
    if (!guard.active() || !Sql::execute(db, QStringLiteral("DELETE FROM AVTZAK_POINT"))
        || !Sql::execute(db, QStringLiteral("DELETE FROM AVTZAK")))
        return false;
    // With used off both tables stay empty after the commit, so the menu types and counts in the
    // structure are not kept.
    if (parameters.used) {
        // One row per menu type, whatever order its types of eaters were edited in.
        for (const AutoOrderMenu& menu : parameters.menus) {
            if (!menu.included)
                continue;
            if (!Sql::execute(db, QStringLiteral("INSERT INTO AVTZAK (id_storge, id_type_menu, day) VALUES (?, ?, ?)"),
                    { menu.store, menu.menuType, std::clamp(parameters.days, 1, 5) }))
                return false;
            // Read before the points are inserted, because each further insert would change the
            // last id and the points must refer to their AVTZAK row.
            const qint64 row = Sql::lastInsertId(db);
            for (const AutoOrderEaters& e : menu.eaters) {
                if (!Sql::execute(db,
                        QStringLiteral("INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) VALUES (?, ?, ?)"),
                        { row, e.eaterType, e.count }))
                    return false;
            }
        }
    }
    return guard.commit();
}

namespace {

// The range of every count of eaters, from one eater up.
TypedNumbers::Bounds eaterCount()
{
    TypedNumbers::Bounds bounds = ColumnRanges::eaterCount();
    bounds.least = 1;
    return bounds;
}

} // namespace

QString EaterCountRefusal(const QString& text)
{
    // The parser itself decides, so a message is given exactly when ParseEaterCount returns
    // nothing. An empty string means the text is accepted.
    if (ParseEaterCount(text))
        return {};
    // A whole count of none or fewer is told as such; any other text is told what is wrong with it.
    const TypedNumbers::Fault fault = TypedNumbers::typedFault(text, eaterCount());
    if (fault == TypedNumbers::Fault::BelowLeast)
        return QStringLiteral("Количество должно быть больше нуля.");
    return TypedNumbers::refusalText(text, QStringLiteral("Количество"), fault, eaterCount());
}

std::optional<int> ParseEaterCount(const QString& text)
{
    // A number of eaters is a whole count above 0: a fraction is no count of people, never cut.
    const std::optional<qint64> count = ColumnRanges::typedEaters(text);
    // Zero ends up as nullopt like any unusable text; EaterCountRefusal tells the two apart for
    // the person.
    if (!count || *count == 0)
        return std::nullopt;
    return static_cast<int>(*count);
}
