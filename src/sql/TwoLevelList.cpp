/*
 * Builds list rows by joining two query results in memory. The second query is read whole into a
 * hash of id, then heading, then value; the master query is then walked once, and each row picks
 * its cells from its own fields or from the hash by its id. The master query decides which rows
 * exist and their order, so a failure there fails the list, while a failed second query only
 * blanks cells. One function prepares such a pair of queries for the dishes of a day.
 */
#include "sql/TwoLevelList.h"

#include "sql/Sql.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcTwoLevel, "edokron.twolevel")

namespace {

QString heading(const QString& name)
{
    // Works on a copy because replace() changes the string in place. Stored headings and requested
    // ones both pass through here, so "a.b" and "a_b" meet as the same key.
    return QString(name).replace(QLatin1Char('.'), QLatin1Char('_'));
}

// A master field named "[cid]" is the field cid.
QString fieldName(const QString& field)
{
    // No length check is needed: a single character cannot be both brackets. "[cid]" has 5
    // characters, so 3 are taken from position 1.
    if (field.startsWith(u'[') && field.endsWith(u']'))
        return field.mid(1, field.size() - 2);
    return field;
}

using Pivot = QHash<QString, QHash<QString, QVariant>>;

// The pivot values by the text of the id and by heading; nullopt when the query fails.
std::optional<Pivot> readPivot(Database& db, const TwoLevelQuery& query)
{
    auto q = Sql::select(db, query.pivotSql, query.pivotParams);
    if (!q)
        return std::nullopt;
    Pivot pivot;
    while (q->next()) {
        QHash<QString, QVariant>& row = pivot[q->value(0).toString()];
        const QString name = heading(q->value(1).toString());
        // Keeps the first value in the query's order; a null first value also blocks later ones.
        if (!row.contains(name))
            row.insert(name, q->value(2));
    }
    // next() returns false both at the end and on an error, so only this test tells a complete
    // pivot from a broken one.
    if (q->lastError().isValid()) {
        qCWarning(lcTwoLevel) << "pivot query:" << q->lastError().text();
        return std::nullopt;
    }
    return pivot;
}

} // namespace

QString ListCellText(const QVariant& value)
{
    const QString blank = QStringLiteral(" ");
    if (value.isNull())
        return blank;
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale russian(QLocale::Russian, QLocale::Russia);
        russian.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0,3", and 1234.5 as
        // "1234,5" without a group separator.
        text = russian.toString(value.toDouble(), 'g', 15);
        break;
    }
    case QMetaType::QDate:
        text = value.toDate().toString(u"dd.MM.yyyy");
        break;
    case QMetaType::QDateTime:
        text = value.toDateTime().toString(u"dd.MM.yyyy");
        break;
    default:
        text = value.toString();
    }
    // Trimming serves the test only; a text that is not blank keeps its outer spaces.
    return text.trimmed().isEmpty() ? blank : text;
}

std::optional<QList<TwoLevelRow>> FillListFromQueries(Database& db, const TwoLevelQuery& query)
{
    auto master = Sql::select(db, query.masterSql, query.masterParams);
    if (!master)
        return std::nullopt;
    // One query for every row's values, not one per row; a failure blanks the pivot cells only.
    const std::optional<Pivot> pivot = readPivot(db, query);
    const QSqlRecord record = master->record();
    const int idColumn = record.indexOf(query.idField);
    const int keyColumn = record.indexOf(query.keyField);

    QList<TwoLevelRow> rows;
    while (master->next()) {
        TwoLevelRow row;
        row.key = QStringLiteral("R") + (keyColumn >= 0 ? master->value(keyColumn).toString().trimmed() : QString());
        const QString id = idColumn >= 0 ? master->value(idColumn).toString() : QString();
        // An id without pivot rows gives an empty hash, so its pivot cells turn into blanks
        // further down.
        const QHash<QString, QVariant> values = pivot ? pivot->value(id) : QHash<QString, QVariant>();
        for (qsizetype i = 0; i < query.columns.size(); ++i) {
            const TwoLevelColumn& column = query.columns[i];
            // A cell is appended even when it is not set, so that cell i stays under column i.
            if (i == 0 || column.source == TwoLevelColumn::Source::None) {
                row.cells.append(QString());
                continue;
            }
            QVariant value;
            if (column.source == TwoLevelColumn::Source::Pivot) {
                value = values.value(heading(column.field));
            } else {
                const int at = record.indexOf(fieldName(column.field));
                if (at >= 0)
                    value = master->value(at);
            }
            row.cells.append(ListCellText(value));
        }
        rows.append(row);
    }
    // An error midway drops the rows already read, so a shortened list is not taken for a full
    // one.
    if (master->lastError().isValid()) {
        qCWarning(lcTwoLevel) << "master query:" << master->lastError().text();
        return std::nullopt;
    }
    return rows;
}

// Leaves the columns empty; the caller must add them before filling the list, or the rows carry no
// cells.
TwoLevelQuery DayDishOutputs(qint64 day, qint64 menuType, bool byCategory, bool withMenuType)
{
    TwoLevelQuery q;
    q.masterSql = byCategory
        ? QStringLiteral("SELECT c.id AS cid, p.id AS \"p.id\", c.cname, ifnull(c.number, '') || CASE WHEN c.numRec "
                         "IS NULL THEN '' ELSE ' (' || c.numRec || ')' END AS nom, t.tname, c.id AS \"c.id\" "
                         "FROM card_recipes c JOIN plan_menu p ON p.id_card_recipes = c.id "
                         "JOIN type_meal t ON c.id_type_meal = t.id WHERE p.id_day = ? ORDER BY t.id, p.id")
        : QStringLiteral("SELECT c.id AS cid, p.id AS \"p.id\", c.cname, ifnull(c.number, '') || CASE WHEN c.numRec "
                         "IS NULL THEN '' ELSE ' (' || c.numRec || ')' END AS nom, e.ename, c.id AS \"c.id\" "
                         "FROM card_recipes c JOIN plan_menu p ON p.id_card_recipes = c.id "
                         "JOIN eating e ON p.id_eating = e.id WHERE p.id_day = ? ORDER BY e.id, p.id, c.id");
    q.masterParams = { day };
    q.idField = QStringLiteral("c.id");
    // The planned row's id is the key because one dish can be planned twice in a day; both rows
    // then share the dish's outputs.
    q.keyField = QStringLiteral("p.id");
    // Every type of eaters of the menu type with an output row for the dish, marked or not; the
    // output's first row counts when there are several.
    const QString name = withMenuType ? QStringLiteral("ifnull(te.shname, '') || '.' || ifnull(tm.tname, '')")
                                      : QStringLiteral("ifnull(te.shname, '')");
    q.pivotSql = QStringLiteral("SELECT o.id_card_recipe, %1, o.output1 FROM output o "
                                "JOIN type_eating te ON o.id_type_eating = te.id "
                                "LEFT JOIN type_menu tm ON tm.id = te.id_type_menu "
                                "WHERE te.id_type_menu = ? AND o.id_card_recipe IN "
                                "(SELECT id_card_recipes FROM plan_menu WHERE id_day = ?) ORDER BY o.id")
                     .arg(name);
    // The order follows the placeholders: the menu type comes first, then the day in the subquery.
    q.pivotParams = { menuType, day };
    return q;
}
