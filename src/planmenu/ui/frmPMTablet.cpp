// The tablet view of the plan-menu window and the analyses beside its lists: the grid of planned days
// by meals with its checks, the details of the chosen cell, the clipboard and the drag of dishes, and
// the summary against the norms. The core works everything out; this renders it and forwards.
#include "planmenu/ui/frmPM.h"

#include "common/Prompt.h"
#include "openings/CardEditorOpening.h"
#include "planmenu/DishPicker.h"
#include "planmenu/ui/frmSD1Map.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/ListCodes.h"
#include "widgets/Prerequisites.h"
#include "widgets/ui/ListFiller.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Sizes from the core and the stored section width are in twips, 1440 to the inch, and 15 of them
// make a pixel at 96 dpi. The divisions are whole-number ones: 2450 / 15 gives 163 pixels.
constexpr int TwipsPerPixel = 15;
const QColor Red(255, 0, 0);

// The cast is unchecked, so the view must hold a QStandardItemModel directly, not a proxy.
// buildTablet() sets one for the details list; the summary list must keep to the same rule.
QStandardItemModel* listModel(QTreeView* view)
{
    return static_cast<QStandardItemModel*>(view->model());
}

// Fills a report list with the columns and the rows of an analysis table.
void fillAnalysisList(QTreeView* view, const QList<AnalysisColumn>& columns, const QList<QList<AnalysisCell>>& rows)
{
    auto* model = listModel(view);
    // clear() drops the header labels along with the rows, so the captions are set again below and
    // the number of columns may differ from one table to the next.
    model->clear();
    QStringList captions;
    for (const AnalysisColumn& c : columns)
        captions.append(c.caption);
    model->setHorizontalHeaderLabels(captions);
    for (const auto& row : rows) {
        QList<QStandardItem*> items;
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QStandardItem(row.at(c).text);
            item->setEditable(false);
            if (row.at(c).bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (row.at(c).red)
                item->setForeground(Red);
            // A row may have more cells than there are columns; the extra cells fall back to 0,
            // left alignment.
            const int alignment = c < columns.size() ? columns.at(c).alignment : 0;
            // The codes are 1 for right and 2 for centre; other values align left.
            item->setTextAlignment(alignment == 1 ? Qt::AlignRight | Qt::AlignVCenter
                    : alignment == 2              ? Qt::AlignCenter
                                                  : Qt::AlignLeft | Qt::AlignVCenter);
            items.append(item);
        }
        model->appendRow(items);
    }
}

} // namespace

// Builds the page of the view stack with the grid above and the details frame below. The
// eater-type combo must exist before this runs, because its signal is connected at the end.
void frmPM::buildTablet(QWidget* page)
{
    page->setObjectName(u"tabletPage"_s);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, page);
    // The day names and the slot numbers stay in sight while the plan scrolls.
    m_grid = new FrozenTableView(split);
    m_grid->setObjectName(u"HF"_s);
    m_gridModel = new QStandardItemModel(m_grid);
    // The model is set before the selection signal is connected below: setModel() gives the view a
    // new selection model, and a connection made to the old one would be lost. PMTablet() later
    // clears this model instead of replacing it, so the connection holds.
    m_grid->setModel(m_gridModel);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setWordWrap(true);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // Keys arrive at the grid itself and mouse events at its viewport, so the filter sits on both;
    // tabletEvent() tells them apart by the watched object.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    // Without tracking, mouse moves arrive only while a button is held, and the ingredient tips of
    // tabletEvent() would not appear on hovering.
    m_grid->viewport()->setMouseTracking(true);
    // PMTablet() moves the current cell itself while it rebuilds; m_rebuilding keeps that move
    // from being taken as the person's choice.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_rebuilding)
            tabletCellChosen();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        // A double click drops a waiting copy, not a waiting cut.
        m_copyPending = false;
        const TabletCellIds ids = currentCell();
        // A cell without a dish opens the picker to add one, a cell with a dish opens it to change
        // that dish.
        PMPickDish(ids.dish == 0);
    });

    m_detailsFrame = new QWidget(split);
    m_detailsFrame->setObjectName(u"FrmListHF"_s);
    auto* frameLayout = new QVBoxLayout(m_detailsFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_details = new QTreeView(m_detailsFrame);
    m_details->setObjectName(u"ListHF"_s);
    m_details->setRootIsDecorated(false);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setModel(new QStandardItemModel(m_details));
    frameLayout->addWidget(m_details, 1);
    auto* boxes = new QHBoxLayout;
    m_detailsCost = new QCheckBox(u"Рассчитать стоимость"_s, m_detailsFrame);
    m_detailsCost->setObjectName(u"Check2"_s);
    m_detailsVitamins = new QCheckBox(u"Рассчитать витамины"_s, m_detailsFrame);
    m_detailsVitamins->setObjectName(u"Check3"_s);
    m_repeatCheck = new QCheckBox(u"Выполнять проверку на повтор блюд"_s, m_detailsFrame);
    m_repeatCheck->setObjectName(u"Check4"_s);
    m_repeatCheck->setChecked(true);
    boxes->addWidget(m_detailsCost);
    boxes->addWidget(m_detailsVitamins);
    boxes->addWidget(m_repeatCheck);
    boxes->addStretch();
    // The index goes into the object name and on to ChangeSectionWidth(), where 0 means narrower
    // and 1 wider.
    for (const auto& [index, tip, icon] : { std::tuple { 1, u"Больше ширина секций"_s, u"zoom-in"_s },
             std::tuple { 0, u"Меньше ширина секций"_s, u"zoom-out"_s } }) {
        auto* button = new QToolButton(m_detailsFrame);
        button->setObjectName(u"Вид_"_s + QString::number(index));
        button->setToolTip(tip);
        button->setIcon(QIcon::fromTheme(icon));
        button->setText(index == 0 ? u"<"_s : u">"_s);
        const int which = index;
        connect(button, &QToolButton::clicked, this, [this, which] { ChangeSectionWidth(which); });
        boxes->addWidget(button);
    }
    frameLayout->addLayout(boxes);
    // Spare height is shared three parts to the grid and one to the details.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    // Remembers the position in the list, not the key of the type, then rebuilds the tablet for
    // it. m_choosing is set while fillEaterTypes() refills the combo; without that test the
    // clearing would store -1 over the remembered position and start needless rebuilds.
    connect(m_eaterTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_choosing)
            return;
        if (m_session.settings)
            m_session.settings->setValue(Settings::User, u"DG_TIP6"_s, QString::number(index));
        PMTablet(false, false);
    });
}

qint64 frmPM::eaterType() const
{
    // An empty combo or one with no current item has no key, which becomes 0.
    return ItemKey(m_eaterTypes).value_or(0);
}

// A button hidden for the current view counts as disabled, such as keyUp while the tablet is
// shown. An unknown key gives a null action and so false.
bool frmPM::toolbarKeyEnabled(const QString& key) const
{
    const QAction* a = m_actions.value(key);
    return a && a->isVisible() && a->isEnabled();
}

// Brings the toolbar, the view stack and the eater-type combo in line with m_status and
// m_tabletView. The keys named here must be registered in m_actions beforehand, since value()
// returns null for a missing key and the result is used at once.
void frmPM::PMToolbarState()
{
    const bool byMeals = m_status == MenuComposition::ByMeals;
    // The tablet exists only for the composition by meals; another composition forces the lists
    // back before the buttons are set from m_tabletView.
    if (!byMeals)
        m_tabletView = false;
    m_actions.value(u"keyMap"_s)->setEnabled(byMeals);
    m_actions.value(u"keyMap"_s)->setChecked(m_tabletView);
    m_actions.value(u"keyTable"_s)->setChecked(!m_tabletView);
    for (const char* key : { "keyUp", "keyDown", "keyCopy1" })
        m_actions.value(QString::fromLatin1(key))->setVisible(!m_tabletView);
    for (const char* key : { "keyCut", "keyPaste" })
        m_actions.value(QString::fromLatin1(key))->setVisible(m_tabletView);
    m_actions.value(u"keyAdd"_s)->setToolTip(m_tabletView ? u"Добавить блюдо"_s : u"Новая запись"_s);
    m_actions.value(u"keyEdit"_s)->setToolTip(m_tabletView ? u"Изменить блюдо"_s : u"Изменить"_s);
    m_eaterTypes->setVisible(m_tabletView);
    m_actions.value(u"keyPrintPMP"_s)->setVisible(m_tabletView);
    m_views->setCurrentIndex(m_tabletView ? 1 : 0);
    // This method may run many times without a switch, so the last announced view is compared
    // first. The flag changes before the signal goes out, so a slot that calls back in here does
    // not announce the same switch twice.
    if (m_viewAnnounced != m_tabletView) {
        m_viewAnnounced = m_tabletView;
        Q_EMIT viewChanged();
    }
}

void frmPM::fillEaterTypes()
{
    // Held until the remembered position is restored, so the combo's handler neither stores nor
    // rebuilds; the caller has to rebuild the tablet itself when it needs to.
    m_choosing = true;
    m_eaterTypes->clear();
    // With no database or a failed read the combo ends up empty, and eaterType() then gives 0.
    const auto types = m_session.db() ? PlanMenuEaterTypes(*m_session.db(), menuType()) : std::nullopt;
    for (const auto& [id, name] : types.value_or(QList<QPair<qint64, QString>>()))
        m_eaterTypes->addItem(name, id);
    int index = 0;
    // The leading zero makes the text begin with a digit whatever is stored: an empty setting
    // becomes "0", "3" becomes "03".
    if (m_session.settings)
        index = static_cast<int>(LeadingNumber(u"0"_s + m_session.settings->text(Settings::User, u"DG_TIP6"_s)));
    // The remembered position may come from a menu type with more eaters: with 3 types a stored 7
    // becomes 2. An empty list is handled apart, because std::clamp needs a lower bound not above
    // the upper one.
    m_eaterTypes->setCurrentIndex(m_eaterTypes->count() > 0 ? std::clamp(index, 0, m_eaterTypes->count() - 1) : -1);
    m_choosing = false;
}

// Paints one grid cell entirely from m_tablet, so taking a highlight off is simply rendering the
// cell again with `highlighted` false.
void frmPM::renderCell(int row, int column, bool highlighted)
{
    // The pair -1, -1 stands for "no cell" in the highlight and clipboard members; it is turned
    // away here so that callers need not test for it.
    if (row < 0 || column < 0 || row >= m_tablet.rowCount || column >= m_tablet.columnCount)
        return;
    const TabletCell& cell = m_tablet.at(row, column);
    QStandardItem* item = m_gridModel->item(row, column);
    // Setting the row and column counts leaves the cells of the model without items, so the first
    // rendering creates them.
    if (!item) {
        item = new QStandardItem;
        m_gridModel->setItem(row, column, item);
    }
    item->setText(cell.text);
    QFont f = m_grid->font();
    f.setBold(cell.bold);
    item->setFont(f);
    item->setTextAlignment(cell.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (highlighted) {
        item->setBackground(m_grid->palette().color(QPalette::Highlight));
        item->setForeground(QColor(255, 255, 255));
        return;
    }
    // An invalid QVariant removes the colour and lets the view's own one show. Both roles must be
    // written even for a plain cell, or the colours of an earlier highlight would stay on it.
    item->setData(cell.face ? QVariant(m_grid->palette().color(QPalette::Button)) : QVariant(), Qt::BackgroundRole);
    item->setData(cell.red ? QVariant(Red) : QVariant(), Qt::ForegroundRole);
}

// Forgets the waiting cut, copy or drag, asks the core for a new table, renders it, then sets the
// cursor and refreshes the details. A rebuild therefore also ends a pending clipboard operation,
// which PMPaste() and the Escape key rely on.
void frmPM::PMTablet(bool goToRow, bool keepCell)
{
    m_actions.value(u"keyPaste"_s)->setEnabled(false);
    if (m_session.prompt)
        m_session.prompt->status(u"Идет заполнение планшета."_s);
    m_copyPending = false;
    m_cutPending = false;
    // The old coordinates must go before the new table arrives; otherwise PMDetails(), through
    // HighlightTabletCell(), would repaint cells that now mean something else.
    m_highlightCell = { -1, -1 };
    m_clipboardCell = { -1, -1 };
    m_dragFrom = { -1, -1 };
    // Read before the model is cleared, since clearing it invalidates the current index. Row 2,
    // column 1 is the starting cell when no cell is kept.
    const QModelIndex before = m_grid->currentIndex();
    int row = keepCell && before.isValid() ? before.row() : 2;
    int column = keepCell && before.isValid() ? before.column() : 1;
    m_rebuilding = true;
    // The leading :: reaches the core's function; without it the name would find this member.
    // PMDetails(), PMSummary() and PMDeleteCell() do the same.
    const auto built = m_session.db() ? ::PMTablet(m_session, menuType(), eaterType()) : std::nullopt;
    // A failed build leaves a default table, which is given one cell so that at() has an element
    // to return.
    m_tablet = built.value_or(PlanMenuTablet {});
    if (m_tablet.cells.isEmpty())
        m_tablet.cells.resize(1);
    m_gridModel->clear();
    // Spans belong to the view, not to the model, so those of the former table are removed
    // separately.
    m_grid->clearSpans();
    m_gridModel->setRowCount(m_tablet.rowCount);
    m_gridModel->setColumnCount(m_tablet.columnCount);
    for (int r = 0; r < m_tablet.rowCount; ++r) {
        for (int c = 0; c < m_tablet.columnCount; ++c) {
            renderCell(r, c, false);
            // A span over two columns is set only when there is a second column to cover.
            if (m_tablet.at(r, c).spansTwo && c + 1 < m_tablet.columnCount)
                m_grid->setSpan(r, c, 1, 2);
        }
        // Zero hides the row, a positive height is converted from twips (300 gives 20 pixels), and
        // a row with no stated height gets -1 and is left at the view's default.
        const int h = m_tablet.rowHeights.value(r, -1);
        m_grid->setRowHidden(r, h == 0);
        if (h > 0)
            m_grid->setRowHeight(r, h / TwipsPerPixel);
    }
    applySectionWidths();
    // The plan row wins over the kept cell. When it is not in the new table, the row and column
    // chosen above stay.
    if (goToRow) {
        if (const auto at = m_tablet.cellOfPlanRow(m_planRow)) {
            row = at->first;
            column = at->second;
        }
    }
    // The new table may be smaller than the old one: a kept row 12 in a table of 9 rows becomes 8.
    // The clamps need at least one row and one column.
    row = std::clamp(row, 0, m_tablet.rowCount - 1);
    column = std::clamp(column, 0, m_tablet.columnCount - 1);
    // Moved while m_rebuilding is still set, so tabletCellChosen() does not run and m_chosen and
    // m_planRow stay as they were. The details and the highlight follow from the explicit
    // PMDetails() call below.
    m_grid->setCurrentIndex(m_gridModel->index(row, column));
    m_rebuilding = false;
    PMDetails();
    LayoutWindow();
    m_grid->setFocus();
    m_grid->scrollTo(m_gridModel->index(row, column));
    updateCommands();
}

// The result is in twips. A missing settings store, a zero or a negative number also ends in the
// default of 2450.
int frmPM::sectionWidth() const
{
    // A stored width that is no number would hide the dishes: the default serves instead.
    const int stored = m_session.settings
        ? static_cast<int>(LeadingNumber(m_session.settings->text(Settings::User, u"minWidthRows"_s, u"2450"_s)))
        : 0;
    return stored > 0 ? stored : 2450;
}

// Can run on its own after a change of width, because m_tablet keeps the core's widths and the
// person's width is put in only here, without a new read of the plan.
void frmPM::applySectionWidths()
{
    const int section = sectionWidth();
    for (int c = 0; c < m_tablet.columnCount; ++c) {
        // PlanMenuTablet::SectionWidth is a marker for the dish columns, replaced by the person's
        // width. A column with no stated width is narrow, and a width of 0 hides the column.
        int w = m_tablet.columnWidths.value(c, PlanMenuTablet::NarrowWidth);
        if (w == PlanMenuTablet::SectionWidth)
            w = section;
        m_grid->setColumnHidden(c, w == 0);
        if (w > 0)
            m_grid->setColumnWidth(c, w / TwipsPerPixel);
    }
    // Comes after the loop, so the frozen part is refreshed once the final widths are set.
    m_grid->refreshFrozen();
}

// From 2450, wider gives 2500 (166 pixels), while narrower would give 2400 and is raised back to
// 2450. The value must be stored before applySectionWidths(), which reads it back through
// sectionWidth().
void frmPM::ChangeSectionWidth(int index)
{
    // Narrower or wider by 50 twips, never below the default.
    const int w = std::max(sectionWidth() + (index == 0 ? -50 : 50), 2450);
    if (m_session.settings)
        m_session.settings->setValue(Settings::User, u"minWidthRows"_s, QString::number(w));
    applySectionWidths();
}

TabletCellIds frmPM::currentCell() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? ReadTabletCell(m_tablet, i.row(), i.column()) : TabletCellIds {};
}

// Moves the highlight to the current cell. With `keepClipboardCell` the source of a waiting cut or
// copy stays painted; without it both painted cells go plain. m_clipboardCell itself is not reset
// here, that is left to the callers.
void frmPM::HighlightTabletCell(bool keepClipboardCell)
{
    if (keepClipboardCell) {
        // Right after a copy at 4, 3 both members hold 4, 3, so a click on 5, 3 leaves the source
        // painted. At the next click, on 6, 3, they differ and 5, 3 goes plain.
        if (m_clipboardCell != m_highlightCell)
            renderCell(m_highlightCell.first, m_highlightCell.second, false);
    } else {
        renderCell(m_highlightCell.first, m_highlightCell.second, false);
        renderCell(m_clipboardCell.first, m_clipboardCell.second, false);
    }
    const QModelIndex i = m_grid->currentIndex();
    m_highlightCell = i.isValid() ? QPair<int, int> { i.row(), i.column() } : QPair<int, int> { -1, -1 };
    renderCell(m_highlightCell.first, m_highlightCell.second, true);
}

void frmPM::tabletCellChosen()
{
    if (menuType() == 0)
        return;
    // While a cut or copy waits, a click only chooses where it goes.
    if (m_copyPending || m_cutPending) {
        HighlightTabletCell(true);
        return;
    }
    // Stands before the lock test, so a locked plan can still be looked through; choosing a cell
    // for changes happens only past that test.
    PMDetails();
    if (locked())
        return;
    const TabletCellIds ids = currentCell();
    updateCommands();
    // A cell without a dish leaves m_chosen and m_planRow at the dish chosen last.
    if (ids.dish <= 0) {
        m_actions.value(u"keyPaste"_s)->setEnabled(false);
        return;
    }
    m_chosen = ids;
    m_planRow = ids.planRow;
}

void frmPM::PMDetails()
{
    if (!m_tabletView)
        return;
    // Unpaints the clipboard source too. tabletCellChosen() therefore does not come here while a
    // cut or copy waits.
    HighlightTabletCell(false);
    const TabletCellIds ids = currentCell();
    const DetailsRequest request { menuType(), eaterType(), ids.dish, ids.meal, ids.day, m_detailsCost->isChecked(),
        m_detailsVitamins->isChecked() };
    const auto details = m_session.db() ? ::PMDetails(m_session, request) : std::nullopt;
    // Without a result the old details are cleared, so that they do not stand beside another cell.
    if (!details) {
        listModel(m_details)->clear();
        return;
    }
    m_detailsColumns = details->columns;
    fillAnalysisList(m_details, details->columns, details->rows);
    LayoutWindow();
}

// Serves the list view only; while the tablet is shown it leaves the summary untouched.
void frmPM::PMSummary()
{
    if (m_tabletView)
        return;
    auto* model = listModel(m_summary);
    // Unlike clear(), this keeps the columns and captions, so an outcome with no table shows an
    // empty list under its former headings.
    model->removeRows(0, model->rowCount());
    SummaryRequest request;
    request.menuType = menuType();
    request.day = m_shownDay;
    request.dishRow = selectedDishRow();
    // The summary counts the lists as filled only when both the days and the dishes have rows.
    request.listsFilled = m_days->model()->rowCount() > 0 && m_dishes->model()->rowCount() > 0;
    // With no current tab the index is -1, which the clamp turns into the first tab.
    request.tab = static_cast<SummaryTab>(std::clamp(m_tabs->currentIndex(), 0, 2));
    request.cost = m_cost->isChecked();
    request.vitamins = m_vitamins->isChecked();
    const auto summary = m_session.db() ? ::PMSummary(m_session, request) : std::nullopt;
    QWidget* frame = m_summary->parentWidget();
    // On a failed read the rows are already gone, while the captions and the visibility stay as
    // they were.
    if (!summary)
        return;
    // With empty lists the day and meal tabs keep their former captions.
    if (request.listsFilled) {
        m_tabs->setTabText(1, summary->dayCaption);
        m_tabs->setTabText(2, summary->mealCaption);
    }
    if (summary->outcome == PlanMenuSummary::Outcome::Hidden) {
        m_tabs->hide();
        frame->hide();
        return;
    }
    // An outcome that is neither Hidden nor Filled passes by this and shows the frame with the
    // emptied list.
    if (summary->outcome == PlanMenuSummary::Outcome::Filled) {
        m_summaryColumns = summary->columns;
        fillAnalysisList(m_summary, summary->columns, summary->rows);
        LayoutWindow();
    }
    m_summary->show();
    m_tabs->show();
    frame->show();
}

void frmPM::PMCutCopy(bool isCopy)
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
    // A new cut or copy replaces the waiting one, which is first cancelled so that its source cell
    // loses its paint.
    if (m_copyPending || m_cutPending)
        cancelClipboard();
    const TabletCellIds ids = currentCell();
    const QModelIndex i = m_grid->currentIndex();
    const QString text = i.isValid() ? m_tablet.at(i.row(), i.column()).text : QString();
    // The rows for total volume and calories are known by their text alone, so a changed caption
    // in the core must be changed here as well.
    const bool footer = text.contains(u"Суммарный объем"_s) || text.contains(u"Калорийность"_s);
    // A cut needs a plan row, while a copy also takes a meal or a whole day: a heading with a day,
    // no dish and plan row 0 can be copied but not cut. Cells with neither text nor dish, cells
    // with no day, meal or dish, and dishless total rows are refused for both.
    if ((text.isEmpty() && ids.dish == 0) || (ids.day == 0 && ids.meal == 0 && ids.dish == 0)
        || (!isCopy && ids.planRow == 0) || (footer && ids.dish == 0)) {
        if (m_session.prompt)
            m_session.prompt->message(u"Невозможно выполнить операцию. Для "_s
                    + (isCopy ? u"копирования"_s : u"вырезания"_s) + u" выделите ячейку с блюдом"_s
                    + (isCopy ? u", приемом пищи или плановым днем"_s : QString()) + u"."_s,
                Prompt::Icon::Information);
        return;
    }
    // The source must survive until PMPaste(). Once the pending flag is set, tabletCellChosen()
    // returns early and clicks on other cells do not overwrite it.
    m_chosen = ids;
    m_planRow = ids.planRow;
    if (m_session.prompt)
        m_session.prompt->status(u"Укажите ячейку и выберите \"Вставить\""_s);
    (isCopy ? m_copyPending : m_cutPending) = true;
    m_clipboardCell = m_highlightCell;
    m_actions.value(u"keyPaste"_s)->setEnabled(true);
}

void frmPM::cancelClipboard()
{
    m_copyPending = false;
    m_cutPending = false;
    // Has to run while m_clipboardCell still names the source, since that is how the source gets
    // unpainted; the member is reset only afterwards.
    HighlightTabletCell(false);
    m_clipboardCell = { -1, -1 };
    m_actions.value(u"keyPaste"_s)->setEnabled(false);
    if (m_session.prompt)
        m_session.prompt->status(u"Операция отменена пользователем"_s);
}

void frmPM::PMPaste()
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
    const TabletCellIds target = currentCell();
    if (target.day == 0) {
        // Nothing to paste into: the corner, the numbers or a separator column.
        if (m_session.prompt)
            m_session.prompt->message(
                u"Невозможно выполнить операцию. Выберите ячейку с блюдом, приемом пищи или плановым днем."_s,
                Prompt::Icon::Information);
        return;
    }
    // The source is m_chosen, kept since PMCutCopy(); the current cell serves only as the target.
    TabletChange change;
    if (m_copyPending)
        change = PasteCopiedCell(m_session, menuType(), m_chosen, target, m_repeatCheck->isChecked());
    else if (m_cutPending)
        change = MoveTabletDish(m_session, menuType(), m_chosen, target, m_repeatCheck->isChecked(), true);
    // When nothing was written, m_planRow still names the source's plan row, and the rebuild below
    // looks for that row instead.
    if (change.written)
        m_planRow = change.planRow;
    PMTablet(true, false);
    if (m_session.prompt)
        m_session.prompt->status(u"Готово."_s);
}

void frmPM::dropDish(int row, int column)
{
    // The source is looked up by m_dragFrom, so tabletEvent() must have that member set during
    // this call.
    const TabletCellIds source = m_tablet.cellKeys.value(m_dragFrom);
    const TabletCellIds target = ReadTabletCell(m_tablet, row, column);
    // Dropping a dish on another cell of the same plan row does nothing. An empty slot with plan
    // row 0 is still a target, since the source's row is not 0.
    if ((target.day == 0 && target.meal == 0 && target.dish == 0) || target.planRow == source.planRow
        || source.planRow == 0)
        return;
    const TabletChange change
        = MoveTabletDish(m_session, menuType(), source, target, m_repeatCheck->isChecked(), false);
    // A move that was not written changes no data, so repainting the highlight is enough and the
    // table is not rebuilt.
    if (!change.written) {
        HighlightTabletCell(false);
        return;
    }
    m_planRow = change.planRow;
    PMTablet(true, false);
}

void frmPM::PMPickDish(bool isNew)
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
    if (!m_session.db() || !EnsureFilled(m_session, WindowState::PlanMenu, [this] {
            if (m_opener)
                m_opener->OpenTableWindow();
        }))
        return;
    const TabletCellIds ids = currentCell();
    DishPickerRequest request;
    request.AnalysisMenuType = menuType();
    request.PlanCellEaterType = eaterType();
    // For a new dish both the dish and the plan row go in as 0, even when the cell holds one; the
    // day and the meal are passed in either case to say where it belongs.
    request.PlanCellDish = isNew ? 0 : ids.dish;
    request.PlanCellDay = ids.day;
    request.PlanCellMeal = ids.meal;
    request.PlanCellRowId = isNew ? 0 : ids.planRow;
    request.PlanCellRepeatCheck = m_repeatCheck->isChecked();
    request.CurrentMenuTypeStatus = m_status;
    frmSD1Map picker(m_session, request, m_opener, this);
    picker.exec();
    // Set back after the dialog closes, on acceptance and on refusal alike, so the session names
    // this window again.
    m_session.CurrentWindowState = WindowState::PlanMenu;
    // A dismissed picker leaves the grid, its cursor and a waiting cut as they are.
    if (!picker.result().DialogResult)
        return;
    m_planRow = picker.result().PlanCellRowId;
    PMTablet(true, false);
}

void frmPM::PMDeleteCell()
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
    const QModelIndex i = m_grid->currentIndex();
    const QString text = i.isValid() ? m_tablet.at(i.row(), i.column()).text : QString();
    // The cursor keeps its cell instead of seeking a plan row, because the row of a deleted dish
    // is no longer in the table.
    if (::PMDeleteCell(m_session, currentCell(), text))
        PMTablet(false, true);
}

void frmPM::openTabletCard()
{
    const TabletCellIds ids = currentCell();
    if (ids.dish < 1 || !m_opener || !m_opener->canOpen(WindowState::TechCardEditor))
        return;
    CardEditorOpening opening;
    opening.RecordId = ids.dish;
    OpenCardEditor(m_session, *m_opener, opening);
    m_session.CurrentWindowState = WindowState::PlanMenu;
    // Uses the plan row read before the editor was opened, so the rebuilt table, which may show
    // changed card data, puts the cursor back on the same dish.
    m_planRow = ids.planRow;
    PMTablet(true, false);
}

void frmPM::tabletContextMenu(const QPoint& at)
{
    QMenu menu(this);
    for (const auto& [key, text] : { std::pair { u"keyFind"_s, u"Открыть рецептуру"_s },
             std::pair { u"keyAdd"_s, u"Добавить блюдо"_s }, std::pair { u"keyEdit"_s, u"Изменить блюдо"_s },
             std::pair { u"keyDel"_s, u"Удалить"_s }, std::pair { u"keyCopy"_s, u"Копировать"_s },
             std::pair { u"keyCut"_s, u"Вырезать"_s }, std::pair { u"keyPaste"_s, u"Вставить"_s } }) {
        QAction* a = menu.addAction(text);
        // The items follow the state of the toolbar actions and run through toolbarCommand(), so
        // both ways share one path. Opening the recipe also needs an opener that can open the card
        // editor.
        a->setEnabled(m_actions.value(key)->isEnabled()
            && (key != u"keyFind"_s || (m_opener && m_opener->canOpen(WindowState::TechCardEditor))));
        connect(a, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
    }
    // exec() waits for the choice, so the menu can live on the stack. The point is in viewport
    // coordinates and is mapped from there.
    menu.exec(m_grid->viewport()->mapToGlobal(at));
}

bool frmPM::tabletKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifiers are masked out, so Enter on the numeric keypad, which carries the keypad
    // modifier, counts as a plain key.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The keys that change the plan tell why they do nothing under the lock.
    const bool editing = held != Qt::NoModifier ? (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X)
                                                : (key == Qt::Key_Insert || key == Qt::Key_F9 || key == Qt::Key_Delete);
    // Enter is not among the editing keys because PMPickDish() makes the same lock test itself.
    if (editing && locked()) {
        ShowEditLockMessage();
        return true;
    }
    // Shift, Ctrl and Alt are not told apart here. Other keys pressed with them go back to the
    // grid, so Shift+Insert does not add a dish.
    if (held != Qt::NoModifier) {
        if (key == Qt::Key_C)
            toolbarCommand(u"keyCopy"_s);
        else if (key == Qt::Key_V)
            toolbarCommand(u"keyPaste"_s);
        else if (key == Qt::Key_X)
            toolbarCommand(u"keyCut"_s);
        else
            return false;
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        m_copyPending = false;
        PMPickDish(currentCell().dish == 0);
        return true;
    }
    case Qt::Key_Insert:
        toolbarCommand(u"keyAdd"_s);
        return true;
    case Qt::Key_F9:
        toolbarCommand(u"keyCopy"_s);
        return true;
    case Qt::Key_Delete:
        toolbarCommand(u"keyDel"_s);
        return true;
    // With nothing waiting the key is passed on. Otherwise the rebuild drops the cut or copy and
    // puts the cursor on the starting cell.
    case Qt::Key_Escape:
        if (!m_copyPending && !m_cutPending)
            return false;
        PMTablet(false, false);
        if (m_session.prompt)
            m_session.prompt->status(u"Операция отменена пользователем"_s);
        return true;
    default:
        return false;
    }
}

// A drag runs through three events: the press arms m_dragFrom, moves are swallowed while the left
// button is down, and the release drops the dish. Returning true keeps the event from the grid,
// false lets the grid handle it too.
bool frmPM::tabletEvent(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return tabletKey(key->key(), key->modifiers());
    }
    if (watched != m_grid->viewport())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex i = m_grid->indexAt(mouse->position().toPoint());
        // Disarms whatever an earlier press left behind, before the button and the cell are looked
        // at.
        m_dragFrom = { -1, -1 };
        if (!i.isValid())
            return false;
        if (mouse->button() == Qt::RightButton) {
            // The menu's commands work on the current cell, so the cell under the pointer is made
            // current first.
            m_grid->setCurrentIndex(i);
            tabletContextMenu(mouse->position().toPoint());
            return true;
        }
        // A press on a dish arms its drag (not while a cut or copy waits, nor under the lock); the grid
        // itself makes the cell current, which chooses it.
        if (mouse->button() == Qt::LeftButton && !locked() && !m_copyPending && !m_cutPending
            && m_tablet.cellKeys.contains({ i.row(), i.column() }))
            m_dragFrom = { i.row(), i.column() };
        return false;
    }
    // While a drag is armed the grid does not follow the pointer with its selection.
    if (event->type() == QEvent::MouseMove && m_dragFrom.first >= 0)
        return (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0;
    // Over the name of a dish the tip lists its ingredients.
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex i = m_grid->indexAt(mouse->position().toPoint());
        // The name cell is recognised by a key in it and in the column to its right. With keys at
        // 4, 1 and 4, 2 the tip shows over the first, and over the second only if 4, 3 has a key
        // too.
        const bool name = i.isValid() && m_tablet.cellKeys.contains({ i.row(), i.column() })
            && m_tablet.cellKeys.contains({ i.row(), i.column() + 1 });
        const auto tip = name
            ? DishIngredients(m_session, m_tablet.cellKeys.value({ i.row(), i.column() }).dish, eaterType())
            : std::nullopt;
        // The offset of 350 twips puts the tip 23 pixels right of and below the pointer. The text
        // is copied because replace() changes its string in place, and tip is const.
        if (tip)
            QToolTip::showText(mouse->globalPosition().toPoint() + QPoint(350, 350) / TwipsPerPixel,
                QString(tip->text).replace(u"\r\n"_s, u"\n"_s), m_grid->viewport());
        else
            QToolTip::hideText();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex i = m_grid->indexAt(mouse->position().toPoint());
        // The drag is disarmed whatever comes next, so a release outside the cells ends it. A
        // release on the starting cell is a plain click.
        const QPair<int, int> from = m_dragFrom;
        m_dragFrom = { -1, -1 };
        if (from.first >= 0 && i.isValid() && QPair<int, int> { i.row(), i.column() } != from) {
            // Armed again just for dropDish(), which reads its source from this member, and
            // cleared after it because dropDish() can return without a rebuild.
            m_dragFrom = from;
            dropDish(i.row(), i.column());
            m_dragFrom = { -1, -1 };
            return true;
        }
    }
    return false;
}
