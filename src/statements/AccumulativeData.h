// The figures of the accumulative statements of a store: for a period, one row per posted document that
// moved the store's stock (the expense documents, with the menu-requirement each one issues, or the
// receipts with their suppliers), one column per product in the product's own unit, and the totals of
// every product. Drafts move no stock and are left out; so are the opening lots and the write-offs.
#pragma once

#include <QDate>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class Database;

struct AccumulativeRequest {
    // The expense switch: the expense documents when set, the receipts otherwise.
    bool expense = true;
    QDate from;
    QDate to;
    // The store (STORAGES.IDSS) whose lots the documents move.
    qint64 store = 0;
    // One product only; 0 for every product.
    qint64 product = 0;
};

struct AccumulativeProduct {
    qint64 id = 0;
    QString name;
    QString unit;
    // The period's totals: the quantity in the product's own unit and the money, both unrounded.
    double quantity = 0;
    double sum = 0;
    // The price of one unit of the product's own unit where every line of it came from lots of that one
    // price (to the fourth decimal); empty where the prices differ.
    std::optional<double> onePrice = std::nullopt;
};

// A document's figure per product column, kept for the columns it moved only (the rest read 0): a year's
// statement has thousands of products and documents, each moving a few of them, and kept whole its rows
// would be a hundred megabytes of zeros.
class ColumnFigures {
public:
    ColumnFigures() = default;
    // `moved`: how many columns are to be added.
    explicit ColumnFigures(std::size_t columns, std::size_t moved = 0)
        : m_columns(columns)
    {
        m_moved.reserve(moved);
    }
    // The number of columns; 0 for figures not kept.
    std::size_t size() const { return m_columns; }
    bool empty() const { return m_columns == 0; }
    // The figure of `column`: 0 where the document did not move it.
    double operator[](std::size_t column) const;
    // The columns moved, in order, with their figures.
    const std::vector<std::pair<int, double>>& moved() const { return m_moved; }
    // Adds a moved column's figure after those added before it (a column past them).
    void append(int column, double value) { m_moved.emplace_back(column, value); }
    // The same figure in every column.
    friend bool operator==(const ColumnFigures& a, const ColumnFigures& b);

private:
    std::size_t m_columns = 0;
    std::vector<std::pair<int, double>> m_moved;
};

struct AccumulativeRow {
    qint64 documentId = 0;
    QDate date;
    // "Меню-требование № 5", "Расход № Р-1", "Приход № 12".
    QString document;
    // The receipt's supplier; empty for an expense.
    QString supplier;
    // Per product column (the order of AccumulativeStatementData::products): quantity and money.
    ColumnFigures quantities;
    ColumnFigures sums;
    double sum = 0;
};

struct AccumulativeStatementData {
    // The columns, by name.
    std::vector<AccumulativeProduct> products;
    // By date, then in the order the documents were made.
    std::vector<AccumulativeRow> rows;
    double sum = 0;
};

// The statement's figures; nullopt when the documents cannot be read (logged). Without `documentSums` each
// row's money per product (AccumulativeRow::sums) is left empty: the printed statement shows it nowhere, and
// a year's of it is a hundred megabytes made and handed back for nothing.
[[nodiscard]] std::optional<AccumulativeStatementData> ReadAccumulativeStatement(
    Database& db, const AccumulativeRequest& request, bool documentSums = true);

// The running totals: for each day with documents, the row index of its last document and the
// quantities and money of every product summed from the period's start to the end of that day. Without
// `productSums` the days' `sums` stay empty and the rows' own are not read (they may be gone): the days
// have their quantities and their whole money only.
struct AccumulativeDayTotal {
    QDate date;
    int lastRow = 0;
    std::vector<double> quantities;
    std::vector<double> sums;
    double sum = 0;
};
std::vector<AccumulativeDayTotal> AccumulativeRunningTotals(
    const AccumulativeStatementData& data, bool productSums = true);
