/*
 * Shows the plan-menu analyses and the product needs of a day menu in one window, as a main list
 * and, in the analyses, a detail list below it. The mode is read from the session once, at
 * construction, and decides the title, columns, layout and calculation. Showing or activating the
 * window runs Form_Activate, which fills the main list, mostly through ref(); the detail list is
 * then filled from results kept in members, from the selector or from the clicked row. Both lists
 * are written by fill(), which stores the row's key in its first cell. A time stamp and a running
 * flag stop the window's own messages from starting the analysis again.
 */
#include "analysis/ui/frmRashod.h"

#include "analysis/AnalysisPeriod.h"
#include "analysis/AnalysisPrint.h"
#include "analysis/DayMenuNeeds.h"
#include "analysis/DishRepeats.h"
#include "analysis/MealDistribution.h"
#include "analysis/NormsAnalysis.h"
#include "analysis/ProductsByDishes.h"
#include "analysis/ui/FrmParAnaliz.h"
#include "common/Prompt.h"
#include "nutrition/RecipeGraph.h"
#include "openings/AnalysisOpening.h"
#include "openings/DocumentOpening.h"
#include "posting/DayMenuExpense.h"
#include "runstate/Session.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "widgets/ui/ComboTypeAhead.h"
#include "widgets/ui/ListViews.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/WindowStatus.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Twips of the declarations as pixels of a 96 dpi screen.
int pixels(int twips)
{
    // An inch is 1440 twips, so at 96 dpi one pixel is 15 twips: 1215 gives 81. The division drops
    // any remainder.
    return twips / 15;
}

// Drops the milliseconds, so that two times within one clock second compare equal in
// Form_Activate.
QTime wholeSeconds(const QTime& time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

} // namespace

// The caller must set CurrentWindowState before creating the window, because the mode is taken
// from it here. build() runs before the switch, since two of the modes fill the selector that it
// creates.
frmRashod::frmRashod(Session& session, const AnalysisOpening& opening, WindowOpener* opener, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
    , m_mode(session.CurrentWindowState)
    , m_menuType(opening.MenuType)
{
    setObjectName(QStringLiteral("frmRashod"));
    build();
    const QString name = QLatin1Char('"') + menuDisplayName() + QLatin1Char('"');
    switch (m_mode) {
    case WindowState::ProductCalculation:
        setWindowTitle(QStringLiteral("Расход продуктов питания"));
        m_dayMenu = opening.DayMenu;
        break;
    case WindowState::NutrientAnalysis:
        setWindowTitle(QStringLiteral("Анализ плана-меню ") + name + QStringLiteral(" на соответствие нормам питания"));
        FillPeriodDays();
        break;
    case WindowState::DistributionAnalysis:
        setWindowTitle(QStringLiteral("Анализ распределения пищевых веществ и энергии плана-меню ") + name);
        // The first added item becomes current and signals at once; without the flag that would
        // run ref() here, before the columns are set.
        m_fillingSelector = true;
        for (int i = 0; i < DistributionFactors.size(); ++i)
            m_selector->addItem(DistributionFactors.at(i), i);
        m_selector->setCurrentIndex(0);
        m_fillingSelector = false;
        m_selector->setToolTip(QStringLiteral("Выберите по какому фактору выполнить расчет"));
        break;
    case WindowState::RepeatsAnalysis:
        setWindowTitle(
            QStringLiteral("Анализ плана-меню ") + name + QStringLiteral(" на повтор блюд в разрезе 3х дней"));
        break;
    default:
        setWindowTitle(QStringLiteral("Анализ продуктов в разрезе блюд плана-меню ") + name);
        break;
    }
    declareColumns();
    setColumns(m_list, m_columns);
    setColumns(m_list2, m_columns2);
    // Comes after setColumns, which shows the list it is given and would undo the hiding.
    m_list2->setVisible(m_mode != WindowState::ProductCalculation);
    const bool period = m_mode == WindowState::NutrientAnalysis || m_mode == WindowState::DistributionAnalysis;
    m_parameters->setVisible(period);
    m_periodStrip->setVisible(period);
    m_selectorStrip->setVisible(period);
    if (period)
        ShowPeriodLabel();
    resize(900, 567);
}

void frmRashod::build()
{
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("Spr"));
    m_list2 = new QTreeView(this);
    m_list2->setObjectName(QStringLiteral("Spr2"));
    for (QTreeView* list : { m_list, m_list2 }) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // Arrow keys reach the window through this filter, and mouse clicks through the clicked
    // signal; both end in Spr_ItemClick.
    m_list->installEventFilter(this);

    m_selectorStrip = new QFrame(this);
    m_selector = new QComboBox(m_selectorStrip);
    m_selector->setObjectName(QStringLiteral("Cm1"));
    AttachComboTypeAhead(m_selector, m_session);
    auto* selectorLayout = new QHBoxLayout(m_selectorStrip);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->addWidget(m_selector, 1);
    connect(m_selector, &QComboBox::currentIndexChanged, this, [this] {
        // Index -1 comes when the selector is cleared, and the flag is set while code fills it;
        // neither is a choice by the person.
        if (!m_fillingSelector && m_selector->currentIndex() >= 0)
            selectorChosen();
    });

    m_periodStrip = new QFrame(this);
    m_periodLabel = new QLabel(m_periodStrip);
    m_periodLabel->setObjectName(QStringLiteral("Label1"));
    QFont font = m_periodLabel->font();
    font.setPointSize(12);
    m_periodLabel->setFont(font);
    m_periodLabel->setWordWrap(true);
    auto* periodLayout = new QHBoxLayout(m_periodStrip);
    periodLayout->setContentsMargins(6, 0, 0, 0);
    periodLayout->addWidget(m_periodLabel);

    m_parameters = new QPushButton(QStringLiteral("Параметры"), this);
    m_parameters->setObjectName(QStringLiteral("Command1"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Ok"));
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    for (QPushButton* button : { m_parameters, m_ok, m_cancel })
        button->setFixedSize(pixels(1215), pixels(315) + 4);
    connect(m_parameters, &QPushButton::clicked, this, &frmRashod::Command1_Click);
    connect(m_ok, &QPushButton::clicked, this, &frmRashod::Ok_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_list, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        Spr_ItemClick(index.row());
        ShowRowStatus();
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_periodStrip, 1);
    bottom->addStretch();
    bottom->addWidget(m_parameters);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    // The selector's place shows what it governs. For the distribution it stands above both lists,
    // as a factor changes both; for the nutrients it stands between them, as a day changes just
    // the lower one.
    if (m_mode == WindowState::DistributionAnalysis)
        layout->addWidget(m_selectorStrip);
    layout->addWidget(m_list, 4);
    if (m_mode == WindowState::NutrientAnalysis)
        layout->addWidget(m_selectorStrip);
    layout->addWidget(m_list2, 6);
    layout->addLayout(bottom);
}

// An entry holds the caption, the divisor of the list's width, the smallest width in twips and the
// alignment. Divisor 0 hides a column whose cells still stay in the model, as with the ids. The
// product calculation declares no second set, because its second list is hidden.
void frmRashod::declareColumns()
{
    switch (m_mode) {
    case WindowState::NutrientAnalysis:
        m_columns = { { QStringLiteral("Продукт"), 3, 2000, 0 }, { QStringLiteral("План, г"), 8, 1000, 2 },
            { QStringLiteral("Норма, г"), 8, 1000, 2 }, { QStringLiteral("Отклонение, +/-"), 8, 900, 2 },
            { QStringLiteral("План к норме, %"), 8, 1000, 2 } };
        m_columns2 = m_columns;
        break;
    case WindowState::DistributionAnalysis:
        m_columns = { { QStringLiteral("Прием пищи"), 4, 2000, 0 }, { QStringLiteral("План, %"), 5, 1000, 2 },
            { QStringLiteral("Норма, %"), 5, 1000, 2 } };
        m_columns2 = m_columns;
        break;
    case WindowState::ProductCalculation:
        m_columns = { { QStringLiteral("Продукт"), 4, 2000, 0 }, { QStringLiteral("Тип довольствующихся"), 8, 1000, 0 },
            { QStringLiteral("Необходимое количество по типу"), 5, 1000, 0 },
            { QStringLiteral("Необходимое количество, всего"), 5, 1000, 0 },
            { QStringLiteral("Остаток на складе"), 6, 1000, 0 }, { QStringLiteral("id"), 0, 0, 1 } };
        break;
    case WindowState::RepeatsAnalysis:
        m_columns = { { QStringLiteral("№ карты/№ рецептуры"), 6, 500, 0 }, { QStringLiteral("Блюдо"), 2, 3000, 0 },
            { QStringLiteral("id"), 0, 0, 0 } };
        m_columns2 = { { QStringLiteral("Дни подачи"), 4, 2000, 0 } };
        break;
    default:
        m_columns = { { QStringLiteral("Продукт"), 1, 2000, 0 }, { QStringLiteral("id"), 0, 0, 0 } };
        m_columns2 = { { QStringLiteral("День"), 7, 500, 0 },
            { QStringLiteral("Основное блюдо № карты/№ рецептуры"), 3, 3000, 0 },
            { QStringLiteral("Вложенное блюдо № карты/№ рец."), 3, 3000, 0 }, { QStringLiteral("did"), 0, 0, 0 },
            { QStringLiteral("cidpr"), 0, 0, 0 }, { QStringLiteral("cid"), 0, 0, 0 } };
        break;
    }
}

void frmRashod::setColumns(QTreeView* list, const QList<Column>& columns)
{
    QList<ListColumn> shown;
    for (const Column& column : columns)
        shown.append({ column.caption, column.alignment });
    // Comes first, since hiding and sizing below act on columns the view must already have.
    SetListColumns(list, { shown });
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnHidden(i, columns.at(i).divisor == 0);
    sizeColumns(list, columns);
    list->show();
}

// A column gets its share of the visible width but not less than its minimum. With a width of 800,
// divisor 8 and minimum 900 it gets max(100, 60) = 100; with a width of 400 it gets max(50, 60) =
// 60. The total may therefore exceed the view.
void frmRashod::sizeColumns(QTreeView* list, const QList<Column>& columns)
{
    const int width = list->viewport()->width();
    for (int i = 0; i < columns.size(); ++i) {
        const Column& column = columns.at(i);
        if (column.divisor > 0)
            list->setColumnWidth(i, std::max(width / column.divisor, pixels(column.minimum)));
    }
}

void frmRashod::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeColumns(m_list, m_columns);
    sizeColumns(m_list2, m_columns2);
}

void frmRashod::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the window again must not connect the signal a second time, or one activation would
    // call Form_Activate twice.
    if (m_activated)
        return;
    m_activated = true;
    // Every return to the window from another one reruns its analysis.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
                if (active == sub)
                    Form_Activate();
            });
        }
    }
    // Runs the first analysis directly, so it also happens when the window is not inside an MDI
    // area.
    Form_Activate();
}

void frmRashod::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmRashod::eventFilter(QObject* watched, QEvent* event)
{
    // The list moves its current row on the key press, so by the release currentIndex() is the new
    // row. The event is passed on, not consumed.
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Spr_ItemClick(m_list->currentIndex().row());
            ShowRowStatus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reruns the analysis unless one is in progress or the last one ended within the current clock
// second. If a run ends at 10:15:20.8, an activation at 10:15:20.9 is ignored and one at
// 10:15:21.0 runs.
void frmRashod::Form_Activate()
{
    const QTime now = wholeSeconds(QTime::currentTime());
    // A message shown by the analysis gives the window back its activation: that runs nothing again.
    if (m_running || (m_lastActivation.isValid() && now == m_lastActivation))
        return;
    // Restores the flag on leaving, whichever way the method ends.
    const QScopedValueRollback<bool> running(m_running, true);
    if (m_mode == WindowState::NutrientAnalysis || m_mode == WindowState::DistributionAnalysis)
        ShowPeriodLabel();
    // Repeats are handled here because ref() has no branch for them. A failed read shows as an
    // empty list.
    if (m_mode == WindowState::RepeatsAnalysis) {
        Database* db = m_session.db();
        const auto rows = db ? DishRepetitionRows(*db, m_menuType) : std::nullopt;
        fill(m_list, rows.value_or(AnalysisRows()));
        selectFirstRow(m_list);
        // The detail list is filled for the first row or emptied, so that days of a dish from the
        // previous run do not stay.
        if (m_list->model()->rowCount() > 0)
            Spr_ItemClick(0);
        else
            fill(m_list2, {});
    } else {
        ref();
    }
    if (m_mode == WindowState::ProductsAnalysis)
        m_list->setFocus();
    // Stamped at the end rather than the start, because a long analysis would otherwise outlast
    // its own second and a late activation would repeat it.
    m_lastActivation = wholeSeconds(QTime::currentTime());
}

// Runs the calculation of the current mode and fills the main list. When the nutrient analysis
// fails, it warns and leaves the rows already shown; the other modes show an empty list. Without a
// database nothing changes.
void frmRashod::ref()
{
    Database* db = m_session.db();
    if (!db)
        return;
    if (m_mode == WindowState::NutrientAnalysis) {
        RecipeGraph graph(*db, m_session.prompt);
        const std::optional<PeriodNorms> result = PeriodNormsAnalysis(*db, graph, m_menuType);
        if (!result) {
            warn(AnalysisFailure);
            return;
        }
        // Kept so that choosing another day recalculates the lower list alone, through
        // FillDetailList.
        m_planned = result->planned;
        if (result->dayCount == 0) {
            // Nothing to divide by: said in the list itself rather than by a zero or a division fault.
            const QString none = QStringLiteral("В периоде анализа нет ни одного дня плана-меню.");
            fill(m_list, { { { none, QString(), QString(), QString(), QString() }, RowLook::Heading } });
            fill(m_list2, {});
            status(none);
        } else {
            fill(m_list, PeriodNormsRows(*result));
            FillDetailList();
            status(NormsAnalysisDone);
        }
    } else if (m_mode == WindowState::DistributionAnalysis) {
        // The item data is the factor's position in DistributionFactors; without a selection the
        // first factor is used.
        const int factor = m_selector->currentIndex() >= 0 ? m_selector->currentData().toInt() : 0;
        const std::optional<MealDistribution> result = MealDistributionAnalysis(*db, m_menuType, factor);
        fill(m_list, result ? result->period : AnalysisRows());
        fill(m_list2, result ? result->days : AnalysisRows());
        status(NormsAnalysisDone);
    } else if (m_mode == WindowState::ProductCalculation) {
        const std::optional<DayMenuNeeds> needs = DayMenuNeedsAnalysis(*db, m_session.prompt, m_dayMenu);
        // An invalid date leaves the earlier one in place.
        if (needs && needs->date.isValid())
            m_date = needs->date;
        fill(m_list, needs ? needs->rows : AnalysisRows());
        // Read later by Ok_Click, which does not check the stock again itself. A failed analysis
        // counts as no shortage.
        m_shortage = needs && needs->shortage;
    } else if (m_mode == WindowState::ProductsAnalysis) {
        RecipeGraph graph(*db, m_session.prompt);
        // Kept so that clicking another product filters these uses instead of going through the
        // recipes again.
        m_uses = PlanProductUses(*db, graph, m_menuType).value_or(std::vector<ProductUse>());
        fill(m_list, UsedProductRows(m_uses));
        // A rerun goes back to the first product rather than the one chosen before. With no rows
        // it is 0, which markChosenProduct ignores.
        m_product = m_list->model()->rowCount() > 0 ? m_list->model()->index(0, 0).data(Qt::UserRole).toLongLong() : 0;
        FillDetailList();
    }
    selectFirstRow(m_list);
}

// Refills the lower list from what the last ref() kept: the planned products for the chosen day,
// or the uses of the chosen product. ref() must therefore have set these members first. Other
// modes do nothing here.
void frmRashod::FillDetailList()
{
    Database* db = m_session.db();
    if (!db)
        return;
    if (m_mode == WindowState::NutrientAnalysis) {
        // -1 is the key of the all-days entry added by FillPeriodDays, and it also stands for no
        // selection.
        const qint64 day = m_selector->currentIndex() >= 0 ? m_selector->currentData().toLongLong() : -1;
        const auto rows = DayNormsAnalysis(*db, m_menuType, m_planned, day);
        if (!rows) {
            warn(AnalysisFailure);
            return;
        }
        fill(m_list2, DayNormsRows(*rows, day == -1));
    } else if (m_mode == WindowState::ProductsAnalysis) {
        markChosenProduct();
        fill(m_list2, ProductDishRows(*db, m_menuType, m_uses, m_product).value_or(AnalysisRows()));
    }
}

void frmRashod::Spr_ItemClick(int row)
{
    // An invalid index from the key handler arrives as row -1 and is ignored.
    if (row < 0 || row >= m_list->model()->rowCount())
        return;
    const qint64 key = m_list->model()->index(row, 0).data(Qt::UserRole).toLongLong();
    if (m_mode == WindowState::RepeatsAnalysis) {
        Database* db = m_session.db();
        const auto rows = db ? DishServingDays(*db, m_menuType, key) : std::nullopt;
        fill(m_list2, rows.value_or(AnalysisRows()));
    } else if (m_mode == WindowState::ProductsAnalysis) {
        m_product = key;
        FillDetailList();
    }
}

// In the analyses OK just closes the window. In the product calculation it issues the day menu's
// products, after two checks: there must be rows and a database, and no shortage may have been
// found by the last run.
void frmRashod::Ok_Click()
{
    if (m_mode != WindowState::ProductCalculation) {
        close();
        return;
    }
    Database* db = m_session.db();
    if (m_list->model()->rowCount() == 0 || !db) {
        if (m_session.prompt)
            m_session.prompt->message(
                QStringLiteral("Нет данных для расчета расхода продуктов!"), Prompt::Icon::Warning);
        close();
        return;
    }
    if (m_shortage) {
        // Nothing is issued while a needed product has no stock at all; Cancel keeps the window.
        if (offerStockFirst())
            close();
        return;
    }
    // The opening made for a day menu carries just the day menu's id, so the menu type is looked
    // up from it.
    const LookupResult menuType = LookupValue(db, QStringLiteral("SELECT id_type_menu FROM day_menu WHERE id = ?"),
        QStringLiteral("id_type_menu"), { m_dayMenu });
    // The expense tells what it issued and what it could not; the window has done its part either way.
    const std::optional<DayMenuExpenseResult> expense = DayMenuExpense(m_session, m_dayMenu, menuType.id());
    // Without a result no document is opened, but the window still closes.
    if (expense && m_opener) {
        // The new draft is shown for checking and executing before the window closes.
        DocumentOpening opening;
        opening.kind = WindowState::Expenses;
        opening.RecordId = expense->documentId;
        static_cast<void>(OpenDocumentEditor(m_session, *m_opener, opening)); // a refusal was told
    }
    close();
}

// Returns true when the window should close and false when it should stay: on Cancel, or when
// there is no prompt to ask with.
bool frmRashod::offerStockFirst()
{
    if (!m_session.prompt)
        return false;
    const Prompt::Answer answer = m_session.prompt->ask(
        QStringLiteral("На складе нет наименований продуктов! Сначала добавьте продукты на склад. Вы можете добавить "
                       "продукты на склад без поставки либо выполнить приход. \"Да\" - открыть склад, \"Нет\" - "
                       "открыть приход, \"Отмена\" - вернуться."),
        Prompt::Buttons::YesNoCancel, Prompt::Icon::Warning);
    if (answer == Prompt::Answer::Cancel)
        return false;
    if (m_opener) {
        // While the shortage stands the opener shows the list modally: the person fills the stock first.
        m_session.CurrentWindowState = answer == Prompt::Answer::Yes ? WindowState::StockLots : WindowState::Receipts;
        WindowOpenRequest request;
        request.ShortageFound = true;
        m_opener->OpenTableWindow(false, request);
    }
    return true;
}

// Goes over all rows, not just the chosen one, so that the previous choice loses its bold and red.
// A product id of 0 or below leaves the list as it is.
void frmRashod::markChosenProduct()
{
    auto* model = qobject_cast<QStandardItemModel*>(m_list->model());
    if (!model || m_product <= 0)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const bool chosen = model->index(row, 0).data(Qt::UserRole).toLongLong() == m_product;
        for (int column = 0; column < model->columnCount(); ++column) {
            QStandardItem* item = model->item(row, column);
            if (!item)
                continue;
            QFont font = item->font();
            font.setBold(chosen);
            item->setFont(font);
            item->setForeground(chosen ? QBrush(Qt::red) : QBrush());
        }
    }
}

// Replaces the rows and keeps the columns. A row with fewer cells than columns is padded with
// empty ones, and extra cells are dropped.
void frmRashod::fill(QTreeView* list, const AnalysisRows& rows)
{
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    if (!model)
        return;
    // Removing rows keeps the headers, whereas clear() on the model would drop them too.
    model->removeRows(0, model->rowCount());
    const QColor title = palette().color(QPalette::Active, QPalette::Highlight);
    for (const AnalysisRow& row : rows) {
        QList<QStandardItem*> items;
        for (int column = 0; column < model->columnCount(); ++column) {
            auto* item = new QStandardItem(column < row.cells.size() ? row.cells.at(column) : QString());
            // Bold makes the whole row bold, the heading looks make just the first cell bold, and
            // Plain makes none.
            const bool bold = row.look == RowLook::Bold || (column == 0 && row.look != RowLook::Plain);
            if (bold) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            // Red takes precedence over the heading colour, so a red type heading is red in its
            // first cell too.
            if (row.red)
                item->setForeground(QBrush(Qt::red));
            else if (column == 0 && row.look == RowLook::TypeHeading)
                item->setForeground(QBrush(title));
            items.append(item);
        }
        // Spr_ItemClick and markChosenProduct read the key back from this role of the first cell.
        if (!items.isEmpty())
            items.first()->setData(row.key, Qt::UserRole);
        model->appendRow(items);
    }
}

// Reads a list back into rows for printing, without the hidden columns. The first cell's font and
// colour stand for the whole row, so a heading with a bold first cell comes back as Bold.
AnalysisRows frmRashod::currentRows(QTreeView* list) const
{
    AnalysisRows rows;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        AnalysisRow shown;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!list->isColumnHidden(column))
                shown.cells.append(model->index(row, column).data().toString());
        }
        const QFont font = model->index(row, 0).data(Qt::FontRole).value<QFont>();
        shown.look = font.bold() ? RowLook::Bold : RowLook::Plain;
        shown.red = model->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red);
        rows.append(shown);
    }
    return rows;
}

// Selecting the row this way does not call Spr_ItemClick, which hangs on clicks and key releases;
// callers fill the detail list themselves.
void frmRashod::selectFirstRow(QTreeView* list)
{
    list->clearSelection();
    if (list->model()->rowCount() == 0)
        return;
    const QModelIndex first = list->model()->index(0, 0);
    list->setCurrentIndex(first);
    list->scrollTo(first);
}

// Lists the analysed days and then an all-days entry with key -1. Index 0 is thus the first day
// when there are days, and the all-days entry when there are none or they cannot be read. The flag
// stops the refill from recalculating the detail list.
void frmRashod::FillPeriodDays()
{
    Database* db = m_session.db();
    const std::optional<AnalysedDays> days = db ? AnalysisDays(*db, m_menuType) : std::nullopt;
    m_fillingSelector = true;
    m_selector->clear();
    if (days) {
        for (const PlannedDay& day : days->days)
            m_selector->addItem(day.dname, day.id);
    }
    m_selector->addItem(AllDaysEntry(days && days->restricted), qint64(-1));
    m_selector->setCurrentIndex(0);
    m_fillingSelector = false;
}

void frmRashod::ShowPeriodLabel()
{
    Database* db = m_session.db();
    // When the period cannot be read, the label keeps its previous text.
    if (const std::optional<QString> text = db ? PeriodLabel(*db, m_menuType) : std::nullopt)
        m_periodLabel->setText(*text);
}

void frmRashod::selectorChosen()
{
    if (m_mode == WindowState::DistributionAnalysis)
        ref();
    else if (m_mode == WindowState::NutrientAnalysis)
        FillDetailList();
}

void frmRashod::Command1_Click()
{
    FrmParAnaliz dialog(m_session, m_menuType, this);
    // An unloaded dialog has already told the person why, so it is dropped without another
    // message.
    if (dialog.loaded() && dialog.exec() == QDialog::Accepted)
        periodChanged();
}

// The days are refilled before ref(), because the detail list it fills depends on the day selected
// there. The stamp at the end keeps the activation that follows the closing dialog from repeating
// the run within the same second.
void frmRashod::periodChanged()
{
    if (m_mode == WindowState::NutrientAnalysis)
        FillPeriodDays();
    ShowPeriodLabel();
    ref();
    m_lastActivation = wholeSeconds(QTime::currentTime());
}

void frmRashod::ShowRowStatus()
{
    const int rows = m_list->model()->rowCount();
    const QModelIndex current = m_list->currentIndex();
    if (rows == 0 || !current.isValid()) {
        SetWindowStatus(this, QString());
        return;
    }
    // Rows are counted from 1 for the person: the first of 12 shows 1 and 12.
    const QString text = QStringLiteral("Строка: %1. Всего строк: %2. ").arg(current.row() + 1).arg(rows);
    SetWindowStatus(this, text);
    status(text);
}

// Prints the two lists as they stand on screen, without recalculating. The nutrient analysis asks
// first, the distribution prints at once, and the other modes do nothing.
void frmRashod::bPrint_Click()
{
    if (m_mode == WindowState::NutrientAnalysis) {
        if (!m_session.prompt
            || m_session.prompt->ask(QStringLiteral("Печатать Анализ \"План-меню\"?"), Prompt::Buttons::YesNo)
                != Prompt::Answer::Yes)
            return;
    } else if (m_mode != WindowState::DistributionAnalysis) {
        return;
    }
    AnalysisPrintout printout;
    printout.title = windowTitle();
    printout.period = m_periodLabel->text();
    // One set of captions serves both printed lists: in the two printable modes the second list
    // has the same columns as the first, and none are hidden, so captions and cells line up.
    for (const Column& column : m_columns)
        printout.captions.append(column.caption);
    printout.main = currentRows(m_list);
    printout.detail = currentRows(m_list2);
    if (m_mode == WindowState::NutrientAnalysis)
        printout.detailTitle = m_selector->currentText();
    const QString path = PrintAnalysis(m_session, printout);
    OpenSavedForm(m_session, path);
    // Covers the activation that may follow the question or the opened form.
    m_lastActivation = wholeSeconds(QTime::currentTime());
}

void frmRashod::status(const QString& text)
{
    if (m_session.prompt)
        m_session.prompt->status(text);
}

void frmRashod::warn(const QString& text)
{
    if (m_session.prompt)
        m_session.prompt->message(text, Prompt::Icon::Warning);
    // The window comes to the front again when the message closes: that is no new activation.
    m_lastActivation = wholeSeconds(QTime::currentTime());
}

// The name goes into the window titles with its asterisks removed. Without a database it is empty,
// and the title shows a pair of quotes.
QString frmRashod::menuDisplayName() const
{
    Database* db = m_session.db();
    if (!db)
        return {};
    const LookupResult name
        = LookupValue(db, QStringLiteral("SELECT %1 AS ttname FROM type_menu WHERE id = ?").arg(MenuTypeLabelSql()),
            QStringLiteral("ttname"), { m_menuType });
    return name.text().remove(QLatin1Char('*'));
}

// Teaches the opener to create this window, and the row editor to open it for the day menu
// selected in a list. In both cases the input travels through the session: CurrentWindowState
// gives the mode and AnalysisExchange the menu type or day menu.
void RegisterAnalysisWindow(WindowOpener& opener)
{
    // The stored callbacks may outlive the opener; this pointer then becomes null, which the row
    // editor tests before use.
    QPointer<WindowOpener> at = &opener;
    opener.registerWindow(WindowKind::Analysis, [at](Session& session) -> QWidget* {
        return new frmRashod(session, session.AnalysisExchange ? *session.AnalysisExchange : AnalysisOpening {}, at);
    });
    InstallRowEditor(RowEditor::DayMenuProducts, [at](RowListWindow& window, RecordCommand, QTreeView* list) {
        Session& session = window.session();
        const qint64 dayMenu = window.selectedRowKey(list);
        if (dayMenu <= 0) {
            session.prompt->message(
                QStringLiteral("Нет документов для выполнения данной функции. Сначала выберите документ."),
                Prompt::Icon::Warning);
            return;
        }
        if (!at)
            return;
        AnalysisOpening opening;
        opening.DayMenu = dayMenu;
        // The session points at a local variable, so the opening must be read before this callback
        // returns. The window's constructor copies the values it needs, and the earlier pointer is
        // restored on leaving.
        const QScopedValueRollback<const AnalysisOpening*> exchange(session.AnalysisExchange, &opening);
        session.CurrentWindowState = WindowState::ProductCalculation;
        at->OpenTableWindow();
        // Gives the session back the state of the list the command came from, which was
        // overwritten to open the calculation.
        session.CurrentWindowState = window.windowState();
    });
}
