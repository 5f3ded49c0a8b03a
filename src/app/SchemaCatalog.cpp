#include "app/SchemaCatalog.h"

#include "common/Database.h"
#include "common/Sql.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace SchemaCatalog {

namespace {

const QString kCounterType = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

// Size that each fixed type reports; Text reports its declared length.
int fixedSize(int type)
{
    // Memo and unknown codes fall to 0, so a size of 0 means that no fixed length is known.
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
    default:
        return 0;
    }
}

// Type code and size of a declared SQLite column type; {0, 0} for a type no declaration produces.
std::pair<int, int> typeOf(const QString& columnTypeText)
{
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
    // Tested before the type, because SQLite accepts AUTOINCREMENT only on a column declared
    // INTEGER PRIMARY KEY, whatever type the declaration carries.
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

// SQLite index names are unique in the whole database, not per table. The table prefix lets two
// tables each have an index called PrimaryKey.
QString storedIndexName(const QString& table, const QString& index)
{
    return table + QLatin1Char('.') + index;
}

// Strips what storedIndexName added, ignoring case. A name without the prefix, such as one SQLite
// generated for a UNIQUE constraint, comes back unchanged.
QString declaredIndexName(const QString& table, const QString& storedName)
{
    const QString prefix = table + QLatin1Char('.');
    if (storedName.startsWith(prefix, Qt::CaseInsensitive))
        return storedName.mid(prefix.size());
    return storedName;
}

// Turns a field list such as "+idMenu;-Date" into the columns "idMenu", "Date" DESC. A part
// without a sign is ascending. The result is empty for a placeholder or a list without fields, so
// callers must check it before running it.
QString createIndexStatement(const QString& table, const IndexDeclaration& index)
{
    if (index.isPlaceholder())
        return {};
    QStringList parts;
    for (const QString& rawPart : index.fields.split(QLatin1Char(';'))) {
        QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        // The sign is recognised anywhere in the part and all its occurrences are removed, so an
        // indexed field's name must contain neither "-" nor "+". The second trim handles a blank
        // between sign and name.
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
    // The four texts go into a single arg call, so a percent sign in a name is not taken for
    // another place marker.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(primary ? QStringLiteral("UNIQUE ") : QString(), identifier(storedIndexName(table, index.name)),
            identifier(table), parts.join(QStringLiteral(", ")));
}

// The CREATE TABLE statement comes first because the indexes refer to it; run the list in order. A
// declaration without fields yields an empty list, without any index statements.
QStringList createTableStatements(const TableDeclaration& table)
{
    QStringList columnsText;
    QSet<QString> seen;
    for (const FieldDeclaration& field : table.fields) {
        // SQLite refuses two columns whose names differ only in case, which would fail the whole
        // table. The first declaration of a name wins.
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
    for (const IndexDeclaration& index : table.indexes) {
        const QString sql = createIndexStatement(table.CurrentTableName, index);
        if (!sql.isEmpty())
            statements.append(sql);
    }
    return statements;
}

std::optional<QStringList> tableNames(Database& db)
{
    auto q = Sql::select(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    if (!q)
        return std::nullopt;
    QStringList names;
    const bool read = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
        const QString name = row.value(0).toString();
        // SQLite's own tables (sqlite_sequence) are not part of the schema.
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            names.append(name);
    });
    if (!read)
        return std::nullopt;
    return names;
}

// Has three outcomes: nullopt when the catalog cannot be read, an empty string when no table
// matches, otherwise the name as stored. The caller must pass the name already in upper case.
// Comparing in Qt also folds non-Latin letters, which SQLite's built-in upper() leaves alone.
std::optional<QString> findTableUpper(Database& db, const QString& upperName)
{
    const auto names = tableNames(db);
    if (!names)
        return std::nullopt;
    for (const QString& name : *names)
        if (name.toUpper() == upperName)
            return name;
    return QString();
}

std::optional<QList<FieldDeclaration>> columns(Database& db, const QString& table)
{
    const LookupResult sql
        = LookupValue(&db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
            QStringLiteral("sql"), { table });
    if (sql.failed())
        return std::nullopt;
    static const QRegularExpression autoincrement(
        QStringLiteral("\\bAUTOINCREMENT\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool hasAutoincrement = autoincrement.match(sql.text()).hasMatch();

    auto q = Sql::select(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), { table });
    if (!q)
        return std::nullopt;
    QList<FieldDeclaration> result;
    int keyColumns = 0;
    int keyIndex = -1;
    const bool read = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
        FieldDeclaration f;
        f.name = row.value(0).toString();
        const QString typeText = row.value(1).toString();
        std::tie(f.type, f.size) = typeOf(typeText);
        const bool isText = f.type == FieldType::Text || f.type == FieldType::Memo;
        f.attributes = isText ? FieldAttribute::Variable : FieldAttribute::Fixed;
        // pk is 0 outside the primary key and otherwise the column's position in it, so a
        // composite key raises keyColumns above 1 and rules out a counter.
        if (row.value(2).toInt() > 0) {
            ++keyColumns;
            if (typeText.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                keyIndex = static_cast<int>(result.size());
        }
        result.append(f);
    });
    if (!read)
        return std::nullopt;
    // Only a lone INTEGER PRIMARY KEY can carry AUTOINCREMENT, so this finds the counter.
    if (hasAutoincrement && keyColumns == 1 && keyIndex >= 0)
        result[keyIndex].attributes = FieldAttribute::Counter;
    return result;
}

// Rebuilds each index in the form createIndexStatement reads, with every field signed: a declared
// "idMenu" comes back as "+idMenu", so compare the lists with that in mind. One unreadable index
// makes the whole result nullopt.
std::optional<QList<IndexDeclaration>> indexes(Database& db, const QString& table)
{
    auto list = Sql::select(db, QStringLiteral("SELECT name FROM pragma_index_list(?) ORDER BY seq"), { table });
    if (!list)
        return std::nullopt;
    QStringList stored;
    if (!Sql::forEachRow(*list, [&](const QSqlQuery& row) { stored.append(row.value(0).toString()); }))
        return std::nullopt;
    QList<IndexDeclaration> result;
    for (const QString& name : stored) {
        // The rows with key = 0 are auxiliary columns, such as the rowid SQLite appends to an
        // index, and would otherwise appear as extra fields. desc is quoted because it is an SQL
        // keyword.
        auto q = Sql::select(db,
            QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key <> 0 ORDER BY seqno"), { name });
        if (!q)
            return std::nullopt;
        QStringList parts;
        const bool read = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
            parts.append((row.value(1).toInt() ? QLatin1Char('-') : QLatin1Char('+')) + row.value(0).toString());
        });
        if (!read)
            return std::nullopt;
        result.append({ declaredIndexName(table, name), parts.join(QLatin1Char(';')) });
    }
    return result;
}

} // namespace SchemaCatalog
