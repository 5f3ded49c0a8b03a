/*
 * Keeps the first rows and columns of a table in sight by laying three child tables over its
 * viewport: a top band, a left band and the corner where they meet. They share the table's model
 * and selection, and follow its scroll bars and section sizes. The mouse passes through them to
 * the table, where indexAt and visualRect translate between the place a frozen cell is shown and
 * the place the scrolled table has it. Spans, hidden sections and grid settings are copied when
 * refreshFrozen runs, as after a new model or new frozen counts.
 */
#include "widgets/ui/FrozenTableView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <vector>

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
    // Each band follows one bar only: the top band moves sideways with the table, the left band up
    // and down. The corner follows neither.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    for (const Qt::Orientation axis : { Qt::Horizontal, Qt::Vertical }) {
        connect(header(this, axis), &QHeaderView::sectionResized, this, [this, axis](int section, int, int size) {
            resizeFrozen(axis, section, size);
            placeOverlays();
        });
    }
}

// An overlay only draws: it takes no focus, no mouse and no edits, so keys and clicks stay with
// the table, whose indexAt finds the frozen cell under the pointer.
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

// The table's own setModel() also arrives here with a fresh selection. A view refuses a selection
// that belongs to another model, so an overlay still on a different model is passed over.
void FrozenTableView::setSelectionModel(QItemSelectionModel* selection)
{
    QTableView::setSelectionModel(selection);
    for (QTableView* view : { m_top, m_left, m_corner }) {
        if (selection && view->model() == selection->model())
            view->setSelectionModel(selection);
    }
}

void FrozenTableView::setFrozenCount(int rows, int columns)
{
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    refreshFrozen();
}

void FrozenTableView::refreshFrozen()
{
    for (QTableView* view : { m_top, m_left, m_corner }) {
        // Old spans go first, because copySpans() only adds spans and would leave a removed one
        // standing.
        view->clearSpans();
        view->setWordWrap(wordWrap());
        view->setShowGrid(showGrid());
        view->setGridStyle(gridStyle());
        view->setSelectionMode(selectionMode());
        view->setSelectionBehavior(selectionBehavior());
    }
    copySections(Qt::Horizontal);
    copySections(Qt::Vertical);
    copySpans();
    // Last, because the scroll positions copied there are limited by ranges that depend on the
    // section sizes.
    placeOverlays();
}

QHeaderView* FrozenTableView::header(const QTableView* view, Qt::Orientation axis)
{
    return axis == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
}

void FrozenTableView::resizeFrozen(Qt::Orientation axis, int section, int size)
{
    // The band along the axis has every section; the band across it and the corner the frozen ones.
    header(axis == Qt::Horizontal ? m_top : m_left, axis)->resizeSection(section, size);
    if (section < frozen(axis)) {
        header(axis == Qt::Horizontal ? m_left : m_top, axis)->resizeSection(section, size);
        header(m_corner, axis)->resizeSection(section, size);
    }
}

// With 2 frozen columns out of 10, the top band shows all 10, while the left band and the corner
// show only columns 0 and 1. A section hidden in the table is hidden in the overlays too.
void FrozenTableView::copySections(Qt::Orientation axis)
{
    QTableView* along = axis == Qt::Horizontal ? m_top : m_left;
    const QHeaderView* own = header(this, axis);
    for (int i = 0; i < own->count(); ++i) {
        const bool hidden = own->isSectionHidden(i);
        const bool outside = i >= frozen(axis);
        header(along, axis)->setSectionHidden(i, hidden);
        header(axis == Qt::Horizontal ? m_left : m_top, axis)->setSectionHidden(i, outside || hidden);
        header(m_corner, axis)->setSectionHidden(i, outside || hidden);
        // A hidden section reports size 0, which is not worth copying over the overlay's size.
        if (!hidden)
            resizeFrozen(axis, i, own->sectionSize(i));
    }
}

void FrozenTableView::copySpans()
{
    if (!model())
        return;
    const int rows = model()->rowCount(rootIndex());
    const int columns = model()->columnCount(rootIndex());
    // Each merged cell once, from its top-left cell, when it starts in a frozen row or column.
    std::vector<bool> covered(static_cast<size_t>(rows) * static_cast<size_t>(columns), false);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The flags lie row by row: with 5 columns, cell (2, 3) is flag 2 * 5 + 3 = 13. With 2
            // frozen rows and 1 frozen column, cell (4, 0) is examined and cell (4, 3) is skipped.
            if (covered[static_cast<size_t>(r) * columns + c] || (r >= m_rows && c >= m_columns))
                continue;
            const int down = rowSpan(r, c);
            const int across = columnSpan(r, c);
            if (down <= 1 && across <= 1)
                continue;
            // Marking stops at the table's edge, so a span reaching past it cannot write outside
            // the flags.
            for (int i = r; i < std::min(r + down, rows); ++i)
                for (int k = c; k < std::min(c + across, columns); ++k)
                    covered[static_cast<size_t>(i) * columns + k] = true;
            // The full span goes to each overlay; the sections an overlay hides add no size, so
            // only the part it shows takes up room.
            for (QTableView* view : { m_top, m_left, m_corner })
                view->setSpan(r, c, down, across);
        }
        // Past the frozen rows only the frozen columns matter.
        if (r >= m_rows && m_columns == 0)
            break;
    }
}

int FrozenTableView::frozenHeight() const
{
    int height = 0;
    // Stops at the model's end when more rows are frozen than exist. Three frozen rows of 30
    // pixels with the middle one hidden give 60.
    for (int i = 0; model() && i < std::min(m_rows, model()->rowCount(rootIndex())); ++i)
        height += isRowHidden(i) ? 0 : rowHeight(i);
    return height;
}

int FrozenTableView::frozenWidth() const
{
    int width = 0;
    for (int i = 0; model() && i < std::min(m_columns, model()->columnCount(rootIndex())); ++i)
        width += isColumnHidden(i) ? 0 : columnWidth(i);
    return width;
}

// Gives the frozen section at an unscrolled offset together with its start, or { -1, 0 } when none
// is there. For widths 40, hidden and 60, offset 70 lies in the third section, from 40 up to but
// not including 100, and gives { 2, 40 }.
std::pair<int, int> FrozenTableView::frozenSectionAt(Qt::Orientation axis, int offset) const
{
    const bool across = axis == Qt::Horizontal;
    int start = 0;
    for (int i = 0; model() && i < frozen(axis); ++i) {
        const bool hidden = across ? isColumnHidden(i) : isRowHidden(i);
        const int size = hidden ? 0 : (across ? columnWidth(i) : rowHeight(i));
        if (offset >= start && offset < start + size)
            return { i, start };
        start += size;
    }
    return { -1, 0 };
}

void FrozenTableView::placeOverlays()
{
    // Setting the scroll modes lays the table out before the overlays exist.
    if (!m_corner)
        return;
    // The overlays are children of the table, not of its viewport, so they need the viewport's
    // place within the table. The bands are clipped to it and cannot cover the headers or scroll
    // bars.
    const QRect area = viewport()->geometry();
    const int h = std::min(frozenHeight(), area.height());
    const int w = std::min(frozenWidth(), area.width());
    m_top->setGeometry(area.x(), area.y(), area.width(), h);
    m_left->setGeometry(area.x(), area.y(), w, area.height());
    m_corner->setGeometry(area.x(), area.y(), w, h);
    m_top->setVisible(h > 0);
    m_left->setVisible(w > 0);
    m_corner->setVisible(h > 0 && w > 0);
    // All three overlap at the top left, where the bands would show scrolled cells over the frozen
    // ones.
    m_corner->raise();
    // The signals tell only changes, so an overlay that was just resized or given a model has its
    // position set here.
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenTableView::updateGeometries()
{
    // The base class settles the viewport's margins first; the overlays are placed by the result.
    QTableView::updateGeometries();
    placeOverlays();
}

// Turns a point on a band into the point where the scrolled table has that cell. With rows of 20
// pixels, two of them frozen and the table scrolled by 100, y = 25 falls in row 1, which starts at
// 20 on the band and at -80 in the table, so the lookup uses -80 + 25 - 20 = -75.
QModelIndex FrozenTableView::indexAt(const QPoint& point) const
{
    QPoint at = point;
    // Inside a frozen band the cell is the one of the frozen row or column shown there.
    if (point.y() >= 0 && point.y() < frozenHeight()) {
        const auto [row, start] = frozenSectionAt(Qt::Vertical, point.y());
        if (row >= 0)
            at.setY(rowViewportPosition(row) + point.y() - start);
    }
    if (point.x() >= 0 && point.x() < frozenWidth()) {
        const auto [column, start] = frozenSectionAt(Qt::Horizontal, point.x());
        if (column >= 0)
            at.setX(columnViewportPosition(column) + point.x() - start);
    }
    return QTableView::indexAt(at);
}

// The reverse of indexAt: row 1 of that example, at -80 in the scrolled table, is moved by 100
// back to 20. The bar values can be added as they are because scrolling is by pixel.
QRect FrozenTableView::visualRect(const QModelIndex& index) const
{
    QRect rect = QTableView::visualRect(index);
    if (!index.isValid() || rect.isNull())
        return rect;
    // A frozen cell is shown where it stands with nothing scrolled.
    if (index.row() < m_rows)
        rect.translate(0, verticalScrollBar()->value());
    if (index.column() < m_columns)
        rect.translate(horizontalScrollBar()->value(), 0);
    return rect;
}

void FrozenTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Taken before the base class scrolls, since it may move the table to reach a frozen cell that
    // is in sight anyway.
    const int across = horizontalScrollBar()->value();
    const int down = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A frozen cell keeps the scrolling across its band; any other cell comes out from under the band.
    const auto clear = [](QScrollBar* bar, bool isFrozen, int before, int start, int band) {
        if (isFrozen)
            bar->setValue(before);
        else if (start < band)
            bar->setValue(bar->value() - (band - start));
    };
    // With a band 40 pixels high, an unfrozen row that ends up at 10 is 30 pixels under it; the
    // bar goes back by 30 and the row starts at 40, just below the band.
    clear(verticalScrollBar(), index.row() < m_rows, down, rowViewportPosition(index.row()), frozenHeight());
    clear(horizontalScrollBar(), index.column() < m_columns, across, columnViewportPosition(index.column()),
        frozenWidth());
}
