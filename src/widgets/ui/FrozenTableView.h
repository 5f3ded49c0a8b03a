// A table whose first rows and columns (one of each unless set otherwise) stay in place while the rest
// scrolls under them, as the captions of a spreadsheet do. They are drawn by views laid over the table that share its
// model and its selection, so their cells look, colour and select as the table's own; the overlays take no mouse input
// of their own: the table answers for them, finding the frozen cell under the pointer.
#pragma once

#include <QTableView>
#include <utility>

class FrozenTableView : public QTableView {
public:
    explicit FrozenTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

    // How many leading rows and columns stay in place (1 and 1 unless set).
    void setFrozenCount(int rows, int columns);

    // Copies the table's rows, columns, sizes, hidden sections and the spans of the frozen rows and
    // columns to the overlays; call it after the table has been (re)filled or its sections changed.
    void refreshFrozen();

    // A cell of a frozen row or column is found where it is shown, whatever the scrolling.
    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    // Scrolls no cell under the frozen row or column, and never scrolls for a frozen cell's sake.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Height of the frozen rows and width of the frozen columns, pixels (0 when hidden).
    [[nodiscard]] int frozenHeight() const;
    [[nodiscard]] int frozenWidth() const;

protected:
    void updateGeometries() override;

private:
    QTableView* makeOverlay(const QString& name);
    void placeOverlays();
    static QHeaderView* header(const QTableView* view, Qt::Orientation axis);
    // Gives a section of the table's axis its size in the overlays that show it.
    void resizeFrozen(Qt::Orientation axis, int section, int size);
    // Copies the sections of one axis (sizes, hidden ones).
    void copySections(Qt::Orientation axis);
    // Copies the merged cells that start in a frozen row or column.
    void copySpans();
    [[nodiscard]] int frozen(Qt::Orientation axis) const { return axis == Qt::Horizontal ? m_columns : m_rows; }
    // The frozen section shown at `offset` pixels from the band's start, with its own start; -1 when none.
    [[nodiscard]] std::pair<int, int> frozenSectionAt(Qt::Orientation axis, int offset) const;

    QTableView* m_top = nullptr;
    QTableView* m_left = nullptr;
    QTableView* m_corner = nullptr;
    int m_rows = 1;
    int m_columns = 1;
};
