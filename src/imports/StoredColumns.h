// What a column of the file's own tables takes, read from the file's structure: a switch, a text of
// at most so many characters, a whole or decimal number within the range the one table of ranges gives
// the column, a date. Every import holds what it stores to it, so that no door stores what the column's
// card refuses nor cuts what it stores.
#pragma once

#include "common/TypedNumbers.h"

#include <QHash>
#include <QString>
#include <optional>

class Database;

struct StoredColumn {
    enum class Type { Other, Boolean, Text, Whole, Number, Date };
    Type type = Type::Other;
    // A text column: the most characters it takes (0: no limit).
    int length = 0;
    // A number column: the range of what it takes.
    std::optional<TypedNumbers::Bounds> bounds;
};

class StoredColumns {
public:
    explicit StoredColumns(Database& db);

    // The column `column` of `table` (names without regard to case); Type::Other when the file has no
    // such column or its structure cannot be read (the database then checks what is stored).
    [[nodiscard]] StoredColumn of(const QString& table, const QString& column);

private:
    Database& m_db;
    QHash<QString, QHash<QString, StoredColumn>> m_tables;
};
