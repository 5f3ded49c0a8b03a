// Report-style lists: a QTreeView over a ListModel. Columns carry their alignment; rows are sorted
// by keys that SortListView keeps in the model beside the shown texts (ListSort::SortKeyRole).
#pragma once

#include "common/ListSort.h"

#include <QList>
#include <QStandardItemModel>
#include <QString>

class QTreeView;

// A list's model: a cell without an alignment of its own takes its column's.
class ListModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The system's alignment codes of a column.
enum class ColumnAlignment { Left = 0, Right = 1, Centre = 2 };

struct ListColumn {
    QString caption;
    ColumnAlignment alignment = ColumnAlignment::Left;
};

// Hides the list, removes its columns and rows and adds the columns in order; each inner list is a
// group of columns side by side. The list stays hidden for the caller to size, fill and show.
// A view without a ListModel is given one.
void SetListColumns(QTreeView* view, const QList<QList<ListColumn>>& columns);

// Sorts the rows by `column` (0 is the first column) with keys of `keyKind`, descending when asked.
// A column the list does not have leaves it as it is.
void SortListView(QTreeView* view, int column, bool descending, ListSort::KeyKind keyKind);
