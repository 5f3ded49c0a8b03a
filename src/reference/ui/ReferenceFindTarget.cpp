#include "reference/ui/ReferenceFindTarget.h"

#include "reference/ReferenceRowModel.h"
#include "reference/ui/frmSprav.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTreeView>

// The searched columns are numbered as the lists of the reference books were first laid out, with a
// leading column of their own: column k is the list's column k - 1 here.

ReferenceFindTarget::ReferenceFindTarget(frmSprav& window)
    : m_list(window.mainList())
    , m_groups(window.filterCombo())
{
}

ReferenceRowModel* ReferenceFindTarget::model() const
{
    const auto* proxy = qobject_cast<QAbstractProxyModel*>(m_list->model());
    return qobject_cast<ReferenceRowModel*>(proxy ? proxy->sourceModel() : m_list->model());
}

qsizetype ReferenceFindTarget::rowCount() const
{
    const ReferenceRowModel* m = model();
    return m ? m->rowCount() : 0;
}

int ReferenceFindTarget::columnCount() const
{
    const ReferenceRowModel* m = model();
    return m ? m->columnCount() + 1 : 0;
}

QString ReferenceFindTarget::text(qsizetype row, int column) const
{
    const ReferenceRowModel* m = model();
    if (!m || column < 1)
        return QString();
    return m->row(int(row - 1)).cells.value(column - 1);
}

bool ReferenceFindTarget::isMarked(qsizetype row) const
{
    const ReferenceRowModel* m = model();
    return m && m->row(int(row - 1)).colour == ReferenceRowModel::Colour::Red;
}

void ReferenceFindTarget::setMarked(qsizetype row, bool marked)
{
    if (ReferenceRowModel* m = model())
        m->setLook(int(row - 1), marked ? ReferenceRowModel::Colour::Red : ReferenceRowModel::Colour::Default, marked);
}

void ReferenceFindTarget::clearSelection()
{
    if (m_list->selectionModel())
        m_list->selectionModel()->clearSelection();
}

void ReferenceFindTarget::showRow(qsizetype row)
{
    const QModelIndex index = m_list->model()->index(int(row - 1), 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    m_list->viewport()->update();
    m_list->setFocus();
}

int ReferenceFindTarget::groupCount() const
{
    return m_groups ? m_groups->count() : 0;
}

int ReferenceFindTarget::currentGroup() const
{
    return m_groups ? m_groups->currentIndex() : -1;
}

void ReferenceFindTarget::setCurrentGroup(int group)
{
    if (m_groups)
        m_groups->setCurrentIndex(group);
}
