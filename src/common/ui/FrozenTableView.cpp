/*
 * Keeps the first row and first column of a table in view while the rest scrolls, by laying three
 * more table views over its viewport: a top band, a left band and their shared corner. They show
 * the same model and, when it belongs to that model, the same selection, and they follow the
 * table's scroll bars and section sizes. The table itself still handles the mouse, so indexAt,
 * visualRect and scrollTo translate between where a frozen cell is shown and where scrolling has
 * really put it.
 */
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
    // The links run one way, from the table to its bands: the top band follows sideways scrolling
    // only and the left band vertical scrolling only, so each stays on its frozen row or column.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    for (const Qt::Orientation axis : { Qt::Horizontal, Qt::Vertical }) {
        connect(header(this, axis), &QHeaderView::sectionResized, this, [this, axis](int section, int, int size) {
            resizeFrozen(axis, section, size);
            placeOverlays();
        });
    }
}

QTableView* FrozenTableView::makeOverlay(const QString& name)
{
    auto* view = new QTableView(this);
    view->setObjectName(name);
    view->setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to the table's viewport beneath, where indexAt finds the frozen
    // cell; without this the overlay would take the clicks itself.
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
        // A view accepts only a selection model built on its own model, so an overlay still
        // holding another model is passed over.
        if (selection && view->model() == selection->model())
            view->setSelectionModel(selection);
    }
}

// Copies the table's look, hidden sections, sizes and merged cells to the overlays. Only later
// size changes are followed by signal, so after a change of spans, hidden sections or grid
// settings this has to run again.
void FrozenTableView::refreshFrozen()
{
    for (QTableView* view : { m_top, m_left, m_corner }) {
        view->clearSpans();
        view->setWordWrap(wordWrap());
        view->setShowGrid(showGrid());
        view->setGridStyle(gridStyle());
        view->setSelectionMode(selectionMode());
        view->setSelectionBehavior(selectionBehavior());
    }
    copySections(Qt::Horizontal);
    copySections(Qt::Vertical);
    placeOverlays();
}

QHeaderView* FrozenTableView::header(const QTableView* view, Qt::Orientation axis)
{
    return axis == Qt::Horizontal ? view->horizontalHeader() : view->verticalHeader();
}

void FrozenTableView::resizeFrozen(Qt::Orientation axis, int section, int size)
{
    // The band along the axis has every section; the band across it and the corner the first alone.
    header(axis == Qt::Horizontal ? m_top : m_left, axis)->resizeSection(section, size);
    // Section 0 is present in three overlays: a new width of column 0 goes to the top band, the
    // left band and the corner, while that of column 3 goes to the top band alone.
    if (section == 0) {
        header(axis == Qt::Horizontal ? m_left : m_top, axis)->resizeSection(0, size);
        header(m_corner, axis)->resizeSection(0, size);
    }
}

void FrozenTableView::copySections(Qt::Orientation axis)
{
    QTableView* along = axis == Qt::Horizontal ? m_top : m_left;
    const QHeaderView* own = header(this, axis);
    for (int i = 0, covered = 0; i < own->count(); ++i) {
        const bool hidden = own->isSectionHidden(i);
        header(along, axis)->setSectionHidden(i, hidden);
        // Across its own direction a band keeps just section 0, and loses that too when the table
        // hides it.
        header(axis == Qt::Horizontal ? m_left : m_top, axis)->setSectionHidden(i, i != 0 || hidden);
        header(m_corner, axis)->setSectionHidden(i, i != 0 || hidden);
        // A hidden section reports size 0, which must not be copied as its real size.
        if (!hidden)
            resizeFrozen(axis, i, own->sectionSize(i));
        // A merged cell of the first row or column is copied once, from its first section.
        const int span = axis == Qt::Horizontal ? columnSpan(0, i) : rowSpan(i, 0);
        // The span is reported for each section it covers, not just the first. With columns 2 to 4
        // merged, i = 2 sets covered to 5, so columns 3 and 4 do not set overlapping spans.
        if (i >= covered && span > 1) {
            if (axis == Qt::Horizontal)
                along->setSpan(0, i, 1, span);
            else
                along->setSpan(i, 0, span, 1);
            covered = i + span;
        }
    }
}

// Gives 0 without a model, without rows or with the first row hidden, which hides the band and
// turns off the translations that depend on it.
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
    // A scroll bar clamps what it is given to its current range, so a value sent before the
    // overlay had its new size may have been cut short; it is set again here.
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenTableView::updateGeometries()
{
    // The base class settles the viewport's place first, since the overlays are laid out from it.
    QTableView::updateGeometries();
    placeOverlays();
}

// With a first row 30 high and the table scrolled down by 100, row 0 really lies at -100. A point
// at y = 10 is inside the band, so it is moved to -100 and the base class answers row 0 instead of
// the row hidden beneath.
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

// The reverse of indexAt: a first-row cell that scrolling has put at -100 is moved back to 0,
// where the band shows it. The corner cell is moved in both directions.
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
    // Both positions are taken before the base class scrolls, as it knows nothing of the bands and
    // would scroll back to the start for a frozen cell.
    const int across = horizontalScrollBar()->value();
    const int down = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A frozen cell keeps the scrolling across its band; any other cell comes out from under the band.
    const auto clear = [](QScrollBar* bar, bool frozen, int before, int start, int band) {
        if (frozen)
            bar->setValue(before);
        else if (start < band)
            bar->setValue(bar->value() - (band - start));
    };
    // The cell's position is read after the base class has scrolled. A row left at 10 under a band
    // of 30 lowers the scroll value by 20, which brings the row down to 30, just below the band.
    clear(verticalScrollBar(), index.row() == 0, down, rowViewportPosition(index.row()), frozenHeight());
    clear(horizontalScrollBar(), index.column() == 0, across, columnViewportPosition(index.column()), frozenWidth());
}
