// The search engine's view of a reference window: its main list and its group list.
#pragma once

#include "common/FindInList.h"

class QComboBox;
class QTreeView;
class ReferenceRowModel;
class frmSprav;

class ReferenceFindTarget : public FindTarget {
public:
    explicit ReferenceFindTarget(frmSprav& window);

    qsizetype rowCount() const override;
    int columnCount() const override;
    QString text(qsizetype row, int column) const override;
    bool isMarked(qsizetype row) const override;
    void setMarked(qsizetype row, bool marked) override;
    void clearSelection() override;
    void showRow(qsizetype row) override;
    int groupCount() const override;
    int currentGroup() const override;
    void setCurrentGroup(int group) override;

private:
    ReferenceRowModel* model() const;

    QTreeView* m_list;
    QComboBox* m_groups;
};
