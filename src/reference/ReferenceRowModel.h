// The rows of one list of the reference window: texts as shown, the row's key in item data, sort keys
// computed from the column's kind, and a look (colour role, boldness) that the window turns into
// palette colours and fonts.
#pragma once

#include "reference/ReferenceLayout.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

class QSqlQuery;

class ReferenceRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole, // qint64: the row's key (the layout's last column)
        SecondKeyRole = Qt::UserRole + 1, // qint64: the unit of a stock row
        ColourRole = Qt::UserRole + 2, // Colour
        BoldRole = Qt::UserRole + 3, // bool
    };
    enum class Colour { Default, Red, ActiveTitle, Shadow };

    struct Row {
        QStringList cells;
        qint64 key = 0;
        qint64 secondKey = 0;
        Colour colour = Colour::Default;
        bool bold = false;
        // Only the first cells are bold (a nested dish's label).
        int boldLeading = 0;
    };

    explicit ReferenceRowModel(QObject* parent = nullptr);

    void setColumns(const QList<ColumnSpec>& columns);
    const QList<ColumnSpec>& columns() const { return m_columns; }
    void setRows(QList<Row> rows);
    void clearRows() { setRows({}); }
    const QList<Row>& rows() const { return m_rows; }
    const Row& row(int index) const { return m_rows.at(index); }
    // Changes the look of the rows (the marks of a master row) without refilling.
    void setLook(int row, Colour colour, bool bold);

    // Rows from a query: one per record, the cells by the columns' fields (matched without regard to
    // case; a missing field leaves its cells empty), the key from the last column. False when the
    // query failed while it was read.
    // `each` may complete a row from its record (values not shown in a column).
    [[nodiscard]] bool appendFromQuery(
        QSqlQuery& query, QList<Row>& out, const std::function<void(const QSqlQuery&, Row&)>& each = {}) const;
    // The text of a value as a list shows it: empty for null, numbers in the user's notation without
    // group separators, stored dates as dd.MM.yyyy, line breaks (CR LF) as one blank; `money` shows a
    // number to the kopeck with two decimals.
    static QString cellText(const QVariant& value, bool money = false);

    // Sorts the rows by the column's keys, keeping the order of equal keys.
    void sortBy(int column, bool descending);
    int rowOfKey(qint64 key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ColumnSpec> m_columns;
    QList<Row> m_rows;
};
