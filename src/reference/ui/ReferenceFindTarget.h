// The search engine's view of a reference window: its main list, whose rows a ReferenceRowModel
// holds behind the view's look proxy, and its group list.
#pragma once

#include "widgets/ui/ListFindTarget.h"

class ReferenceRowModel;
class frmSprav;

class ReferenceFindTarget : public ListFindTarget {
public:
    explicit ReferenceFindTarget(frmSprav& window);

    qsizetype rowCount() const override;
    int columnCount() const override;
    QString text(qsizetype row, int column) const override;
    bool isMarked(qsizetype row) const override;
    void setMarked(qsizetype row, bool marked) override;
    void showRow(qsizetype row) override;

private:
    ReferenceRowModel* model() const;

    QTreeView* m_view;
};
