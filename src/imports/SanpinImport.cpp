/*
 * Loads the replacements of products, the distribution over meals and the marks of the vitamins in
 * use from a norms file. ImpReplace and ImpRaspsCall pass each element of their list to a helper
 * with two modes: a fill inserts the entry, an update looks for its stored row, writes only what
 * differs and records the work through writeSanpin. ImpSanpin runs the whole sequence as a fill,
 * with the types of eaters in between. Products and vitamins are found by name and must already be
 * stored, whereas an unknown meal is added.
 */
#include "imports/SanpinImport.h"

#include "imports/ImportContext.h"
#include "imports/ImportFile.h"
#include "imports/ImportValues.h"
#include "imports/ImportXml.h"
#include "imports/NormsImport.h"
#include "runstate/ActionLog.h"

#include <QSqlQuery>

using namespace ImportXml;
using ImportValues::Kind;

namespace {

const QString crlf = QStringLiteral("\r\n");

// The first list element of that name directly under an "entities" element.
pugi::xml_node listOf(const pugi::xml_document& doc, const char* list)
{
    // The test on the parent passes over elements of the same name nested deeper in the document.
    // If nothing matches, find_node gives a null node, and the callers then leave their table
    // untouched.
    return doc.find_node([list](pugi::xml_node n) { return named(n, list) && named(n.parent(), "entities"); });
}

// Compares in single precision, so a value that went through a single-precision column is not
// taken for a change: 0.1 read back as 0.100000001 differs as a double but is equal as a float. A
// NULL column counts as 0.
bool differs(const QVariant& stored, double fromFile)
{
    return static_cast<float>(stored.toDouble()) != static_cast<float>(fromFile);
}

QString productName(ImportContext& ctx, qint64 id)
{
    // The store lends its query by reference, so the name is copied out before finish() ends the
    // read. An id without a row gives an empty name.
    QSqlQuery& q = ctx.store.query(QStringLiteral("SELECT pname FROM products WHERE id = ?"), { id });
    const QString name = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return name;
}

// Handles one pair of product and substitute. An unknown product or a refused weight drops the
// whole entry before anything is written.
void replacement(ImportContext& ctx, pugi::xml_node entry, bool update)
{
    if (ctx.refuseUnreadable(entry))
        return;
    qint64 product = 0;
    qint64 substitute = 0;
    double weight = 0;
    double replacementWeight = 0;
    // Holds only the weights the file really gives, for the fill. The update uses the two doubles
    // instead, where a weight not given is 0.
    ImportRow weights;
    for (pugi::xml_node k = entry.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        if (named(k, "pname") || named(k, "pname_replace")) {
            const QString name = text(k).trimmed();
            const qint64 id = ctx.store.idByName(QStringLiteral("products"), QStringLiteral("pname"), name);
            if (id == 0) {
                ctx.skip(entry, QStringLiteral("не найден продукт «%1»").arg(name));
                return;
            }
            (named(k, "pname") ? product : substitute) = id;
        } else if (named(k, "pr_weight") || named(k, "repl_weight")) {
            const QString t = text(k);
            const QString column = named(k, "pr_weight") ? QStringLiteral("pr_weight") : QStringLiteral("repl_weight");
            const std::optional<double> d = ImportValues::decimal(t);
            // A replacement weighs something: 0 or less would turn the replaced quantity into nothing.
            if (d && *d <= 0) {
                ctx.skip(entry, QStringLiteral("вес «%1» не больше нуля").arg(t));
                return;
            }
            // Blank text is not put to the column check; it simply gives no weight.
            if (!t.trimmed().isEmpty()) {
                const ImportValues::Reading read = ctx.read(QStringLiteral("replace"), column, t, Kind::Decimal);
                if (read.refused()) {
                    ctx.skip(entry, QStringLiteral("вес «%1» поля %2 не подходит: %3").arg(t, column, read.fault));
                    return;
                }
            }
            (named(k, "pr_weight") ? weight : replacementWeight) = d.value_or(0);
            if (d)
                weights.append(
                    { named(k, "pr_weight") ? QStringLiteral("pr_weight") : QStringLiteral("repl_weight"), *d });
        } else {
            // Skips only the child `k`, not the entry: an unknown field is reported and the rest
            // of the replacement is still imported.
            ctx.skip(k, QStringLiteral("поле %1 замены не импортируется").arg(name(k)));
        }
    }
    // Both ids start at 0 and are set only by their elements, so 0 here means that the element was
    // absent.
    if (product == 0 || substitute == 0) {
        ctx.skip(entry, QStringLiteral("не указан продукт или продукт-заменитель"));
        return;
    }
    // A fill inserts the pair without looking for one already stored.
    if (!update) {
        ImportRow row { { QStringLiteral("id_product"), product },
            { QStringLiteral("id_product_replace"), substitute } };
        row.append(weights);
        ctx.store.insert(QStringLiteral("replace"), row);
        return;
    }
    // If the pair is stored more than once, only the row with the lowest id is compared and
    // updated.
    QSqlQuery& q
        = ctx.store.query(QStringLiteral("SELECT id, pr_weight, repl_weight FROM replace "
                                         "WHERE id_product = ? AND id_product_replace = ? ORDER BY id LIMIT 1"),
            { product, substitute });
    const bool found = q.next();
    const qint64 id = found ? q.value(0).toLongLong() : 0;
    // One differing weight is enough, and both are then written. With 100 and 85 stored and 100
    // and 90 in the file, the second differs and the row is updated.
    const bool changed = found && (differs(q.value(1), weight) || differs(q.value(2), replacementWeight));
    // The id and the comparison are taken before this, because the row's values cannot be read
    // once the query is finished.
    q.finish();
    if (found && !changed)
        return;
    // The heading waits until a change is certain, so an entry equal to its stored row leaves no
    // trace in the log.
    ctx.log.writeSanpin(crlf + QStringLiteral("Строка со значениями:"));
    ctx.log.writeSanpin(QStringLiteral("Продукт: ") + productName(ctx, product));
    ctx.log.writeSanpin(QStringLiteral("Продукт-заменитель: ") + productName(ctx, substitute));
    if (!found) {
        ctx.store.insert(QStringLiteral("replace"),
            { { QStringLiteral("pr_weight"), weight }, { QStringLiteral("repl_weight"), replacementWeight },
                { QStringLiteral("id_product"), product }, { QStringLiteral("id_product_replace"), substitute } });
        ctx.log.writeSanpin(QStringLiteral("Добавлена новая строка"));
    } else {
        ctx.store.exec(QStringLiteral("UPDATE replace SET pr_weight = ?, repl_weight = ? WHERE id = ?"),
            { weight, replacementWeight, id });
        ctx.log.writeSanpin(QStringLiteral("Строка отредактирована"));
    }
}

// The meal of a distribution entry, found without regard to case or added with its time.
qint64 meal(ImportContext& ctx, pugi::xml_node eating, bool update)
{
    // Name and time are taken by position, as first and second child, whatever their elements are
    // called.
    const QString name = text(nthChild(eating, 0));
    if (name.trimmed().isEmpty()) {
        ctx.skip(eating, QStringLiteral("не указан прием пищи"));
        // 0 tells distribution to drop the entry; the reason has already been reported here.
        return 0;
    }
    qint64 id = ctx.store.idByName(QStringLiteral("eating"), QStringLiteral("ename"), name);
    if (id != 0) {
        if (update)
            ctx.log.writeSanpin(QStringLiteral("Прием пищи: ") + name);
        return id;
    }
    if (!ctx.readOrSkip(
                eating, QStringLiteral("ename"), QStringLiteral("eating"), QStringLiteral("ename"), name, Kind::Text)
             .isValid())
        return 0;
    ImportRow row { { QStringLiteral("ename"), name } };
    const QString timeText = text(nthChild(eating, 1));
    const QVariant time = ImportValues::timeOfDay(timeText);
    // An invalid time is reported, but the meal is still added without it. A valid but null value
    // means there is no time to store and gives no message.
    if (!time.isValid())
        ctx.skip(eating, QStringLiteral("время «%1» приема пищи не импортировано").arg(timeText));
    else if (!time.isNull())
        row.append({ QStringLiteral("time"), time });
    id = ctx.store.insert(QStringLiteral("eating"), row);
    // Registered so that a later entry naming this meal can find it instead of adding it again.
    ctx.store.remember(QStringLiteral("eating"), QStringLiteral("ename"), name, id);
    if (update)
        ctx.log.writeSanpin(QStringLiteral("Новый прием пищи: ") + name);
    return id;
}

// Handles one meal's share entry. A refused status or share drops the entry, but a meal added by
// meal() before that stays.
void distribution(ImportContext& ctx, pugi::xml_node entry, bool update)
{
    // Written before the fields are read, because meal() adds its own log line under this heading.
    // Unlike in replacement, an unchanged entry therefore also shows up in the log.
    if (update)
        ctx.log.writeSanpin(crlf + QStringLiteral("Строка со значениями:"));
    qint64 mealId = 0;
    bool hasMeal = false;
    int status = 0;
    // proz1 and proz2 in that order. A share the file leaves out stays 0 and is compared and
    // written as 0 in an update, while a fill omits its column.
    qint64 shares[2] = { 0, 0 };
    ImportRow row;
    for (pugi::xml_node k = entry.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        if (named(k, "eating")) {
            hasMeal = true;
            mealId = meal(ctx, k, update);
            if (mealId == 0)
                return;
        } else if (named(k, "status")) {
            const QVariant on = ctx.readOrSkip(k, QStringLiteral("status"), QStringLiteral("RASPS_CALL"),
                QStringLiteral("status"), text(k), Kind::Boolean);
            if (!on.isValid())
                return;
            status = on.toInt();
            row.append({ QStringLiteral("status"), status });
        } else if (named(k, "shname")) {
            // A known field that is not stored; without this branch it would be reported as one
            // that is not imported.
            continue;
        } else if (named(k, "proz1") || named(k, "proz2")) {
            const QString t = text(k);
            const bool first = named(k, "proz1");
            const QVariant v = t.trimmed().isEmpty()
                ? QVariant(0)
                : ctx.readOrSkip(entry, QString::fromLatin1(k.name()), QStringLiteral("RASPS_CALL"),
                    first ? QStringLiteral("proz1") : QStringLiteral("proz2"), t, Kind::Whole);
            if (!v.isValid())
                return;
            shares[first ? 0 : 1] = v.toLongLong();
            row.append({ first ? QStringLiteral("proz1") : QStringLiteral("proz2"), v });
        } else {
            ctx.skip(k, QStringLiteral("поле %1 распределения не импортируется").arg(name(k)));
        }
    }
    // Needed besides the test on mealId, as it covers an entry with no eating element at all, for
    // which meal() never ran and nothing was reported.
    if (!hasMeal) {
        ctx.skip(entry, QStringLiteral("не указан прием пищи"));
        return;
    }
    if (!update) {
        row.prepend({ QStringLiteral("id_eating"), mealId });
        ctx.store.insert(QStringLiteral("RASPS_CALL"), row);
        return;
    }
    // A meal is expected to have one row; if it has several, the one with the lowest IDRC is
    // compared and updated.
    QSqlQuery& q = ctx.store.query(
        QStringLiteral("SELECT IDRC, status, proz1, proz2 FROM RASPS_CALL WHERE id_eating = ? ORDER BY IDRC LIMIT 1"),
        { mealId });
    const bool found = q.next();
    const qint64 id = found ? q.value(0).toLongLong() : 0;
    // The status is compared as on or off, not as a number: a stored -1 and a 1 from the file are
    // both on and make no change. The shares are compared as whole numbers.
    const bool changed = found
        && ((q.value(1).toLongLong() != 0) != (status != 0) || q.value(2).toLongLong() != shares[0]
            || q.value(3).toLongLong() != shares[1]);
    q.finish();
    if (!found) {
        ctx.store.insert(QStringLiteral("RASPS_CALL"),
            { { QStringLiteral("id_eating"), mealId }, { QStringLiteral("status"), status },
                { QStringLiteral("proz1"), shares[0] }, { QStringLiteral("proz2"), shares[1] } });
        ctx.log.writeSanpin(QStringLiteral("Добавлено новое значение"));
    } else if (changed) {
        ctx.store.exec(QStringLiteral("UPDATE RASPS_CALL SET status = ?, proz1 = ?, proz2 = ? WHERE IDRC = ?"),
            { status, shares[0], shares[1], id });
        ctx.log.writeSanpin(QStringLiteral("Значение отредактировано"));
    }
}

} // namespace

void ImpReplace(ImportContext& ctx, const pugi::xml_document& doc, bool update)
{
    const pugi::xml_node list = listOf(doc, "replaces");
    if (!list)
        return;
    // Comes after the test for the list, so a file without replacements leaves no empty section in
    // the log.
    if (update)
        ctx.log.writeSanpin(crlf + crlf + QStringLiteral("Редактирование справочника Замены:"));
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling())
        if (entry.type() == pugi::node_element)
            replacement(ctx, entry, update);
}

void ImpRaspsCall(ImportContext& ctx, const pugi::xml_document& doc, bool update)
{
    const pugi::xml_node list = listOf(doc, "rasps_calls");
    if (!list)
        return;
    // A fill replaces the whole table, and distribution then inserts without matching. The list is
    // known to exist by now, so a file without one does not empty the table.
    if (update)
        ctx.log.writeSanpin(
            crlf + crlf + QStringLiteral("Редактирование справочника Распределение пищевых веществ и энергии:"));
    else
        ctx.store.exec(QStringLiteral("DELETE FROM RASPS_CALL"));
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling())
        if (entry.type() == pugi::node_element)
            distribution(ctx, entry, update);
}

void ImpUsedVitamins(ImportContext& ctx, const pugi::xml_document& doc)
{
    const pugi::xml_node list = listOf(doc, "vitamins");
    // Without a list the marks stay: clearing them would leave no vitamin in the calculations.
    if (!list)
        return;
    // The marks are gathered before anything is written, because the clearing statement below must
    // already know which vitamins to leave alone.
    QList<std::pair<qint64, bool>> marks;
    QList<qint64> kept;
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element)
            continue;
        const QString vname = text(nthChild(entry, 0));
        const qint64 id = ctx.store.idByName(QStringLiteral("vitamin"), QStringLiteral("vname"), vname);
        if (id == 0) {
            ctx.skip(entry, QStringLiteral("не найден витамин «%1»").arg(vname));
            continue;
        }
        const pugi::xml_node mark = nthChild(entry, 1);
        const std::optional<bool> used = ImportValues::switchValue(text(mark));
        if (!used) {
            // Refused and told; the vitamin keeps the mark it has rather than drop out of the calculations.
            ctx.skip(entry,
                QStringLiteral("значение «%1» поля %2 %3")
                    .arg(text(mark).trimmed(), name(mark), ImportValues::switchFault()));
            kept << id;
            continue;
        }
        marks.append({ id, *used });
    }
    // Builds one placeholder for each kept id: two ids give "AND id NOT IN (?,?)". With none the
    // condition is left out, as an empty list in brackets is not valid standard SQL.
    QStringList keep;
    QVariantList params;
    for (const qint64 id : std::as_const(kept)) {
        keep << QStringLiteral("?");
        params << id;
    }
    // Has to run before the marks are set, or it would wipe them. A vitamin the file does not name
    // ends up unmarked.
    ctx.store.exec(QStringLiteral("UPDATE vitamin SET ispCard = 0 WHERE ispCard <> 0")
            + (keep.isEmpty() ? QString() : QStringLiteral(" AND id NOT IN (%1)").arg(keep.join(u','))),
        params);
    // On is stored as -1 and off as 0, which is why the clearing above tests for any value other
    // than 0.
    for (const auto& [id, used] : std::as_const(marks))
        ctx.store.exec(QStringLiteral("UPDATE vitamin SET ispCard = ? WHERE id = ?"), { used ? -1 : 0, id });
}

bool ImpSanpin(ImportContext& ctx, const QString& path, bool existingDatabase)
{
    // Both update flags are false and the mapping mode is 0, so each step fills instead of
    // merging. Progress moves on once, after all four steps, and the caller gets the result of
    // ImportDataFile.
    return ImportDataFile(ctx, path, QStringLiteral("Не заполнены справочники технологических карт."),
        [&](const pugi::xml_document& doc) {
            ImpReplace(ctx, doc, false);
            UpdTypeEating(ctx, doc, existingDatabase, 0);
            ImpRaspsCall(ctx, doc, false);
            ImpUsedVitamins(ctx, doc);
            ctx.advance();
        });
}
