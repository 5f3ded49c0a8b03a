// The SQLite form of the table declarations: how each field type becomes a column declaration, how
// the structure of a file is read back in the declarations' own terms (type code, size, attributes,
// index field strings), and the statements that create tables and indexes.
//
// Mapping of field types to SQLite column types (each keeps the affinity the type needs; a type word
// without INT/CHAR/TEXT/REAL/FLOA/DOUB would get NUMERIC affinity and turn the text "007" into 7):
//   Boolean BOOLEAN, Byte TINYINT, Integer SMALLINT, Long INTEGER, Currency CURRENCY, Single FLOAT,
//   Double DOUBLE, Date/Time DATETIME, Text(n) VARCHAR(n), Memo LONGTEXT.
// The counter (attribute 17) is "INTEGER PRIMARY KEY AUTOINCREMENT", so that ids are never reused.
// Read back: the type code from the declared type word, the size from the type (Text: from its
// length), the attributes 17 for the AUTOINCREMENT key, 2 for Text and Memo, 1 otherwise.
//
// SQLite index names are unique in the whole file, while the declarations name indexes per table
// ("PrimaryKey" on every table), so an index is stored as "<table>.<name>" and read back as <name>.
// "PrimaryKey" becomes a unique index on the key.
#pragma once

#include "database/TableDeclaration.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace SchemaCatalog {

// A double-quoted SQL identifier.
QString identifier(const QString& name);

// The column type for a field: "VARCHAR(255)", "INTEGER PRIMARY KEY AUTOINCREMENT", ...
QString columnType(const FieldDeclaration& field);
// `"name" TYPE`, as in CREATE TABLE and ALTER TABLE ... ADD COLUMN.
QString columnDefinition(const FieldDeclaration& field);

// The name under which an index of `table` is stored in the file, and back (a name without the
// table's prefix is taken as it stands).
QString storedIndexName(const QString& table, const QString& index);
QString declaredIndexName(const QString& table, const QString& storedName);

// The statements that create the table and its indexes. A field named twice (compared without
// regard to case) is created once.
QStringList createTableStatements(const TableDeclaration& table);
// The CREATE INDEX statement of one index; empty for the placeholder or an empty field string.
QString createIndexStatement(const QString& table, const IndexDeclaration& index);

// --- Reading the file's structure. Every reader returns nullopt when the file cannot be read (logged).

// The user tables of the file, in the order SQLite keeps them.
[[nodiscard]] std::optional<QStringList> tableNames(Database& db);
// The first table whose name in upper case equals `upperName`; an empty text when none does.
[[nodiscard]] std::optional<QString> findTableUpper(Database& db, const QString& upperName);

// A column as the declarations describe it; type 0 for a column type that no declaration produces.
[[nodiscard]] std::optional<QList<FieldDeclaration>> columns(Database& db, const QString& table);
// The indexes of a table under their declared names, with their field strings ("+id;-ddate").
[[nodiscard]] std::optional<QList<IndexDeclaration>> indexes(Database& db, const QString& table);

} // namespace SchemaCatalog
