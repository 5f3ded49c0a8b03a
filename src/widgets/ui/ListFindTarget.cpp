/*
 * Gives a search access to a tree view's rows and to the group box beside it. Callers count rows
 * from 1 and the model from 0, so each method that takes a row subtracts one, while columns pass
 * through unchanged. The mark has no flag of its own: setMarked writes it as cell colour and font,
 * and isMarked reads the colour back.
 */
#include "widgets/ui/ListFindTarget.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

const QColor kMarkColour(255, 0, 0);

} // namespace

void SetRowMarked(QStandardItemModel* model, int row, bool marked)
{
    for (int column = 0; column < model->columnCount(); ++column) {
        QStandardItem* item = model->item(row, column);
        // A position never given an item holds null and stays unpainted.
        if (!item)
            continue;
        item->setForeground(marked ? kMarkColour : QColor(Qt::black));
        QFont font = item->font();
        font.setBold(marked);
        item->setFont(font);
    }
}

ListFindTarget::ListFindTarget(QTreeView* list, QComboBox* groupList)
    : m_list(list)
    , m_groups(groupList)
{
}

QStandardItemModel* ListFindTarget::model() const
{
    // Looked up on each call, so a model replaced in the view is picked up; null when the view has
    // none or one of another type.
    return m_list ? qobject_cast<QStandardItemModel*>(m_list->model()) : nullptr;
}

qsizetype ListFindTarget::rowCount() const
{
    const QStandardItemModel* m = model();
    return m ? m->rowCount() : 0;
}

int ListFindTarget::columnCount() const
{
    const QStandardItemModel* m = model();
    return m ? m->columnCount() : 0;
}

QString ListFindTarget::text(qsizetype row, int column) const
{
    const QStandardItem* item = model() ? model()->item(int(row - 1), column) : nullptr;
    return item ? item->text() : QString();
}

bool ListFindTarget::isMarked(qsizetype row) const
{
    // One cell answers for the row, as SetRowMarked colours all its items alike; without an item
    // in column 1 the row counts as unmarked.
    const QStandardItem* item = model() ? model()->item(int(row - 1), 1) : nullptr;
    return item && item->foreground().color() == kMarkColour;
}

void ListFindTarget::setMarked(qsizetype row, bool marked)
{
    if (QStandardItemModel* m = model())
        SetRowMarked(m, int(row - 1), marked);
}

void ListFindTarget::clearSelection()
{
    if (m_list && m_list->selectionModel())
        m_list->selectionModel()->clearSelection();
}

void ListFindTarget::showRow(qsizetype row)
{
    QStandardItemModel* m = model();
    if (!m)
        return;
    const QModelIndex index = m->index(int(row - 1), 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    m_list->viewport()->update();
    m_list->setFocus();
}

int ListFindTarget::groupCount() const
{
    return m_groups ? m_groups->count() : 0;
}

int ListFindTarget::currentGroup() const
{
    // -1 means either no group box or no group chosen in it.
    return m_groups ? m_groups->currentIndex() : -1;
}

void ListFindTarget::setCurrentGroup(int group)
{
    if (m_groups)
        m_groups->setCurrentIndex(group);
}
