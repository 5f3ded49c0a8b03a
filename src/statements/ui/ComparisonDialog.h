// The counts of the comparison statement: the store's products at the date in a grid, the actual
// quantity of each typed over its book quantity, printed on "Печать". Nothing typed is stored.
#pragma once

#include "statements/InventoryData.h"

#include <QDialog>
#include <vector>

class QTableWidget;
class Session;

class ComparisonDialog : public QDialog {
    Q_OBJECT
public:
    ComparisonDialog(
        Session& session, const std::vector<InventoryRow>& rows, const QString& caption, QWidget* parent = nullptr);

    // The actual quantities, one per row, after "Печать".
    const std::vector<double>& counts() const { return m_counts; }
    QTableWidget* grid() const { return m_grid; }

private:
    void accept() override;

    Session& m_session;
    std::vector<InventoryRow> m_rows;
    QTableWidget* m_grid = nullptr;
    std::vector<double> m_counts;
};
