// Report-style lists: a QTreeView over a ListModel. Columns carry their alignment; rows are sorted
// by keys that SortListView keeps in the model beside the shown texts (ListSort::SortKeyRole).
#pragma once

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

struct ListColumn {
    QString caption;
    // 0 left, 1 right, 2 centre.
    int alignment = 0;
};

// Hides the list, removes its columns and rows and adds the columns in order; each inner list is a
// group of columns side by side. The list stays hidden for the caller to size, fill and show.
// A view without a ListModel is given one.
void SetListColumns(QTreeView* view, const QList<QList<ListColumn>>& columns);

// Sorts the rows by `column` (0 is the first column) with keys of `keyKind` (ListSort::KeyKind),
// descending when asked. A column the list does not have leaves it as it is.
void SortListView(QTreeView* view, int column, bool descending, int keyKind);
