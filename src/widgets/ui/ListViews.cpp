/*
 * Sets up the columns of a report-style list and sorts its rows by computed keys. SetListColumns
 * keeps each column's alignment in the header, from where ListModel::data lends it to cells that
 * have none. SortListView writes keys under a role of their own and sorts on that role, leaving
 * the shown texts alone.
 */
#include "widgets/ui/ListViews.h"

#include "widgets/ListSort.h"

#include <QHeaderView>
#include <QTreeView>

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const QVariant own = QStandardItemModel::data(index, role);
    if (role == Qt::TextAlignmentRole && !own.isValid() && index.isValid())
        return headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
    return own;
}

void SetListColumns(QTreeView* view, const QList<QList<ListColumn>>& columns)
{
    view->hide();
    // A plain QStandardItemModel fails this cast too and is replaced, since it would not pass on
    // the column's alignment.
    auto* model = qobject_cast<ListModel*>(view->model());
    if (!model) {
        model = new ListModel(view);
        view->setModel(model);
    }
    model->clear();
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    int index = 0;
    for (const QList<ListColumn>& group : columns) {
        for (const ListColumn& column : group) {
            // The column must exist first: setHeaderData refuses a section beyond the last. Groups
            // run on in one count, so groups of 2 and 3 columns take indexes 0-1 and 2-4.
            model->setColumnCount(index + 1);
            model->setHeaderData(index, Qt::Horizontal, column.caption);
            model->setHeaderData(index, Qt::Horizontal,
                QVariant::fromValue(ListSort::columnAlignment(column.alignment)), Qt::TextAlignmentRole);
            ++index;
        }
    }
}

void SortListView(QTreeView* view, int column, bool descending, int keyKind)
{
    auto* model = qobject_cast<QStandardItemModel*>(view->model());
    if (!model || column < 0 || column >= model->columnCount())
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row, column);
        if (!item)
            continue;
        const QVariant key = ListSort::key(item->text(), keyKind);
        if (key.isValid())
            item->setData(key, ListSort::SortKeyRole);
    }
    model->setSortRole(ListSort::SortKeyRole);
    model->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
