#include "reference/ui/ReferenceDeleteCommands.h"

#include "reference/RowDelete.h"
#include "reference/WholeListCommands.h"
#include "reference/ui/frmSprav.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QTreeView>
#include <algorithm>

namespace ReferenceUi {

namespace {

class DeleteCommands : public CommandContext {
public:
    using CommandContext::CommandContext;

    Handled run(RecordCommand command, QTreeView* list)
    {
        switch (command) {
        case RecordCommand::DeleteAllNorms: {
            if (code != W::Norms)
                return false;
            const int position = w.mainList()->currentIndex().row();
            if (!DeleteAllNorms(session, filterKey(w), w.filterCombo()->currentText()))
                return true;
            w.refresh();
            if (position >= 0 && position < w.mainList()->model()->rowCount()) {
                w.mainList()->setCurrentIndex(w.mainList()->model()->index(position, 0));
                w.FillDetailList();
            }
            return true;
        }
        case RecordCommand::DeleteSelectedRows:
            deleteRows(list);
            return true;
        default:
            return std::nullopt;
        }
    }

private:
    using W = WindowState;

    // The delete command on `list`; afterwards the lists are refilled and the row at the place of the
    // first deleted one is selected.
    void deleteRows(QTreeView* list)
    {
        if (code == W::VitaminContents || code == W::Substitutions || code == W::StockLots)
            list = w.detailList();
        DeleteRequest request;
        request.code = code;
        request.filterKey = filterKey(w);
        QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            DeleteListRow item;
            item.id = rowKey(list, row);
            for (int column = 0; column < model->columnCount(); ++column)
                item.cells << model->index(row, column).data().toString();
            request.rows << item;
        }
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            request.selected << index.row();
        std::sort(request.selected.begin(), request.selected.end());
        request.focused = list->currentIndex().isValid() ? list->currentIndex().row() : -1;

        const DeleteResult result = DeleteSelectedRows(session, request);
        list->setFocus();
        if (result.deleted == 0) {
            // Nothing went: the status line shows the list as it stands, not a count of nothing.
            w.showRowStatus(list);
            return;
        }
        // The count of rows deleted stays in the status line through the refill that follows.
        w.holdRowStatus(true);
        const auto release = qScopeGuard([this] { w.holdRowStatus(false); });
        int position = result.firstPosition;
        if (code == W::Recipes || code == W::Outputs || code == W::VitaminContents || code == W::Substitutions) {
            w.FillDetailList();
            if (code == W::Outputs)
                return;
        } else {
            // The refill starts the main list at its first row; rows deleted from the detail list stay
            // under the main row they were shown for.
            const qint64 mainRow = list == w.detailList() ? selectedKey(w.mainList()) : 0;
            w.refresh();
            if (selectKey(w.mainList(), mainRow))
                w.FillDetailList();
        }
        if (position >= list->model()->rowCount())
            position = list->model()->rowCount() - 1;
        list->clearSelection();
        if (position < 0)
            return;
        const QModelIndex index = list->model()->index(position, 0);
        list->setCurrentIndex(index);
        list->scrollTo(index);
        if (list == w.mainList() && w.detailList()->isVisible())
            w.FillDetailList();
    }
};

} // namespace

Handled RunDeleteCommand(frmSprav& window, RecordCommand command, QTreeView* list)
{
    return DeleteCommands(window).run(command, list);
}

} // namespace ReferenceUi
