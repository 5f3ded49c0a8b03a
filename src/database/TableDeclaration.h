// The schema of the database file as data: one declaration per table (fields with their type code,
// size and attribute code, indexes with their field strings, default values of a first row), for the
// 36 base tables that every file must hold as declared and the 38 further tables that a file gets
// when it lacks them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Field type codes. The numbers are those stored in the declarations since the first versions of the
// program; SchemaCatalog maps each to one SQLite column type and back.
namespace FieldType {
constexpr int Boolean = 1;
constexpr int Byte = 2;
constexpr int Integer = 3; // signed 16-bit
constexpr int Long = 4; // signed 32-bit
constexpr int Currency = 5;
constexpr int Single = 6;
constexpr int Double = 7;
constexpr int DateTime = 8;
constexpr int Text = 10; // size = maximum number of characters
constexpr int Memo = 12;

// The numbers a field of a number type holds, bounds included.
struct Range {
    double least = 0;
    double greatest = 0;
};
// The range of a number type (Byte to Double); nullopt for any other type.
std::optional<Range> numberRange(int type);
} // namespace FieldType

// Field attribute codes: fixed size, variable size, auto-increment counter (the key).
namespace FieldAttribute {
constexpr int Fixed = 1;
constexpr int Variable = 2;
constexpr int Counter = 17;
} // namespace FieldAttribute

struct FieldDeclaration {
    QString name;
    int type = 0;
    int size = 0;
    int attributes = 0;
};

struct IndexDeclaration {
    // A name that is a single blank stands for "no index": neither checked nor created.
    QString name;
    // Fields separated by ";", each preceded by "+" (ascending) or "-" (descending): "+id".
    QString fields;

    [[nodiscard]] bool isPlaceholder() const { return name == QLatin1String(" "); }
};

struct TableDeclaration {
    QString CurrentTableName;
    QList<FieldDeclaration> fields;
    // Values of a first row, element k for field k (element 0, the key, empty); empty for most tables.
    QStringList defaultValues;
    QList<IndexDeclaration> indexes;

    const FieldDeclaration* field(const QString& name) const;
};

namespace Schema {

constexpr int BaseTableCount = 36;
constexpr int FurtherTableCount = 38;
// Further tables 37 and 38 are declared but no open creates them.
constexpr int CreatedFurtherTableCount = 36;

// Base table at `position` 1..36, in the order in which files are checked and created.
// Precondition: 1 <= position <= 36.
const TableDeclaration& baseTable(int position);

// Further table `number` 1..38; null for any other number.
const TableDeclaration* furtherTable(int number);

} // namespace Schema

// Replaces `declaration` by further table `number` (1..38); any other number leaves it as it was.
void FurtherTableLayout(int number, TableDeclaration& declaration);

// The default values of the recipe-collection table: the key's empty value, then "Сборник" for
// the full and the short name.
void CollectionSeedNames(TableDeclaration& declaration);
