// Lists with two levels: one row per row of a master query, some columns taken from a second,
// grouped query over all the master rows at once and pivoted here by heading (the outputs of the
// dishes of a planned day, one column per type of eaters).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

class Database;

struct TwoLevelColumn {
    enum class Source {
        None, // the cell is not set
        Pivot, // the value under `field` (its "." read as "_") in the row's pivot
        Master, // the master row's field `field`
    };
    Source source = Source::None;
    QString field;
};

struct TwoLevelQuery {
    // One list row per row, in its order.
    QString masterSql;
    QVariantList masterParams;
    // The master field whose value finds the row's pivot values ("c.id"), and the one that keys the row.
    QString idField;
    QString keyField;
    // Rows of (id, heading, value); the first value of an id and heading counts.
    QString pivotSql;
    QVariantList pivotParams;
    // Column 0 is the row's own text and stays empty; column i is sub-item i.
    QList<TwoLevelColumn> columns;
};

struct TwoLevelRow {
    // "R" followed by the key field's value.
    QString key;
    // One text per column; a null text for a column that is not set.
    QStringList cells;
};

// The rows of the list; nullopt when the master query fails (logged). A pivot query that fails leaves
// every pivot cell blank. Blank values (null, empty, spaces only) show as a single space.
std::optional<QList<TwoLevelRow>> FillListFromQueries(Database& db, const TwoLevelQuery& query);

// A value as a list cell shows it: a single space when blank, numbers with a decimal comma, dates dd.MM.yyyy.
QString ListCellText(const QVariant& value);

// The outputs of the dishes of a planned day: one row per output of a type of eaters of the menu type,
// headed by the type's short name (with `withMenuType`, short name "." menu type name).
TwoLevelQuery DayDishOutputs(qint64 day, qint64 menuType, bool byCategory, bool withMenuType);
