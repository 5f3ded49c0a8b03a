/*
 * Refills a list from prepared rows, fitting each to the columns the model already has.
 */
#include "widgets/ui/TwoLevelListView.h"

#include <QStandardItemModel>
#include <QTreeView>

void FillListFromQueries(QTreeView* view, const QList<TwoLevelRow>& rows)
{
    auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
    if (!model)
        return;
    // Unlike clear(), this keeps the columns and their captions.
    model->setRowCount(0);
    for (const TwoLevelRow& row : rows) {
        QList<QStandardItem*> items;
        for (int column = 0; column < model->columnCount(); ++column) {
            // With 3 columns, a row of 2 cells gets an empty third, and a fourth cell would be
            // left out.
            auto* item = new QStandardItem(column < row.cells.size() ? row.cells[column] : QString());
            item->setEditable(false);
            items.append(item);
        }
        if (!items.isEmpty())
            items[0]->setData(row.key, TwoLevelKeyRole);
        model->appendRow(items);
    }
}
