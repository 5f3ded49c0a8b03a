#include "common/ui/FrozenTableView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

using namespace Qt::StringLiterals;

FrozenTableView::FrozenTableView(QWidget* parent)
    : QTableView(parent)
{
    // Pixel scrolling keeps the overlays in step with the table to the pixel.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    m_top = makeOverlay(u"frozenRow"_s);
    m_left = makeOverlay(u"frozenColumn"_s);
    m_corner = makeOverlay(u"frozenCorner"_s);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        m_top->setColumnWidth(column, size);
        if (column == 0) {
            m_left->setColumnWidth(0, size);
            m_corner->setColumnWidth(0, size);
        }
        placeOverlays();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        m_left->setRowHeight(row, size);
        if (row == 0) {
            m_top->setRowHeight(0, size);
            m_corner->setRowHeight(0, size);
        }
        placeOverlays();
    });
}

QTableView* FrozenTableView::makeOverlay(const QString& name)
{
    auto* view = new QTableView(this);
    view->setObjectName(name);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(ScrollPerPixel);
    view->setVerticalScrollMode(ScrollPerPixel);
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(NoEditTriggers);
    view->hide();
    return view;
}

void FrozenTableView::setModel(QAbstractItemModel* model)
{
    // The overlays take the model first: the table hands them its new selection as it takes it.
    for (QTableView* view : { m_top, m_left, m_corner })
        view->setModel(model);
    QTableView::setModel(model);
    refreshFrozen();
}

void FrozenTableView::setSelectionModel(QItemSelectionModel* selection)
{
    QTableView::setSelectionModel(selection);
    for (QTableView* view : { m_top, m_left, m_corner }) {
        if (selection && view->model() == selection->model())
            view->setSelectionModel(selection);
    }
}

void FrozenTableView::refreshFrozen()
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    for (QTableView* view : { m_top, m_left, m_corner }) {
        view->clearSpans();
        view->setWordWrap(wordWrap());
        view->setShowGrid(showGrid());
        view->setGridStyle(gridStyle());
        view->setSelectionMode(selectionMode());
        view->setSelectionBehavior(selectionBehavior());
    }
    // A merged cell is copied once, from its first section.
    for (int c = 0, covered = 0; c < columns; ++c) {
        const bool hidden = isColumnHidden(c);
        m_top->setColumnHidden(c, hidden);
        m_left->setColumnHidden(c, c != 0 || hidden);
        m_corner->setColumnHidden(c, c != 0 || hidden);
        if (!hidden) {
            m_top->setColumnWidth(c, columnWidth(c));
            if (c == 0) {
                m_left->setColumnWidth(0, columnWidth(0));
                m_corner->setColumnWidth(0, columnWidth(0));
            }
        }
        if (c >= covered && columnSpan(0, c) > 1) {
            m_top->setSpan(0, c, 1, columnSpan(0, c));
            covered = c + columnSpan(0, c);
        }
    }
    for (int r = 0, covered = 0; r < rows; ++r) {
        const bool hidden = isRowHidden(r);
        m_left->setRowHidden(r, hidden);
        m_top->setRowHidden(r, r != 0 || hidden);
        m_corner->setRowHidden(r, r != 0 || hidden);
        if (!hidden) {
            m_left->setRowHeight(r, rowHeight(r));
            if (r == 0) {
                m_top->setRowHeight(0, rowHeight(0));
                m_corner->setRowHeight(0, rowHeight(0));
            }
        }
        if (r >= covered && rowSpan(r, 0) > 1) {
            m_left->setSpan(r, 0, rowSpan(r, 0), 1);
            covered = r + rowSpan(r, 0);
        }
    }
    placeOverlays();
}

int FrozenTableView::frozenHeight() const
{
    return model() && model()->rowCount(rootIndex()) > 0 && !isRowHidden(0) ? rowHeight(0) : 0;
}

int FrozenTableView::frozenWidth() const
{
    return model() && model()->columnCount(rootIndex()) > 0 && !isColumnHidden(0) ? columnWidth(0) : 0;
}

void FrozenTableView::placeOverlays()
{
    // Setting the scroll modes lays the table out before the overlays exist.
    if (!m_corner)
        return;
    const QRect area = viewport()->geometry();
    const int h = std::min(frozenHeight(), area.height());
    const int w = std::min(frozenWidth(), area.width());
    m_top->setGeometry(area.x(), area.y(), area.width(), h);
    m_left->setGeometry(area.x(), area.y(), w, area.height());
    m_corner->setGeometry(area.x(), area.y(), w, h);
    m_top->setVisible(h > 0);
    m_left->setVisible(w > 0);
    m_corner->setVisible(h > 0 && w > 0);
    m_corner->raise();
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenTableView::updateGeometries()
{
    QTableView::updateGeometries();
    placeOverlays();
}

QModelIndex FrozenTableView::indexAt(const QPoint& point) const
{
    QPoint at = point;
    // Inside a frozen band the cell is the one of the first row or column shown there.
    if (point.y() >= 0 && point.y() < frozenHeight())
        at.setY(rowViewportPosition(0));
    if (point.x() >= 0 && point.x() < frozenWidth())
        at.setX(columnViewportPosition(0));
    return QTableView::indexAt(at);
}

QRect FrozenTableView::visualRect(const QModelIndex& index) const
{
    QRect rect = QTableView::visualRect(index);
    if (!index.isValid() || rect.isNull())
        return rect;
    if (index.row() == 0)
        rect.translate(0, -rowViewportPosition(0));
    if (index.column() == 0)
        rect.translate(-columnViewportPosition(0), 0);
    return rect;
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int across = horizontalScrollBar()->value();
    const int down = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    if (index.row() == 0) {
        verticalScrollBar()->setValue(down);
    } else {
        const int top = rowViewportPosition(index.row());
        if (top < frozenHeight())
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (frozenHeight() - top));
    }
    if (index.column() == 0) {
        horizontalScrollBar()->setValue(across);
    } else {
        const int left = columnViewportPosition(index.column());
        if (left < frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - left));
    }
}
