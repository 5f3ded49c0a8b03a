/*
 * Lets a search count, read, mark and show the rows of the main list by numbers that start at 1,
 * turning each into the model's 0-based row.
 */
#include "reference/ui/ReferenceFindTarget.h"

#include "reference/ReferenceRowModel.h"
#include "reference/ui/frmSprav.h"

#include <QAbstractProxyModel>
#include <QTreeView>

// The search fields (NAMETABLE.xpole) number the columns from 1 for the list's first column, so
// column k is the model's column k - 1.

ReferenceFindTarget::ReferenceFindTarget(frmSprav& window)
    : ListFindTarget(window.mainList(), window.filterCombo())
    , m_view(window.mainList())
{
}

// Looked up on each call and null when the view holds another kind of model; callers test for
// that.
ReferenceRowModel* ReferenceFindTarget::model() const
{
    const auto* proxy = qobject_cast<QAbstractProxyModel*>(m_view->model());
    return qobject_cast<ReferenceRowModel*>(proxy ? proxy->sourceModel() : m_view->model());
}

qsizetype ReferenceFindTarget::rowCount() const
{
    const ReferenceRowModel* m = model();
    return m ? m->rowCount() : 0;
}

int ReferenceFindTarget::columnCount() const
{
    // One more than the model has: 5 columns give 6, so the 1-based column 5 still lies below the
    // count.
    const ReferenceRowModel* m = model();
    return m ? m->columnCount() + 1 : 0;
}

QString ReferenceFindTarget::text(qsizetype row, int column) const
{
    const ReferenceRowModel* m = model();
    if (!m || column < 1)
        return QString();
    // value() gives an empty text for a column past the row's cells.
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

void ReferenceFindTarget::showRow(qsizetype row)
{
    // The index comes from the view's own model, proxy included, because a view does not accept an
    // index of the source model.
    const QModelIndex index = m_view->model()->index(int(row - 1), 0);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    m_view->viewport()->update();
    m_view->setFocus();
}
