/*
 * Brings norms from a parsed data file into the tables of a type of eaters. UpdTypeEating walks
 * the types in the file and either adds each as a new row or, with a mapping, sends its norms to
 * existing rows. Both ways end in ImpNorms, which runs one NormsWriter over the type's element for
 * the physiological norms, dish volumes and daily norms in turn. A record that doesn't fit is
 * skipped with a reason and the walk goes on, whereas a statement the database refuses throws
 * ImportAborted through all of this code.
 */
#include "imports/NormsImport.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "imports/ImportContext.h"
#include "imports/ImportValues.h"
#include "imports/ImportXml.h"
#include "runstate/ActionLog.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

using namespace ImportXml;
using ImportValues::Kind;

namespace {

const QString crlf = QStringLiteral("\r\n");

// Stored norms are single precision: a value counts as changed only when it differs at that precision.
bool differs(const QVariant& stored, double fromFile)
{
    // Comparing as double would report false changes: 0.1 kept in single precision comes back as
    // about 0.100000001, which is not the double 0.1, yet both are the same float. A stored null
    // converts to 0, so null against 0 is no change.
    return static_cast<float>(stored.toDouble()) != static_cast<float>(fromFile);
}

// A number of a norms record: absent, read, or refused (then the record is skipped, `fault` saying why).
struct Number {
    // Tells that the element exists, not that it holds text: an empty element is present and valid
    // with the value 0. Callers that must tell an empty field from a zero have to look at the text
    // themselves.
    bool present = false;
    bool valid = true;
    double value = 0;
    QString fault;
};

// The number `field` of the record, for `column` of `table` and held to its range.
Number numberOf(ImportContext& ctx, pugi::xml_node record, const char* field, const QString& table,
    const QString& column, int digits = -1)
{
    Number n;
    // The field is looked for at any depth below the record and the first match is taken, so a
    // nested element of the same name would serve as well.
    const pugi::xml_node e = descendant(record, field);
    if (!e)
        return n;
    n.present = true;
    const QString t = text(e).trimmed();
    if (t.isEmpty())
        return n;
    // The table and column are passed so that the number can be held to the range of the column it
    // will be written to.
    const ImportValues::Reading read = ctx.read(table, column, t, Kind::Decimal);
    if (read.refused()) {
        n.valid = false;
        n.fault
            = QStringLiteral("значение «%1» поля %2 не подходит: %3").arg(t, QString::fromLatin1(field), read.fault);
        return n;
    }
    // Rounding comes after the range check and is left out when `digits` is negative, the default.
    n.value = digits >= 0 ? Rounding::roundEven(read.value.toDouble(), digits) : read.value.toDouble();
    return n;
}

// Writes the norms of one type of eaters. The XML node is a handle into the document and the
// context and store are references, so all three must outlive the writer. The group fields at the
// end carry state from one daily record to the next, which is why a writer serves a single type
// and is not reused.
class NormsWriter {
public:
    NormsWriter(ImportContext& ctx, pugi::xml_node type, qint64 typeId, int mode)
        : m_ctx(ctx)
        , m_store(ctx.store)
        , m_type(type)
        , m_typeId(typeId)
        , m_mode(mode)
    {
        // The short name is needed just for the log lines. When the type has no row the name stays
        // empty and the import still runs.
        QSqlQuery& q = m_store.query(QStringLiteral("SELECT shname FROM type_eating WHERE id = ?"), { typeId });
        if (q.next())
            m_typeName = q.value(0).toString().toUpper();
        q.finish();
    }

    void run()
    {
        physiological();
        volumes();
        daily();
    }

private:
    // True for Replace as well as for merging: physiological norms and volumes are then corrected
    // row by row, and daily() alone treats Replace as delete and refill.
    bool updating() const { return m_mode != NormsMode::Fill; }
    Number normOf(pugi::xml_node record)
    {
        return numberOf(m_ctx, record, "norm", QStringLiteral("norms"), QStringLiteral("norm"));
    }
    void log(const QString& line) const { m_ctx.log.writeSanpin(line); }

    void physiological()
    {
        const pugi::xml_node block = descendant(m_type, "fnorms");
        if (!block)
            return;
        if (updating())
            log(crlf + crlf
                + QStringLiteral("Редактирование справочника Физиологические нормы для типа довольствующихся ")
                + m_typeName + u':');
        for (pugi::xml_node record = block.first_child(); record; record = record.next_sibling()) {
            if (record.type() != pugi::node_element)
                continue;
            // The type's key goes first and is always there, so the column list of the insert or
            // update built from these values can't be empty, even for a record without any of the
            // four numbers.
            ImportRow values { { QStringLiteral("id_type_eating"), m_typeId } };
            QString fault;
            // Numbers are rounded to 2 digits. An absent element leaves its column out of the
            // statement, while an empty one is present and writes 0. The loop goes on after a
            // fault but keeps the first one for the message.
            for (const char* field : { "nfat", "nprotein", "ncarbohyd", "ncalories" }) {
                const Number n
                    = numberOf(m_ctx, record, field, QStringLiteral("FNORMS"), QString::fromLatin1(field), 2);
                if (!n.valid && fault.isEmpty())
                    fault = n.fault;
                if (n.present)
                    values.append({ QString::fromLatin1(field), n.value });
            }
            // One bad number drops the whole record together with its vitamins, since those need
            // the key of the row that is not written.
            if (!fault.isEmpty()) {
                m_ctx.skip(record, QStringLiteral("норма не подходит: ") + fault);
                continue;
            }
            qint64 idf = 0;
            if (!updating()) {
                idf = m_store.insert(QStringLiteral("FNORMS"), values);
            } else {
                // The row with the lowest key stands for the type when it has several; the order
                // makes the choice the same on every run.
                idf = m_store.firstId(
                    QStringLiteral("SELECT IDF FROM FNORMS WHERE id_type_eating = ? ORDER BY IDF LIMIT 1"),
                    { m_typeId });
                if (idf == 0) {
                    log(crlf + QStringLiteral("Новая запись"));
                    idf = m_store.insert(QStringLiteral("FNORMS"), values);
                } else {
                    log(crlf + QStringLiteral("Редактирование"));
                    // The SET list and the parameters are built in step, with the row's key last
                    // for the WHERE. A record with nfat and ncalories gives "id_type_eating = ?,
                    // nfat = ?, ncalories = ?" and four parameters; columns the file doesn't
                    // mention keep their stored values.
                    QStringList sets;
                    QVariantList params;
                    for (const auto& [column, value] : values) {
                        sets << column + QStringLiteral(" = ?");
                        params << value;
                    }
                    params << idf;
                    m_store.exec(
                        QStringLiteral("UPDATE FNORMS SET %1 WHERE IDF = ?").arg(sets.join(QStringLiteral(", "))),
                        params);
                }
            }
            // By now `idf` is the key of the inserted or updated row, which the vitamin rows refer
            // to.
            vitamins(record, idf);
        }
    }

    void vitamins(pugi::xml_node record, qint64 idf)
    {
        // A record without this block gives a null node, which has no children, so the loop simply
        // doesn't run.
        const pugi::xml_node block = descendant(record, "fnorms_vits");
        for (pugi::xml_node v = block.first_child(); v; v = v.next_sibling()) {
            if (v.type() != pugi::node_element)
                continue;
            const Number kol = numberOf(m_ctx, v, "kol", QStringLiteral("FNORMS_VIT"), QStringLiteral("kol"), 4);
            const pugi::xml_node shnameElement = descendant(v, "shname");
            const QString shname = text(shnameElement).trimmed();
            if (!kol.valid) {
                m_ctx.skip(v, QStringLiteral("норма витамина не подходит: ") + kol.fault);
                continue;
            }
            // A correction needs both the amount and the name. When filling, a missing amount is
            // allowed and leaves `kol` unset in the new row. The test is on the element, so an
            // empty `kol` passes and counts as 0.
            if (updating() && (!kol.present || !shnameElement)) {
                m_ctx.skip(v, QStringLiteral("нет нормы или краткого наименования витамина"));
                continue;
            }
            // The name is matched without regard to letter case, and an unknown vitamin is skipped
            // rather than added to the reference table.
            const qint64 vitamin = m_store.idByName(QStringLiteral("vitamin"), QStringLiteral("shname"), shname);
            if (vitamin == 0) {
                m_ctx.skip(v, QStringLiteral("не найден витамин «%1»").arg(shname));
                continue;
            }
            const QString vitaminName = shname.toUpper();
            if (!updating()) {
                ImportRow row { { QStringLiteral("id_vitamin"), vitamin }, { QStringLiteral("idf"), idf } };
                if (kol.present)
                    row.append({ QStringLiteral("kol"), kol.value });
                m_store.insert(QStringLiteral("FNORMS_VIT"), row);
                continue;
            }
            // The result belongs to a statement the store shares by its text, so the values are
            // copied out and the query finished before anything is written.
            QSqlQuery& q = m_store.query(
                QStringLiteral(
                    "SELECT idfv, kol FROM FNORMS_VIT WHERE idf = ? AND id_vitamin = ? ORDER BY idfv LIMIT 1"),
                { idf, vitamin });
            const bool found = q.next();
            const qint64 row = found ? q.value(0).toLongLong() : 0;
            const QVariant stored = found ? q.value(1) : QVariant();
            q.finish();
            if (!found) {
                log(QStringLiteral("Новая физиологическая норма для типа: ") + m_typeName + QStringLiteral(" витамин ")
                    + vitaminName);
                m_store.insert(QStringLiteral("FNORMS_VIT"),
                    { { QStringLiteral("kol"), kol.value }, { QStringLiteral("id_vitamin"), vitamin },
                        { QStringLiteral("idf"), idf } });
            } else if (differs(stored, kol.value)) {
                // An amount equal at stored precision reaches neither branch, so a repeated import
                // of the same file neither logs nor rewrites it.
                log(QStringLiteral("Изменена физиологическая норма для типа: ") + m_typeName
                    + QStringLiteral(" витамин ") + vitaminName);
                m_store.exec(QStringLiteral("UPDATE FNORMS_VIT SET kol = ? WHERE idfv = ?"), { kol.value, row });
            }
        }
    }

    void volumes()
    {
        const pugi::xml_node block = descendant(m_type, "sobbluds");
        if (!block)
            return;
        if (updating())
            log(crlf + crlf
                + QStringLiteral("Редактирование справочника суммарные объемы блюд для типа довольствующихся ")
                + m_typeName + u':');
        for (pugi::xml_node record = block.first_child(); record; record = record.next_sibling()) {
            if (record.type() != pugi::node_element)
                continue;
            // The elements and their texts are kept beside the numbers because Number gives 0 for
            // both an empty and an absent field, and the rules below need to tell a missing value
            // from a real 0.
            const pugi::xml_node minElement = descendant(record, "objemmin");
            const pugi::xml_node maxElement = descendant(record, "objemmax");
            const pugi::xml_node mealElement = descendant(record, "ename");
            const QString minText = text(minElement).trimmed();
            const QString maxText = text(maxElement).trimmed();
            const Number minimumRead
                = numberOf(m_ctx, record, "objemmin", QStringLiteral("SOBBLUD"), QStringLiteral("objemMin"));
            const Number maximumRead
                = numberOf(m_ctx, record, "objemmax", QStringLiteral("SOBBLUD"), QStringLiteral("objemMax"));
            if (!minimumRead.valid || !maximumRead.valid) {
                m_ctx.skip(record,
                    QStringLiteral("объем не подходит: ")
                        + (minimumRead.valid ? maximumRead.fault : minimumRead.fault));
                continue;
            }
            // An empty minimum is 0 (left unset on a new row), an empty maximum none.
            const double minimum = minimumRead.value;
            const double maximum = maximumRead.value;
            // Decided by the text, not by the element: an empty objemmax means no upper limit,
            // whereas "0" is a limit of 0.
            const bool hasMaximum = !maxText.isEmpty();
            if (updating() && (minText.isEmpty() || !mealElement)) {
                m_ctx.skip(record, QStringLiteral("нет объема или приема пищи"));
                continue;
            }
            const QString mealName = text(mealElement).trimmed();
            const qint64 meal = m_store.idByName(QStringLiteral("eating"), QStringLiteral("ename"), mealName);
            if (meal == 0) {
                m_ctx.skip(record, QStringLiteral("не найден прием пищи «%1»").arg(mealName));
                continue;
            }
            ImportRow row { { QStringLiteral("id_type_eating"), m_typeId } };
            if (!minText.isEmpty())
                row.append({ QStringLiteral("objemMin"), minimum });
            if (hasMaximum)
                row.append({ QStringLiteral("objemMax"), maximum });
            // The status records whether the row has a maximum, -1 for yes and 0 for no, and must
            // be kept in step with objemMax in the updates below too.
            row.append({ QStringLiteral("status"), hasMaximum ? -1 : 0 });
            row.append({ QStringLiteral("id_eating"), meal });
            if (!updating()) {
                m_store.insert(QStringLiteral("SOBBLUD"), row);
                continue;
            }
            // A volume is identified by type and meal together, and the lowest key is taken if
            // several rows match.
            QSqlQuery& q
                = m_store.query(QStringLiteral("SELECT idSO, objemMin, objemMax, status FROM SOBBLUD "
                                               "WHERE id_type_eating = ? AND id_eating = ? ORDER BY idSO LIMIT 1"),
                    { m_typeId, meal });
            const bool found = q.next();
            const qint64 id = found ? q.value(0).toLongLong() : 0;
            const QVariant storedMin = found ? q.value(1) : QVariant();
            const QVariant storedMax = found ? q.value(2) : QVariant();
            const bool storedStatus = found && q.value(3).toLongLong() != 0;
            q.finish();
            const QString meals = mealName.toUpper();
            if (!found) {
                log(QStringLiteral("Новый суммарный объем блюд для типа: ") + m_typeName
                    + QStringLiteral(" прием пищи ") + meals);
                m_store.insert(QStringLiteral("SOBBLUD"), row);
                continue;
            }
            // The maximum is compared just when the file gives one. With 200, 250 and status -1
            // stored, a record of 200 without a maximum still counts as a change, because the
            // status has to go to 0.
            const bool changed = differs(storedMin, minimum) || storedStatus != hasMaximum
                || (hasMaximum && differs(storedMax, maximum));
            if (!changed)
                continue;
            log(QStringLiteral("Изменен суммарный объем блюд для типа: ") + m_typeName + QStringLiteral(" прием пищи ")
                + meals);
            // Without a maximum the status is cleared and objemMax is left as stored, so the old
            // number may remain in the row and the status has to be read along with it.
            if (hasMaximum)
                m_store.exec(
                    QStringLiteral("UPDATE SOBBLUD SET objemMin = ?, objemMax = ?, status = -1 WHERE idSO = ?"),
                    { minimum, maximum, id });
            else
                m_store.exec(
                    QStringLiteral("UPDATE SOBBLUD SET objemMin = ?, status = 0 WHERE idSO = ?"), { minimum, id });
        }
    }

    void daily()
    {
        const pugi::xml_node block = descendant(m_type, "normss");
        if (!block)
            return;
        // A local copy, because Replace turns into Fill once the old rows are gone, while the log
        // heading below still depends on the mode that was asked for.
        int mode = m_mode;
        // The rows are deleted after the block is known to exist, so a file without daily norms
        // leaves the stored ones in place. Records skipped later don't bring their old rows back.
        if (mode == NormsMode::Replace) {
            m_store.exec(QStringLiteral("DELETE FROM norms WHERE id_type_eating = ?"), { m_typeId });
            mode = NormsMode::Fill;
        }
        if (m_mode != NormsMode::Fill)
            log(crlf + crlf + QStringLiteral("Редактирование справочника суточные нормы типа довольствующихся ")
                + m_typeName + u':');
        for (pugi::xml_node record = block.first_child(); record; record = record.next_sibling()) {
            if (record.type() != pugi::node_element)
                continue;
            // The norm is checked here for both paths: fillNorm(), groupStep() and productStep()
            // read it again but don't test `valid`, so a refused norm must not get past this
            // point.
            if (const Number n = normOf(record); !n.valid) {
                m_ctx.skip(record, QStringLiteral("норма не подходит: ") + n.fault);
                continue;
            }
            // Only the check matters here, the converted value is dropped. A group name that
            // doesn't suit its column drops the record before anything is written; a record
            // without the element goes on, and merge() then refuses it while fillNorm() leaves the
            // column unset.
            if (const pugi::xml_node g = descendant(record, "gname"); g
                && !m_ctx
                        .readOrSkip(record, QStringLiteral("gname"), QStringLiteral("norms"), QStringLiteral("gname"),
                            text(g), Kind::Text)
                        .isValid())
                continue;
            if (mode == NormsMode::Fill)
                fillNorm(record);
            else
                merge(record);
        }
    }

    // Returns 0 after reporting an unknown product, so callers just stop and must not report it a
    // second time.
    qint64 productOf(pugi::xml_node record)
    {
        const QString name = text(descendant(record, "pname")).trimmed();
        const qint64 product = m_store.idByName(QStringLiteral("products"), QStringLiteral("pname"), name);
        if (product == 0)
            m_ctx.skip(record, QStringLiteral("не найден продукт «%1»").arg(name));
        return product;
    }

    void fillNorm(pugi::xml_node record, const QString& group = {})
    {
        const qint64 product = productOf(record);
        if (product == 0)
            return;
        ImportRow row { { QStringLiteral("id_type_eating"), m_typeId } };
        const Number norm = normOf(record);
        if (norm.present)
            row.append({ QStringLiteral("norm"), norm.value });
        // Null, not empty, is the sign that no group was passed: filling then takes the name from
        // the record, if it has one, and merging passes the group it has open.
        if (!group.isNull())
            row.append({ QStringLiteral("gname"), group });
        else if (const pugi::xml_node g = descendant(record, "gname"))
            row.append({ QStringLiteral("gname"), text(g) });
        row.append({ QStringLiteral("id_product"), product });
        m_store.insert(QStringLiteral("norms"), row);
    }

    // Decides what a daily record does from the group it belongs to. Groups already dealt with are
    // passed over, records of the open group go product by product, and a different name closes
    // the open group and starts the next. The records of a new group must therefore stand
    // together: in the order A, B, A the last record is ignored, because A was closed when B
    // began.
    void merge(pugi::xml_node record)
    {
        const pugi::xml_node groupElement = descendant(record, "gname");
        if (!groupElement) {
            m_ctx.skip(record, QStringLiteral("нет группы продуктов"));
            return;
        }
        const QString group = text(groupElement);
        // Whole names: a group named like a part of an earlier one is a group of its own.
        if (m_processed.contains(group))
            return;
        if (group == m_current) {
            // An empty group name equals the empty m_current while no group is open, and m_open
            // being false keeps such a record from being added.
            if (m_open)
                productStep(record);
            return;
        }
        // The previous group is closed before the new one is examined, since groupStep() may leave
        // no group open at all.
        m_open = false;
        if (!m_current.isEmpty()) {
            m_processed.insert(m_current);
            m_current.clear();
        }
        groupStep(record, group);
    }

    // A group the type already holds is corrected as a whole from its first record in the file.
    void groupStep(pugi::xml_node record, const QString& group)
    {
        struct Stored {
            qint64 id;
            QVariant norm;
            QString product;
        };
        QList<Stored> rows;
        // Rows are found without regard to letter case, and the left join keeps a norm whose
        // product is gone, with an empty name in the log.
        QSqlQuery& q = m_store.query(QStringLiteral("SELECT n.id, n.norm, p.pname FROM norms n "
                                                    "LEFT JOIN products p ON p.id = n.id_product "
                                                    "WHERE n.id_type_eating = ? AND lower(n.gname) = lower(?) "
                                                    "ORDER BY n.id"),
            { m_typeId, group });
        while (q.next())
            rows.append({ q.value(0).toLongLong(), q.value(1), q.value(2).toString() });
        q.finish();
        if (rows.isEmpty()) {
            // A group new to the type: its records are added product by product, this one included.
            m_current = group;
            m_open = true;
            productStep(record);
            return;
        }
        // Marked as done before the rows are corrected, so later records of this group in the file
        // stop in merge() and don't overwrite the result.
        m_processed.insert(group);
        const Number norm = normOf(record);
        // The one norm is applied to each stored row of the group: with 50, 55 and 60 stored and
        // 55 in the file, the first and last become 55 and the middle one is untouched. The group
        // name is written along with it, in the file's spelling.
        for (const Stored& r : rows) {
            if (!differs(r.norm, norm.value))
                continue;
            log(QStringLiteral("Изменена норма для типа: ") + m_typeName + QStringLiteral(" в группе ")
                + group.toUpper() + QStringLiteral(" продукт ") + r.product.toUpper());
            if (norm.present)
                m_store.exec(
                    QStringLiteral("UPDATE norms SET gname = ?, norm = ? WHERE id = ?"), { group, norm.value, r.id });
            else
                m_store.exec(QStringLiteral("UPDATE norms SET gname = ? WHERE id = ?"), { group, r.id });
        }
    }

    // Adds or corrects one product of the open group. The stored row is looked up by type and
    // product without the group, so a product the type already holds under another group is moved
    // to this one instead of being added twice.
    void productStep(pugi::xml_node record)
    {
        const qint64 product = productOf(record);
        if (product == 0)
            return;
        QSqlQuery& q
            = m_store.query(QStringLiteral("SELECT n.id, n.gname, n.norm, p.pname FROM norms n "
                                           "LEFT JOIN products p ON p.id = n.id_product "
                                           "WHERE n.id_type_eating = ? AND n.id_product = ? ORDER BY n.id LIMIT 1"),
                { m_typeId, product });
        const bool found = q.next();
        const qint64 id = found ? q.value(0).toLongLong() : 0;
        const QString storedGroup = found ? q.value(1).toString() : QString();
        const QVariant storedNorm = found ? q.value(2) : QVariant();
        const QString productName = found ? q.value(3).toString() : QString();
        q.finish();
        const Number norm = normOf(record);
        if (!found) {
            // The open group is passed explicitly, so the new row gets the same name that later
            // records are compared with.
            fillNorm(record, m_current);
            log(QStringLiteral("Добавлена норма для типа: ") + m_typeName + QStringLiteral(" в группе ")
                + m_current.toUpper() + QStringLiteral(" продукт ") + text(descendant(record, "pname")).toUpper());
            return;
        }
        // The group name is compared exactly here, so a difference in letter case alone is enough
        // for an update, even with an equal norm.
        if (storedGroup == m_current && !differs(storedNorm, norm.value))
            return;
        log(QStringLiteral("Изменена норма для типа: ") + m_typeName + QStringLiteral(" в группе ")
            + m_current.toUpper() + QStringLiteral(" продукт ") + productName.toUpper());
        if (norm.present)
            m_store.exec(
                QStringLiteral("UPDATE norms SET gname = ?, norm = ? WHERE id = ?"), { m_current, norm.value, id });
        else
            m_store.exec(QStringLiteral("UPDATE norms SET gname = ? WHERE id = ?"), { m_current, id });
    }

    ImportContext& m_ctx;
    ImportStore& m_store;
    pugi::xml_node m_type;
    qint64 m_typeId;
    int m_mode;
    // In capitals, for the log lines.
    QString m_typeName;
    // Group names finished for this type, either corrected as a whole or closed by a following
    // group; compared exactly as the file writes them.
    QSet<QString> m_processed;
    // The new group whose records are being added, empty when there is none.
    QString m_current;
    // Set together with m_current by groupStep() and cleared by merge() when the name changes.
    bool m_open = false;
};

// Category 2 takes every type, 0 those whose short name contains the word for adults, and any
// other value those with the word for children. The name is lowered first, so «Дети 3-7» matches;
// a type without a short name is taken under category 2 alone.
bool takenByAge(int ageCategory, pugi::xml_node type)
{
    if (ageCategory == 2)
        return true;
    const QString word = ageCategory == 0 ? QStringLiteral("взрослые") : QStringLiteral("дети");
    return text(descendant(type, "shname")).toLower().contains(word);
}

// The menu type of a type of eaters, found by name (and season when one is given) or added; nullopt
// (told) when its name is longer than its column.
std::optional<qint64> menuTypeOf(ImportContext& ctx, pugi::xml_node menu, bool existingDatabase)
{
    // Name and season are read by position, as the first and fourth child, so the order of the
    // elements in the file matters. A missing or unreadable season becomes 0, and the search then
    // goes by name alone.
    const QString name = text(nthChild(menu, 0));
    const pugi::xml_node seasonChild = nthChild(menu, 3);
    const qint64 season = seasonChild ? ImportValues::whole(text(seasonChild)).value_or(0) : 0;
    const qint64 found = season != 0
        ? ctx.store.firstId(QStringLiteral("SELECT id FROM type_menu WHERE lower(tname) = lower(?) AND sezon = ? "
                                           "ORDER BY id LIMIT 1"),
            { name, season })
        : ctx.store.firstId(
            QStringLiteral("SELECT id FROM type_menu WHERE lower(tname) = lower(?) ORDER BY id LIMIT 1"), { name });
    if (found)
        return found;
    // The name is checked just before adding; a menu type that was found needs no such check, as
    // nothing is written for it.
    if (!ctx.readOrSkip(
                menu, QStringLiteral("tname"), QStringLiteral("type_menu"), QStringLiteral("tname"), name, Kind::Text)
             .isValid())
        return std::nullopt;
    ImportRow row { { QStringLiteral("tname"), name } };
    const QString statusText = text(nthChild(menu, 1));
    if (!statusText.isEmpty()) {
        // A refused status is reported but does not stop the menu type from being added; its
        // column is left unset. The share and the season below are treated the same way.
        const QVariant status = ctx.readOrSkip(menu, QStringLiteral("status"), QStringLiteral("type_menu"),
            QStringLiteral("status"), statusText, Kind::Whole);
        if (status.isValid())
            row.append({ QStringLiteral("status"), status });
    }
    // In a new database the share is 100 whatever the file says; in an existing one it comes from
    // the file.
    if (!existingDatabase) {
        row.append({ QStringLiteral("sumdolpotr"), 100 });
    } else if (const pugi::xml_node share = descendant(menu, "sumdolpotr")) {
        // Without the element the share stays unset, never the value of another menu type.
        if (!text(share).trimmed().isEmpty()) {
            const QVariant d = ctx.readOrSkip(share, QStringLiteral("sumdolpotr"), QStringLiteral("type_menu"),
                QStringLiteral("sumdolpotr"), text(share), Kind::Decimal);
            if (d.isValid())
                row.append({ QStringLiteral("sumdolpotr"), d });
        }
    }
    if (const pugi::xml_node sezon = descendant(menu, "sezon"); sezon && !text(sezon).trimmed().isEmpty()) {
        const QVariant s = ctx.readOrSkip(sezon, QStringLiteral("sezon"), QStringLiteral("type_menu"),
            QStringLiteral("sezon"), text(sezon), Kind::Whole);
        // A season of 0 or less is left unset, in line with the search above, where 0 stands for
        // no season.
        if (s.isValid() && s.toLongLong() > 0)
            row.append({ QStringLiteral("sezon"), s });
    }
    return ctx.store.insert(QStringLiteral("type_menu"), row);
}

// Uses firstId() to fetch a count instead of a key: a count query always returns one row, so 0
// here means that no type has the name.
qint64 countShortName(ImportContext& ctx, const QString& shname)
{
    return ctx.store.firstId(
        QStringLiteral("SELECT count(*) FROM type_eating WHERE lower(shname) = lower(?)"), { shname });
}

} // namespace

// Each call makes a new writer, so the group state of one type can't carry over to the next.
// `typeId` should be the key of an existing row of type_eating, as the rows written refer to it.
void ImpNorms(ImportContext& ctx, pugi::xml_node typeElement, qint64 typeId, int mode)
{
    NormsWriter(ctx, typeElement, typeId, mode).run();
}

// Works in two ways. With a mapping mode no types are added: each type in the file is matched by
// short name to keys chosen beforehand, and its norms are written there in that mode. Without one,
// the types that suit the age category are added as new rows and filled.
void UpdTypeEating(ImportContext& ctx, const pugi::xml_document& doc, bool existingDatabase, int mappingMode)
{
    const pugi::xml_node root
        = named(doc.document_element(), "entities") ? doc.document_element() : descendant(doc, "entities");
    QStringList dropped;
    for (pugi::xml_node type = root.first_child(); type; type = type.next_sibling()) {
        if (!named(type, "type_eating"))
            continue;
        if (mappingMode != 0) {
            const pugi::xml_node shname = descendant(type, "shname");
            if (!shname)
                continue;
            const QString name = text(shname);
            // An entry is a key, two bars and a short name: "5||Дети" sends the norms of the type
            // «Дети» to row 5. The name must match exactly, letter case and blanks included. The
            // loop doesn't stop at a match, so one type of the file can serve several rows.
            for (const QString& entry : ctx.NormsTypeMapping.split(QStringLiteral("/*/"), Qt::SkipEmptyParts)) {
                const qsizetype bar = entry.indexOf(QStringLiteral("||"));
                if (bar < 0 || entry.mid(bar + 2) != name)
                    continue;
                bool ok = false;
                const qint64 id = entry.left(bar).trimmed().toLongLong(&ok);
                // An entry whose key is not a positive number is passed over without a message.
                if (ok && id > 0)
                    ImpNorms(ctx, type, id, mappingMode);
            }
            continue;
        }
        if (!takenByAge(ctx.AgeCategory, type))
            continue;
        ImportRow row;
        // Two separate outcomes: `valid` turns false when a field was refused, which readOrSkip
        // has dealt with, and `keep` when the short name is taken, which is still to be reported
        // below.
        bool keep = true;
        bool valid = true;
        QString shortName;
        const struct {
            const char* element;
            const char* column;
            Kind kind;
        } fields[] = { { "shname", "shname", Kind::Text }, { "ename", "ename", Kind::Text },
            { "status", "status", Kind::Boolean }, { "pes", "Pes", Kind::Boolean }, { "kod", "Kod", Kind::Text } };
        for (const auto& field : fields) {
            const pugi::xml_node e = descendant(type, field.element);
            const QString value = text(e);
            // An absent or empty element leaves its column out of the insert rather than storing
            // an empty text.
            if (!e || value.isEmpty())
                continue;
            const QVariant converted = ctx.readOrSkip(e, QString::fromLatin1(field.element),
                QStringLiteral("type_eating"), QString::fromLatin1(field.column), value, field.kind);
            if (!converted.isValid()) {
                valid = false;
                break;
            }
            QVariant stored = converted;
            if (qstrcmp(field.element, "shname") == 0) {
                shortName = value;
                // The count includes types added earlier in this run, so two types of one name in
                // the same file collide as well. An existing database takes the newcomer under the
                // first free number: with «Дети» and «Дети (1)» present it becomes «Дети (2)». A
                // new database keeps the first and drops the rest.
                if (countShortName(ctx, value) > 0) {
                    if (existingDatabase) {
                        for (int i = 1; i <= 100000; ++i) {
                            const QString candidate = QStringLiteral("%1 (%2)").arg(value).arg(i);
                            if (countShortName(ctx, candidate) == 0) {
                                stored = candidate;
                                break;
                            }
                        }
                    } else {
                        keep = false;
                    }
                }
            }
            row.append({ QString::fromLatin1(field.column), stored });
        }
        if (!valid)
            continue;
        // The menu type comes before the insert because the new row has to hold its key; when it
        // is refused the type is not added either.
        if (const pugi::xml_node menu = descendant(type, "type_menu")) {
            const std::optional<qint64> menuType = menuTypeOf(ctx, menu, existingDatabase);
            if (!menuType)
                continue;
            row.append({ QStringLiteral("id_type_menu"), *menuType });
        }
        if (!keep) {
            ctx.skip(
                type, QStringLiteral("тип довольствующихся «%1» уже есть, он и его нормы не добавлены").arg(shortName));
            dropped << shortName;
            continue;
        }
        const qint64 id = ctx.store.insert(QStringLiteral("type_eating"), row);
        // The type was added a moment ago and has no norms yet, so they can be inserted without
        // looking for rows to correct.
        ImpNorms(ctx, type, id, NormsMode::Fill);
    }
    // The dropped names are gathered so that the person sees one message after the walk, not one
    // for each type.
    if (!dropped.isEmpty())
        ctx.prompt.message(QStringLiteral("Типы довольствующихся с уже занятым кратким наименованием не добавлены "
                                          "(вместе с их нормами): %1.")
                               .arg(dropped.join(QStringLiteral(", "))),
            Prompt::Icon::Warning);
}
