// The search engine's view of a reference window: its list (a QTreeView over a QStandardItemModel)
// and its group list (a combo box, absent for a table that is not grouped).
#pragma once

#include "widgets/FindInList.h"

class QComboBox;
class QStandardItemModel;
class QTreeView;

class ListFindTarget : public FindTarget {
public:
    ListFindTarget(QTreeView* list, QComboBox* groupList);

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
    QStandardItemModel* model() const;

    QTreeView* m_list;
    QComboBox* m_groups;
};

// Paints every cell of a list row red and bold (marked) or black and regular.
void SetRowMarked(QStandardItemModel* model, int row, bool marked);
