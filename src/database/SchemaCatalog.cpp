/*
 * Turns table declarations into SQL text, and reads a file's tables, columns and indexes back into
 * the same structures, so that CheckBaseTable can compare the two directly. Both directions have
 * to agree: a type word written by columnType must be known to typeOf, and index field strings
 * must come back as they were declared. The public readers share one snapshot kept with the
 * database and replaced when SQLite's schema version changes. They hand out copies, and code that
 * alters tables need not tell them.
 */
#include "database/SchemaCatalog.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"

#include <QHash>
#include <memory>

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace SchemaCatalog {

namespace {

// SQLite accepts AUTOINCREMENT only after exactly INTEGER PRIMARY KEY; another integer word, such
// as INT, makes the statement fail. The file later reports the type as plain INTEGER, so typeOf
// takes it for a Long and readColumns has to find the counter separately.
const QString kCounterType = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

// Size that each fixed type reports; Text reports its declared length.
int fixedSize(int type)
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Byte:
        return 1;
    case FieldType::Integer:
        return 2;
    case FieldType::Long:
    case FieldType::Single:
        return 4;
    case FieldType::Currency:
    case FieldType::Double:
    case FieldType::DateTime:
        return 8;
    // Memo ends here, so its declaration has to carry size 0 to pass CheckBaseTable.
    default:
        return 0;
    }
}

// Type code and size of a declared SQLite column type; {0, 0} for a type no declaration produces.
std::pair<int, int> typeOf(const QString& columnTypeText)
{
    // SQLite keeps the type as it was written in CREATE TABLE, so case and outer spaces are evened
    // out first: "varchar( 50 )" gives Text with size 50.
    const QString t = columnTypeText.trimmed().toUpper();
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    if (const auto m = varchar.match(t); m.hasMatch())
        return { FieldType::Text, m.captured(1).toInt() };
    static const QList<std::pair<QString, int>> words = {
        { QStringLiteral("BOOLEAN"), FieldType::Boolean },
        { QStringLiteral("TINYINT"), FieldType::Byte },
        { QStringLiteral("SMALLINT"), FieldType::Integer },
        { QStringLiteral("INTEGER"), FieldType::Long },
        { QStringLiteral("CURRENCY"), FieldType::Currency },
        { QStringLiteral("FLOAT"), FieldType::Single },
        { QStringLiteral("DOUBLE"), FieldType::Double },
        { QStringLiteral("DATETIME"), FieldType::DateTime },
        { QStringLiteral("LONGTEXT"), FieldType::Memo },
    };
    // The whole text has to match: INT gives { 0, 0 }, although SQLite itself accepts it. A type
    // word added to columnType must be added to this list too, or its columns read back as type 0.
    for (const auto& [word, code] : words)
        if (t == word)
            return { code, fixedSize(code) };
    return { 0, 0 };
}

} // namespace

QString identifier(const QString& name)
{
    return QLatin1Char('"') + SqlText(name) + QLatin1Char('"');
}

QString columnType(const FieldDeclaration& field)
{
    if (field.attributes == FieldAttribute::Counter)
        return kCounterType;
    switch (field.type) {
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Byte:
        return QStringLiteral("TINYINT");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT");
    default:
        // Raw-byte types: no declaration uses them.
        return QStringLiteral("BLOB");
    }
}

QString columnDefinition(const FieldDeclaration& field)
{
    return identifier(field.name) + QLatin1Char(' ') + columnType(field);
}

QString storedIndexName(const QString& table, const QString& index)
{
    return table + QLatin1Char('.') + index;
}

QString declaredIndexName(const QString& table, const QString& storedName)
{
    // The dot is part of the prefix, so that a table "card" does not claim the indexes of
    // "card_recipes". For table expense, "Expense.by_lot" gives "by_lot".
    const QString prefix = table + QLatin1Char('.');
    if (storedName.startsWith(prefix, Qt::CaseInsensitive))
        return storedName.mid(prefix.size());
    return storedName;
}

QString createIndexStatement(const QString& table, const IndexDeclaration& index)
{
    if (index.isPlaceholder())
        return {};
    QStringList parts;
    for (const QString& rawPart : index.fields.split(QLatin1Char(';'))) {
        QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        // "+id;-ddate" becomes "id", "ddate" DESC, and a field without a sign is ascending. The
        // minus is looked for and removed anywhere in the part, so a field name cannot contain
        // one.
        if (part.contains(QLatin1Char('-'))) {
            part.remove(QLatin1Char('-'));
            parts.append(identifier(part.trimmed()) + QStringLiteral(" DESC"));
        } else {
            part.remove(QLatin1Char('+'));
            parts.append(identifier(part.trimmed()));
        }
    }
    if (parts.isEmpty())
        return {};
    // The primary index is unique, as a primary key is.
    const bool primary = index.name.contains(QLatin1String("PrimaryKey"));
    // One arg call with all four texts replaces the marks in a single pass; in chained calls a %1
    // inside a name would be taken for a mark.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(primary ? QStringLiteral("UNIQUE ") : QString(), identifier(storedIndexName(table, index.name)),
            identifier(table), parts.join(QStringLiteral(", ")));
}

QStringList createTableStatements(const TableDeclaration& table)
{
    QStringList columnsText;
    QSet<QString> seen;
    // SQLite refuses two columns whose names differ only in case, so the first declaration wins:
    // of id and ID, only id is written.
    for (const FieldDeclaration& field : table.fields) {
        const QString upper = field.name.toUpper();
        if (seen.contains(upper))
            continue;
        seen.insert(upper);
        columnsText.append(columnDefinition(field));
    }
    QStringList statements;
    if (columnsText.isEmpty())
        return statements;
    statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(identifier(table.CurrentTableName), columnsText.join(QStringLiteral(", "))));
    // The indexes come after CREATE TABLE because CreateTable runs the list in order.
    for (const IndexDeclaration& index : table.indexes) {
        const QString sql = createIndexStatement(table.CurrentTableName, index);
        if (!sql.isEmpty())
            statements.append(sql);
    }
    return statements;
}

} // namespace SchemaCatalog

// The catalogue of the file, kept until the schema changes: a structure check reads every table,
// its columns and its indexes, some of them many times over. After a change only what is asked for
// again is read (the table list, then one table at a time), so that an upgrade that changes one
// table after another does not read the whole catalogue at each step.
struct SchemaSnapshot {
    qint64 version = -1;
    // Tells a file without user tables from a list that has not been read yet.
    bool tablesRead = false;
    QStringList tables;
    QHash<QString, QList<FieldDeclaration>> columns; // by lower-case table name
    QHash<QString, QList<IndexDeclaration>> indexes;
};

namespace SchemaCatalog {

namespace {

bool readTables(Database& db, SchemaSnapshot& snapshot)
{
    auto tables = Sql::select(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    if (!tables)
        return false;
    const bool read = Sql::forEachRow(*tables, [&](const QSqlQuery& row) {
        const QString name = row.value(0).toString();
        // SQLite's own tables (sqlite_sequence) are not part of the schema.
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            snapshot.tables.append(name);
    });
    snapshot.tablesRead = read;
    return read;
}

// Whether the table is declared with AUTOINCREMENT; nullopt when the catalogue cannot be read.
std::optional<bool> hasCounter(Database& db, const QString& table)
{
    static const QRegularExpression autoincrement(
        QStringLiteral("\\bAUTOINCREMENT\\b"), QRegularExpression::CaseInsensitiveOption);
    auto q = Sql::select(db,
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), { table });
    if (!q)
        return std::nullopt;
    return q->next() && autoincrement.match(q->value(0).toString()).hasMatch();
}

std::optional<QList<FieldDeclaration>> readColumns(Database& db, const QString& table)
{
    auto columns
        = Sql::select(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), { table });
    if (!columns)
        return std::nullopt;
    QList<FieldDeclaration> list;
    int keys = 0;
    int integerKey = -1;
    const bool read = Sql::forEachRow(*columns, [&](const QSqlQuery& row) {
        FieldDeclaration f;
        f.name = row.value(0).toString();
        const QString typeText = row.value(1).toString();
        std::tie(f.type, f.size) = typeOf(typeText);
        const bool isText = f.type == FieldType::Text || f.type == FieldType::Memo;
        f.attributes = isText ? FieldAttribute::Variable : FieldAttribute::Fixed;
        // pk is 0 outside the primary key, otherwise the column's place in it, so a key over two
        // columns raises keys to 2 and is ruled out below. integerKey is taken before the append,
        // while list.size() is still the position this column will get.
        if (row.value(2).toInt() > 0) {
            ++keys;
            if (typeText.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKey = static_cast<int>(list.size());
        }
        list.append(f);
    });
    if (!read)
        return std::nullopt;
    // Only a lone INTEGER PRIMARY KEY can carry AUTOINCREMENT, so this finds the counter.
    if (keys == 1 && integerKey >= 0) {
        const auto counter = hasCounter(db, table);
        if (!counter)
            return std::nullopt;
        if (*counter)
            list[integerKey].attributes = FieldAttribute::Counter;
    }
    return list;
}

std::optional<QList<IndexDeclaration>> readIndexes(Database& db, const QString& table)
{
    auto indexes = Sql::select(db,
        QStringLiteral("SELECT i.name, x.name, x.\"desc\" FROM pragma_index_list(?) AS i "
                       "JOIN pragma_index_xinfo(i.name) AS x WHERE x.key <> 0 ORDER BY i.seq, x.seqno"),
        { table });
    if (!indexes)
        return std::nullopt;
    QList<IndexDeclaration> list;
    QString lastIndex;
    QStringList parts;
    // Closes the index collected so far; before the first row lastIndex is empty and nothing is
    // added. For table docs, the rows (docs.by_date, id, 0) and (docs.by_date, ddate, 1) become
    // by_date with "+id;-ddate".
    auto flush = [&] {
        if (!lastIndex.isEmpty())
            list.append({ declaredIndexName(table, lastIndex), parts.join(QLatin1Char(';')) });
        parts.clear();
    };
    const bool read = Sql::forEachRow(*indexes, [&](const QSqlQuery& row) {
        const QString index = row.value(0).toString();
        if (index != lastIndex) {
            flush();
            lastIndex = index;
        }
        // The plus is written out as well, because CheckBaseTable compares field strings exactly:
        // a base index declared as "id" would not match "+id".
        parts.append((row.value(2).toInt() ? QLatin1Char('-') : QLatin1Char('+')) + row.value(1).toString());
    });
    if (!read)
        return std::nullopt;
    // No further row follows to close the last index.
    flush();
    return list;
}

// The catalogue of the file as it is now: emptied after a change of its schema and filled again as
// it is read.
SchemaSnapshot* snapshot(Database& db)
{
    // SQLite raises this number at each schema change, whichever connection made it, so one
    // comparison reveals a new table, column or index.
    auto version = Sql::selectCached(db, QStringLiteral("PRAGMA schema_version"));
    if (!version || !version->next())
        return nullptr;
    const qint64 current = version->value(0).toLongLong();
    version.reset();
    // Taken by reference, so that the assignment below replaces the snapshot the database holds.
    // The pointer returned lasts only until a later call finds another version, so it must not be
    // kept.
    std::shared_ptr<SchemaSnapshot>& kept = db.schemaSnapshot();
    if (!kept || kept->version != current) {
        kept = std::make_shared<SchemaSnapshot>();
        kept->version = current;
    }
    return kept.get();
}

} // namespace

std::optional<QStringList> tableNames(Database& db)
{
    SchemaSnapshot* s = snapshot(db);
    if (!s || (!s->tablesRead && !readTables(db, *s)))
        return std::nullopt;
    return s->tables;
}

std::optional<QString> findTableUpper(Database& db, const QString& upperName)
{
    const auto names = tableNames(db);
    if (!names)
        return std::nullopt;
    // Only the file's names are converted, so an upperName with a lower-case letter matches
    // nothing. CreateMissingFurtherTables creates the table on an empty answer and gives up on
    // nullopt.
    for (const QString& name : *names)
        if (name.toUpper() == upperName)
            return name;
    return QString();
}

std::optional<QList<FieldDeclaration>> columns(Database& db, const QString& table)
{
    SchemaSnapshot* s = snapshot(db);
    if (!s)
        return std::nullopt;
    const QString key = table.toLower();
    if (const auto found = s->columns.constFind(key); found != s->columns.cend())
        return *found;
    auto read = readColumns(db, table);
    // A failed read is not kept, so the next call tries again. A table that does not exist is kept
    // as an empty list until its creation raises the schema version.
    if (read)
        s->columns.insert(key, *read);
    return read;
}

std::optional<QList<IndexDeclaration>> indexes(Database& db, const QString& table)
{
    SchemaSnapshot* s = snapshot(db);
    if (!s)
        return std::nullopt;
    // The same lower-case key as in columns(), since SQLite ignores case in table names.
    const QString key = table.toLower();
    if (const auto found = s->indexes.constFind(key); found != s->indexes.cend())
        return *found;
    auto read = readIndexes(db, table);
    if (read)
        s->indexes.insert(key, *read);
    return read;
}

} // namespace SchemaCatalog
