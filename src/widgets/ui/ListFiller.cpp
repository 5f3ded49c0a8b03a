/*
 * Runs a list code's query, puts its items into a combo box or list widget, and reads an item's
 * key back. FillList stores each key as a qint64 under Qt::UserRole, the role ItemKey reads, so
 * the two must change together.
 */
#include "widgets/ui/ListFiller.h"

#include <QComboBox>
#include <QListWidget>

bool FillList(QComboBox* control, Database* db, ListCode kind, const ListFilters& filters,
    const ListArguments& arguments, bool keep)
{
    if (!control)
        return false;
    const ListResult list = ListItems(db, kind, filters, arguments);
    if (!keep)
        control->clear();
    for (const ListItem& item : list.items)
        control->addItem(item.text, QVariant::fromValue<qint64>(item.data));
    // Items read before a failure have been added by now; the result only reports it.
    return !list.failed;
}

bool FillList(QListWidget* control, Database* db, ListCode kind, const ListFilters& filters,
    const ListArguments& arguments, bool keep)
{
    if (!control)
        return false;
    const ListResult list = ListItems(db, kind, filters, arguments);
    if (!keep)
        control->clear();
    for (const ListItem& item : list.items) {
        // Constructing the item with the list as parent appends it and gives the list its
        // ownership.
        auto* row = new QListWidgetItem(item.text, control);
        row->setData(Qt::UserRole, QVariant::fromValue<qint64>(item.data));
    }
    return !list.failed;
}

std::optional<qint64> ItemKey(const QComboBox* control, int index)
{
    if (!control)
        return std::nullopt;
    if (index < 0)
        index = control->currentIndex();
    // An empty combo box, or one with nothing chosen, still has -1 here.
    if (index < 0 || index >= control->count())
        return std::nullopt;
    return control->itemData(index).toLongLong();
}

std::optional<qint64> ItemKey(const QListWidget* control, int row)
{
    if (!control)
        return std::nullopt;
    if (row < 0)
        row = control->currentRow();
    // item() returns null for a row outside the list, including a currentRow() of -1.
    const QListWidgetItem* item = control->item(row);
    if (!item)
        return std::nullopt;
    return item->data(Qt::UserRole).toLongLong();
}
