/*
 * Answers what a column accepts from the declared structure of its table. StoredColumns::of reads
 * a whole table at the first question about it, passes each declaration through columnOf and keeps
 * the results in m_tables, so later questions are lookups. The cache is not refreshed, so an
 * object should not be kept across a change of structure.
 */
#include "imports/StoredColumns.h"

#include "common/ColumnRanges.h"
#include "database/SchemaCatalog.h"

namespace {

StoredColumn columnOf(const QString& table, const FieldDeclaration& field)
{
    StoredColumn c;
    switch (field.type) {
    case FieldType::Boolean:
        c.type = StoredColumn::Type::Boolean;
        break;
    case FieldType::Text:
        c.type = StoredColumn::Type::Text;
        c.length = field.size;
        break;
    case FieldType::Memo:
        c.type = StoredColumn::Type::Text;
        break;
    case FieldType::DateTime:
        c.type = StoredColumn::Type::Date;
        break;
    default:
        // A type without a number range stays Type::Other with no bounds.
        if (const std::optional<FieldType::Range> held = FieldType::numberRange(field.type)) {
            const bool whole
                = field.type == FieldType::Byte || field.type == FieldType::Integer || field.type == FieldType::Long;
            c.type = whole ? StoredColumn::Type::Whole : StoredColumn::Type::Number;
            c.bounds = ColumnRanges::of(table, field.name, whole, { held->least, held->greatest, whole });
        }
        break;
    }
    return c;
}

} // namespace

StoredColumns::StoredColumns(Database& db)
    : m_db(db)
{
}

StoredColumn StoredColumns::of(const QString& table, const QString& column)
{
    const QString key = table.toLower();
    auto found = m_tables.find(key);
    if (found == m_tables.end()) {
        QHash<QString, StoredColumn> columns;
        // A table whose structure cannot be read leaves its columns unchecked here; the write then
        // meets the database's own checks.
        if (const auto declared = SchemaCatalog::columns(m_db, table))
            for (const FieldDeclaration& f : *declared)
                columns.insert(f.name.toLower(), columnOf(table, f));
        // A table that could not be read is cached too, as an empty map, so it is not read again
        // and its columns come back as Type::Other.
        found = m_tables.insert(key, columns);
    }
    return found->value(column.toLower());
}
