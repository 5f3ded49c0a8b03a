/*
 * Builds and drives the plan-menu window: a menu type chosen in the toolbar leads to its days, the
 * chosen day to its dishes, and that day to a summary. Form_Activate() fills the menu types and
 * hands over to menuTypeChosen(), which shows either the lists through ref() and PMDayList() or
 * the tablet through PMTablet(). Rows carry their record ids in item roles, so later steps read
 * the selection and not the captions. ApplyEditLock() and updateCommands() then switch the toolbar
 * actions to match the lock, the view and the selection. m_choosing mutes the combo box while code
 * refills it, and m_mirroring does the same for the paired check boxes.
 */
#include "planmenu/ui/frmPM.h"

#include "common/Prompt.h"
#include "planmenu/PlanDays.h"
#include "planmenu/PlanMenuEdit.h"
#include "planmenu/PlanMenuLock.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"
#include "widgets/ListSort.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/ListFiller.h"
#include "widgets/ui/ListViews.h"
#include "widgets/ui/WheelScroll.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/WindowSize.h"
#include "widgets/ui/WindowStatus.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column widths are reckoned in twips while Qt wants pixels, so a width is divided by this before
// it reaches a view: 1000 twips become 66 pixels.
constexpr int TwipsPerPixel = 15;

const QString LockedSuffix = u" - Закрыт доступ для редактирования"_s;

// A divisor of 0 gives the column no share of the list's width; with a minimum of 0 as well,
// applyWidths() hides it. That is how the key columns stay out of sight.
struct Column {
    QString caption;
    int divisor;
    int minWidth; // twips
};

QList<Column> dayColumns()
{
    return { { QString(), 0, 0 }, { u"День"_s, 2, 1000 }, { u"id"_s, 0, 0 } };
}

// The dish list's columns; the outputs list (INF switch Galka) adds one column per marked type of eaters.
QList<Column> dishColumns(MenuComposition status, bool outputsList = false, const QStringList& outputs = {})
{
    // The order here must match the order in which PMDayList() appends the items of a row, outputs
    // included.
    QList<Column> columns { { QString(), 0, 0 },
        { status == MenuComposition::ByDishCategories ? u"Категория блюда"_s : u"Прием пищи"_s, 6, 2000 },
        { u"Блюдо"_s, outputsList ? 4 : 2, 5000 }, { u"Номер рецептуры"_s, outputsList ? 8 : 6, 1000 } };
    // The output columns together ask for a fourteenth of the width: with 3 captions each has the
    // divisor 42. The minimum of 1000 twips usually decides, as a share of 1/42 exceeds it only in
    // a list wider than 42000 twips (2800 pixels).
    for (const QString& caption : outputs)
        columns.append({ caption, 14 * static_cast<int>(outputs.size()), 1000 });
    // The cid column receives the dish's card and the last one the id of the plan-menu row. Both
    // have zero width and stay hidden.
    columns.append({ u"cid"_s, 0, 0 });
    columns.append({ outputsList ? u"p.id"_s : u"pid"_s, 0, 0 });
    return columns;
}

// Sets the captions only, with width 0; applyWidths() has to follow to give the columns their real
// widths, which LayoutWindow() does.
void setColumns(QTreeView* view, const QList<Column>& columns)
{
    QList<ListColumn> list;
    for (const Column& c : columns)
        list.append({ c.caption, 0 });
    SetListColumns(view, { list });
}

// A column's width: the list's width divided by its divisor, never below its minimum (twips).
void applyWidths(QTreeView* view, const QList<Column>& columns)
{
    // The viewport is measured rather than the whole view, so a visible scroll bar does not count
    // as room for columns.
    const int width = view->viewport()->width() * TwipsPerPixel;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns.at(i);
        // With 600 pixels (9000 twips) the dish list's first visible column gets 9000 / 6 = 1500,
        // raised to its minimum of 2000, which is 133 pixels. The number column gets the same
        // 1500, above its minimum of 1000, and so 100 pixels.
        const int w = std::max(c.divisor > 0 ? width / c.divisor : 0, c.minWidth);
        view->setColumnHidden(i, w == 0);
        if (w > 0)
            view->setColumnWidth(i, w / TwipsPerPixel);
    }
}

// Rows are selected whole and several at a time, so code that acts on a list must expect more than
// one selected row; selectedRow() and selectedKeys() cover the two cases.
QTreeView* makeList(QWidget* parent, const QString& name)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    UseElidingHeader(view);
    view->setRootIsDecorated(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setAllColumnsShowFocus(true);
    return view;
}

} // namespace

// The cast is unchecked: the list must already have a model, and that model must be a
// QStandardItemModel.
QStandardItemModel* frmPM::modelOf(QTreeView* view)
{
    return static_cast<QStandardItemModel*>(view->model());
}

// build() comes before the settings are applied, because the check box restored here is a control
// of the window. Any stored value but "0" ticks the box, and so does having none, as the default
// is "1".
frmPM::frmPM(Session& session, WindowOpener* opener, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
{
    setObjectName(u"frmPM"_s);
    setWindowTitle(TableRegistry::TableListCaptions(WindowState::PlanMenu));
    build();
    RememberWindowSize(this, m_session.settings, u"frmPM"_s, QSize(1050, 640));
    if (m_session.settings)
        m_repeatCheck->setChecked(m_session.settings->text(Settings::User, u"PMPB"_s, u"1"_s) != u"0"_s);
    // The tablet and the lists scroll under the mouse wheel, whichever control has the focus.
    HookMouseWheel(this);
}

frmPM::~frmPM() = default;

void frmPM::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The toolbar comes first: it creates m_menuTypes and fills m_actions, which the connections
    // and the context menu below use.
    buildToolbar();
    layout->addWidget(m_toolbar);

    // The list view; the tablet view comes as a second page of the same stack.
    m_views = new QStackedWidget(this);
    auto* lists = new QSplitter(Qt::Horizontal, m_views);
    auto* left = new QSplitter(Qt::Vertical, lists);
    m_days = makeList(left, u"Спр"_s);
    m_dishes = makeList(left, u"Спр2"_s);
    setColumns(m_days, dayColumns());
    setColumns(m_dishes, dishColumns(m_status));
    m_days->show();
    m_dishes->show();
    // Spare height is shared 4 to 6 between days and dishes, and below, spare width 7 to 3 between
    // the lists and the summary.
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 6);
    auto* right = new QWidget(lists);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(right);
    m_tabs->setObjectName(u"TS"_s);
    m_tabs->addTab(u"План-меню"_s);
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setTabToolTip(0, u"Показатели за весь период плана-меню"_s);
    m_tabs->setTabToolTip(1, u"Показатели за выбранный день плана-меню"_s);
    m_tabs->setTabToolTip(2, u"Показатели за выбранный прием пищи плана-меню"_s);
    rightLayout->addWidget(m_tabs);
    auto* frame = new QWidget(right);
    frame->setObjectName(u"Frame1"_s);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_summary = makeList(frame, u"Справ"_s);
    SetListColumns(m_summary, {});
    m_summary->show();
    frameLayout->addWidget(m_summary, 1);
    auto* checks = new QHBoxLayout;
    m_cost = new QCheckBox(u"Рассчитать стоимость"_s, frame);
    m_cost->setObjectName(u"Check1"_s);
    m_vitamins = new QCheckBox(u"Рассчитать витамины"_s, frame);
    m_vitamins->setObjectName(u"Check5"_s);
    checks->addWidget(m_cost);
    checks->addWidget(m_vitamins);
    checks->addStretch();
    frameLayout->addLayout(checks);
    rightLayout->addWidget(frame, 1);
    lists->setStretchFactor(0, 7);
    lists->setStretchFactor(1, 3);
    m_views->addWidget(lists);
    auto* tablet = new QWidget(m_views);
    buildTablet(tablet);
    m_views->addWidget(tablet);
    m_views->setCurrentIndex(0);
    layout->addWidget(m_views, 1);

    // Both lists share one key filter and one context menu; the handlers tell them apart by
    // comparing the pointer.
    for (QTreeView* list : { m_days, m_dishes }) {
        list->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            const QModelIndex i = list->indexAt(at);
            // A right click does not come through the clicked signal, so the dish under the
            // pointer is selected here, and the chosen command then acts on that row. In the days
            // list, and on empty space, the selection is left as it is.
            if (list == m_dishes && i.isValid()) {
                list->selectionModel()->clearSelection();
                selectRow(list, i.row());
            }
            QMenu menu(this);
            for (const auto& [key, text] :
                { std::pair { u"keyAdd"_s, u"Новая строка"_s }, std::pair { u"keyEdit"_s, u"Изменить (открыть)"_s },
                    std::pair { u"keyCopy"_s, u"Копировать строку"_s },
                    std::pair { u"keyDel"_s, u"Удалить строку"_s } }) {
                QAction* a = menu.addAction(text);
                // The menu is built afresh at each opening and copies the state of the toolbar
                // action with the same key, so the edit lock holds here too without a check of its
                // own.
                a->setEnabled(m_actions.value(key)->isEnabled());
                connect(a, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
            }
            menu.exec(list->viewport()->mapToGlobal(at));
        });
    }
    connect(m_days, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        // Kept counting from 1, so that 0 can mean no day chosen; RestoreListSelection() takes the
        // 1 off again.
        m_selectedDayIndex = i.row() + 1;
        PMDayList(i.row());
        ShowListStatus(m_days);
        ApplyEditLock();
    });
    connect(m_dishes, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        m_selectedDishIndex = i.row() + 1;
        ShowListStatus(m_dishes);
        // Without days there is nothing to sum up, so the summary is left alone.
        if (m_days->model()->rowCount() > 0)
            PMSummary();
        ApplyEditLock();
    });
    connect(m_days, &QTreeView::doubleClicked, this, [this] { dayDoubleClicked(); });
    connect(m_dishes, &QTreeView::doubleClicked, this, [this] { dishDoubleClicked(); });
    // Only the days can be sorted by a click on the header.
    m_dishes->header()->setSectionsClickable(false);
    m_days->header()->setSectionsClickable(true);
    connect(m_days->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortDays(section); });
    // The signal also comes when code refills the list or sets its index. m_choosing holds those
    // back, so that half-filled lists do not start a load.
    connect(m_menuTypes, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_choosing)
            menuTypeChosen();
    });
    // tabBarClicked is sent before the tab bar changes its current tab, so the index is set first
    // and PMSummary() runs with the clicked tab current. A click on the tab already current
    // recomputes the summary too.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        m_tabs->setCurrentIndex(index);
        PMSummary();
    });
    // The boxes of the summary and of the details are twins: ticking one ticks the other.
    const auto twins = [this](QCheckBox* box, QCheckBox* twin, const QString& text) {
        connect(box, &QCheckBox::toggled, this, [this, twin, text](bool on) {
            if (m_mirroring)
                return;
            if (m_session.prompt)
                m_session.prompt->status(text);
            // The box that was clicked recomputes its own side, then sets its twin with
            // m_mirroring raised. Without the flag the twin's toggled signal would run its handler
            // as well and set this box in turn.
            PMSummary();
            m_mirroring = true;
            twin->setChecked(on);
            m_mirroring = false;
        });
        connect(twin, &QCheckBox::toggled, this, [this, box](bool on) {
            if (m_mirroring)
                return;
            PMDetails();
            m_mirroring = true;
            box->setChecked(on);
            m_mirroring = false;
        });
    };
    twins(m_cost, m_detailsCost, u"Идет подсчет стоимости..."_s);
    twins(m_vitamins, m_detailsVitamins, u"Идет подсчет витаминов..."_s);
}

void frmPM::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(u"Toolbar1"_s);
    // Each action is stored in m_actions under its key, and other methods look it up there and use
    // the result directly. A key named in ApplyEditLock() or updateCommands() must therefore be
    // created in this method.
    const auto add = [this](const QString& key, const QString& tip, const QString& icon) {
        auto* a = new QAction(QIcon::fromTheme(icon), QString(), m_toolbar);
        a->setObjectName(key);
        a->setToolTip(tip);
        m_actions.insert(key, a);
        m_toolbar->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
        return a;
    };
    QAction* table = add(u"keyTable"_s, u"Режим таблицы"_s, u"view-list-details"_s);
    table->setCheckable(true);
    table->setChecked(true);
    QAction* tablet = add(u"keyMap"_s, u"Режим планшета"_s, u"view-calendar"_s);
    tablet->setCheckable(true);
    m_toolbar->addSeparator();
    add(u"keyAdd"_s, u"Новая запись"_s, u"list-add"_s);
    add(u"keyEdit"_s, u"Изменить"_s, u"document-edit"_s);
    add(u"keyCopy"_s, u"Копировать"_s, u"edit-copy"_s);
    add(u"keyCopy1"_s, u"Копировать день"_s, u"edit-copy-path"_s);
    add(u"keyDel"_s, u"Удалить"_s, u"edit-delete"_s);
    m_toolbar->addSeparator();
    add(u"keyCut"_s, u"Вырезать"_s, u"edit-cut"_s);
    add(u"keyPaste"_s, u"Вставить"_s, u"edit-paste"_s)->setEnabled(false);
    add(u"keyUp"_s, u"Переместить строку вверх"_s, u"go-up"_s);
    add(u"keyDown"_s, u"Переместить строку вниз"_s, u"go-down"_s);
    m_toolbar->addSeparator();
    // "Открыть рецептуру" with its menu: find the dish in the dishes list, or open its card.
    QAction* find = add(u"keyFind"_s, u"Открыть рецептуру"_s, u"document-open"_s);
    auto* findMenu = new QMenu(this);
    // Entries of the drop-down menus go to toolbarMenuCommand() and are logged with their text and
    // the window title, while the buttons themselves go to toolbarCommand(). The inner handler
    // copies key and text, since it outlives this call.
    const auto menuItem = [&](QMenu* menu, const QString& key, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(key);
        m_actions.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key, text] {
            m_session.log().write(u"Кнопка тулбара "_s + text + u" ("_s + windowTitle() + u")"_s);
            toolbarMenuCommand(key);
        });
    };
    menuItem(findMenu, u"keyFind1"_s, u"Найти блюдо"_s);
    menuItem(findMenu, u"keyFindOpen"_s, u"Открыть рецептуру"_s);
    find->setMenu(findMenu);
    // Kept because updateCommands() changes how this button opens its menu. The cast can give
    // null, so each use checks the pointer.
    m_findButton = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(find));
    m_toolbar->addSeparator();
    // The button asks how to print the plan-menu; its menu holds every printout.
    QAction* print = add(u"PrintV"_s, u"Печать"_s, u"document-print"_s);
    auto* printMenu = new QMenu(this);
    menuItem(printMenu, u"keyPrintPMP"_s, u"План-меню (планшет)"_s);
    printMenu->addSeparator()->setObjectName(u"printSep1"_s);
    menuItem(printMenu, u"keyPlan"_s, u"План-меню по блюдам (по СанПиН)"_s);
    menuItem(printMenu, u"keyPlanCalcS"_s, u"План-меню по блюдам с калькуляцией (по СанПиН)"_s);
    menuItem(printMenu, u"keyPlanCalc"_s, u"План-меню по блюдам (с калькуляцией)"_s);
    printMenu->addSeparator()->setObjectName(u"printSep2"_s);
    menuItem(printMenu, u"keypl"_s, u"План-меню по продуктам (по СанПиН)"_s);
    menuItem(printMenu, u"keyplCalcS"_s, u"План-меню по продуктам с калькуляцией (по СанПиН)"_s);
    menuItem(printMenu, u"keyplCalc"_s, u"План-меню по продуктам (с калькуляцией)"_s);
    printMenu->addSeparator()->setObjectName(u"keySepTK"_s);
    menuItem(printMenu, u"keyCard"_s, u"Технологические карты"_s);
    menuItem(printMenu, u"keyCalc"_s, u"Калькуляционная карточка"_s);
    print->setMenu(printMenu);
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(print)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // The button analyses against the norms; its menu holds every analysis of the plan-menu.
    const QString normsAnalysis = u"Анализ плана-меню на соответствие нормам питания"_s;
    QAction* analyse = add(u"keyAn"_s, normsAnalysis, u"view-statistics"_s);
    auto* analyseMenu = new QMenu(this);
    menuItem(analyseMenu, u"keyAnn"_s, normsAnalysis);
    menuItem(analyseMenu, u"keyAnPr"_s, u"Анализ распределения пищевых веществ и энергии плана-меню"_s);
    menuItem(analyseMenu, u"keyAnPrPov"_s, u"Анализ плана-меню на повтор блюд в разрезе 3х дней"_s);
    menuItem(analyseMenu, u"keyAnProd"_s, u"Анализ продуктов в разрезе блюд плана-меню"_s);
    analyse->setMenu(analyseMenu);
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(analyse)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolbar->addSeparator();
    auto* frame = new QWidget(m_toolbar);
    frame->setObjectName(u"Рамка4"_s);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_menuTypes = new QComboBox(frame);
    m_menuTypes->setObjectName(u"Cm1_0"_s);
    m_menuTypes->setMinimumWidth(5000 / TwipsPerPixel);
    m_menuTypes->setToolTip(u"Выберите тип меню: диеты"_s);
    m_eaterTypes = new QComboBox(frame);
    m_eaterTypes->setObjectName(u"Cm1_1"_s);
    m_eaterTypes->setToolTip(u"Выберите тип довольствующихся"_s);
    m_eaterTypes->hide();
    frameLayout->addWidget(m_menuTypes);
    frameLayout->addWidget(m_eaterTypes);
    m_toolbar->addWidget(frame);
    m_toolbar->addSeparator();
    add(u"keyDelAll"_s, u"Удалить план-меню"_s, u"edit-clear-all"_s);
}

// Gives 0 when no menu type is chosen; callers treat only ids above 0 as a choice.
qint64 frmPM::menuType() const
{
    return ItemKey(m_menuTypes).value_or(0);
}

// Asked anew at each call and not kept in a field. A session without settings counts as unlocked.
bool frmPM::locked() const
{
    return m_session.settings && PlanMenuLocked(*m_session.settings);
}

void frmPM::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filling waits for the first showing and runs once from here, as Form_Activate() clears the
    // flag; hiding the window and showing it again does not reload it.
    if (m_firstActivation)
        Form_Activate();
}

void frmPM::hideEvent(QHideEvent* event)
{
    storeChoice(WindowState::PlanMenu);
    QWidget::hideEvent(event);
}

void frmPM::closeEvent(QCloseEvent* event)
{
    storeChoice(WindowState::PlanMenu);
    // Written as "1" or "0", the form in which the constructor reads it back.
    if (m_session.settings)
        m_session.settings->setValue(Settings::User, u"PMPB"_s, m_repeatCheck->isChecked() ? u"1"_s : u"0"_s);
    QWidget::closeEvent(event);
}

void frmPM::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutWindow();
}

void frmPM::storeChoice(WindowState code)
{
    // An empty list has no choice to remember, so the earlier stored one is kept. What is stored
    // is the position in the list and not the id, under a key ending in the number of the given
    // window state.
    if (m_session.settings && m_menuTypes->count() > 0)
        m_session.settings->setValue(
            Settings::User, u"DG"_s + QString::number(stateNumber(code)), QString::number(m_menuTypes->currentIndex()));
}

// Refills the menu types, decides which one is current and loads it. It can run again after the
// first showing; then the menu type and rows chosen before are put back where they still exist.
void frmPM::Form_Activate()
{
    Database* db = m_session.db();
    const bool later = !m_firstActivation;
    m_firstActivation = false;
    m_choosing = true;
    // Read before the refill, while the combo box still holds the old choice. The id is kept
    // because the position may change.
    const qint64 before = menuType();
    const bool typesRead = fillMenuTypes(db);
    // The remembered choice: a missing, empty or negative one is the first, one beyond the list the last.
    int n = 0;
    const QString stored = m_session.settings ? m_session.settings->text(Settings::User, u"DG6"_s) : QString();
    if (!stored.trimmed().isEmpty()) {
        // The leading "0" makes a negative text harmless: "-1" becomes "0-1" and reads as 0, while
        // "3" becomes "03" and reads as 3.
        n = static_cast<int>(LeadingNumber(u"0"_s + stored));
    } else if (db) {
        // Nothing chosen yet: the first menu type with a plan-menu, rather than an empty one asking for days.
        QList<qint64> listed;
        for (int i = 0; i < m_menuTypes->count(); ++i)
            listed << m_menuTypes->itemData(i).toLongLong();
        if (const std::optional<qint64> filled = FirstPlannedMenuType(*db, listed))
            n = m_menuTypes->findData(*filled);
    }
    // In a window already in use the menu type shown before wins over the stored position,
    // provided it is still listed.
    if (later && before != 0 && m_menuTypes->findData(before) >= 0)
        n = m_menuTypes->findData(before);
    // A stored 7 in a list of 4 becomes 3. For an empty list the index is -1, which leaves nothing
    // chosen.
    n = std::min(n, m_menuTypes->count() - 1);
    m_menuTypes->setCurrentIndex(m_menuTypes->count() > 0 ? std::max(n, 0) : -1);
    m_choosing = false;
    // The signal was held back by m_choosing, and would not come at all for an unchanged index, so
    // the load is started by hand.
    if (m_menuTypes->currentIndex() >= 0)
        menuTypeChosen();
    else if (typesRead) // menu types that could not be read are not missing: no new one is offered
        EnsureMenuTypeAndDays();
    // This must follow the load, because ref() selects the first day and would undo a selection
    // restored earlier.
    if (later)
        RestoreListSelection();
    ApplyEditLock();
    m_session.log().write(u"Операция выполнена - обновление окна"_s);
}

// Loads the chosen menu type into the current view. Days are ensured first, then the composition
// is read, and the view is filled last, because the dish columns and the choice between list and
// tablet depend on m_status.
void frmPM::menuTypeChosen()
{
    storeChoice(WindowState::PlanMenu);
    EnsureMenuTypeAndDays();
    Database* db = m_session.db();
    // If the composition cannot be read, the one in force before stays.
    if (db)
        m_status = ReadMenuComposition(db, menuType()).value_or(m_status);
    const QString by = m_status == MenuComposition::ByDishCategories ? u"категории блюда"_s : u"приеме пищи"_s;
    m_actions.value(u"keyUp"_s)->setToolTip(u"Переместить блюдо вверх в "_s + by);
    m_actions.value(u"keyDown"_s)->setToolTip(u"Переместить блюдо вниз в "_s + by);
    // The tablet shows plan-menus by meals only.
    if (m_status != MenuComposition::ByMeals)
        m_tabletView = false;
    // Called once m_tabletView is settled, since the lines above may have just turned the tablet
    // off.
    PMToolbarState();
    if (m_tabletView) {
        fillEaterTypes();
        PMTablet(false, false);
    } else {
        ref();
    }
}

// Returns whether the list could be read, not whether it holds anything: Form_Activate() offers a
// new menu type only after a successful read that left nothing to choose.
bool frmPM::fillMenuTypes(Database* db)
{
    if (FillList(m_menuTypes, db, ListCode::ListMenuTypes, ListFilters()))
        return true;
    if (m_session.prompt)
        m_session.prompt->message(ListReadFailedText(u"планов-меню"_s), Prompt::Icon::Warning);
    return false;
}

// Works in two steps. With no menu type chosen it opens the card for a new one, and after a
// successful save refills the list; with one chosen it asks for its plan days and reloads the view
// if any were created.
void frmPM::EnsureMenuTypeAndDays()
{
    if (m_menuTypes->currentIndex() < 0) {
        if (!m_session.db())
            return;
        // No menu type yet: the card of a new one.
        CardRequest request;
        request.CurrentWindowState = WindowState::MenuTypes;
        const CardResult result = OpenRecordCard(m_session, request, this);
        // The card was opened under the state for menu types, so the session is set back to this
        // window's state whether or not the card was saved.
        m_session.CurrentWindowState = WindowState::PlanMenu;
        // A cancelled card or one without a record id ends the attempt; the window then stays
        // without a menu type.
        if (!result.DialogResult || result.RecordId <= 0)
            return;
        m_choosing = true;
        static_cast<void>(fillMenuTypes(m_session.db())); // a failure is told; the list then stays empty
        m_menuTypes->setCurrentIndex(m_menuTypes->count() > 0 ? 0 : -1);
        m_choosing = false;
        // menuTypeChosen() calls this method again, now with a valid index, so the plan days are
        // handled in that inner call and this one returns straight after.
        if (m_menuTypes->currentIndex() >= 0)
            menuTypeChosen();
        return;
    }
    const PlanDaysResult days = CreatePlanDays(m_session, menuType(), 0);
    if (days.PlanDaysCreated)
        refresh();
}

// Reloads the days of the chosen menu type and opens the first. A failed read, or having no
// database, shows the same as a menu type without days: all three lists are emptied.
void frmPM::ref()
{
    Database* db = m_session.db();
    auto* days = modelOf(m_days);
    days->removeRows(0, days->rowCount());
    m_shownDay = 0;
    const qint64 menu = menuType();
    const auto rows = db ? PlanMenuDays(*db, menu) : std::nullopt;
    for (const PlanDayRow& day : rows.value_or(QList<PlanDayRow>())) {
        QList<QStandardItem*> items { new QStandardItem(), new QStandardItem(day.name),
            new QStandardItem(QString::number(day.id)) };
        // The id sits on the hidden first item under KeyRole, where selectedDay(), selectDay() and
        // PMDayList() look for it.
        items.first()->setData(day.id, KeyRole);
        days->appendRow(items);
    }
    // m_daySortColumn counts from 1, and below 2 no sort has been chosen. Sorting comes before row
    // 0 is selected, so the day opened is the one at the top after the sort.
    if (m_daySortColumn >= 2)
        SortListView(m_days, m_daySortColumn - 1, m_daySortDescending, ListSort::Text);
    LayoutWindow();
    if (days->rowCount() > 0) {
        selectRow(m_days, 0);
        PMDayList(0);
    } else {
        auto* dishes = modelOf(m_dishes);
        dishes->removeRows(0, dishes->rowCount());
        modelOf(m_summary)->removeRows(0, m_summary->model()->rowCount());
    }
    updateCommands();
}

// Shows the dishes of the day in the given row and makes it the day shown. selectRow() does not
// call this, so whoever selects a day in code must call it as well.
void frmPM::PMDayList(int row)
{
    Database* db = m_session.db();
    auto* days = modelOf(m_days);
    // A row outside the list, such as the -1 from selectedRow(), gives day 0, which marks no day
    // and reads no dishes.
    const qint64 day = row >= 0 && row < days->rowCount() ? days->item(row, 0)->data(KeyRole).toLongLong() : 0;
    // While the INF switch Galka is on the day's dishes come with their outputs per type of eaters.
    m_outputsList = db && InfSwitch(db, u"Galka"_s).value_or(false);
    const auto outputs = m_outputsList ? PlanMenuDayOutputs(*db, menuType(), day, m_status) : std::nullopt;
    m_outputCaptions = outputs ? outputs->captions : QStringList();
    // The number of output columns can differ from day to day, so the columns are rebuilt before
    // the rows are added. The flag and captions are kept in fields because LayoutWindow() needs
    // the same set to work out the widths.
    setColumns(m_dishes, dishColumns(m_status, m_outputsList, m_outputCaptions));
    m_shownDay = day;
    // The day shown is marked red and bold.
    for (int r = 0; r < days->rowCount(); ++r) {
        QStandardItem* item = days->item(r, 1);
        const bool shown = days->item(r, 0)->data(KeyRole).toLongLong() == day && day != 0;
        QFont f = item->font();
        f.setBold(shown);
        item->setFont(f);
        item->setForeground(shown ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    const auto rows = db && day != 0 ? PlanMenuDayDishes(*db, day, m_status) : std::nullopt;
    auto* dishes = modelOf(m_dishes);
    for (const PlanDishRow& dish : rows.value_or(QList<PlanDishRow>())) {
        QList<QStandardItem*> items { new QStandardItem(), new QStandardItem(dish.group), new QStandardItem(dish.dish),
            new QStandardItem(dish.number) };
        if (outputs) {
            // A dish without outputs gets one blank for each caption; otherwise its card and id
            // would slide left under the output captions. With 2 captions the outputs fill columns
            // 4 and 5, and the card and id columns 6 and 7.
            for (const QString& output : outputs->outputs.value(dish.id, QStringList(m_outputCaptions.size(), u" "_s)))
                items.append(new QStandardItem(output));
        }
        items.append(new QStandardItem(QString::number(dish.card)));
        items.append(new QStandardItem(QString::number(dish.id)));
        // The two ids differ: KeyRole holds the row of the plan-menu, CardRole the card of its
        // dish, which decides in updateCommands() whether the dish can be opened.
        items.first()->setData(dish.id, KeyRole);
        items.first()->setData(dish.card, CardRole);
        dishes->appendRow(items);
    }
    m_dishes->show();
    PMSummary();
    LayoutWindow();
    updateCommands();
}

// Spreads the columns over the present width, and so runs after each resize and each change of
// columns.
void frmPM::LayoutWindow()
{
    applyWidths(m_days, dayColumns());
    applyWidths(m_dishes, dishColumns(m_status, m_outputsList, m_outputCaptions));
    for (auto [view, columns] :
        { std::pair { m_summary, &m_summaryColumns }, std::pair { m_details, &m_detailsColumns } }) {
        const int width = view->viewport()->width() * TwipsPerPixel;
        // Stops at the shorter of the two, as the stored column list and the columns in the model
        // may differ in number.
        for (int i = 0; i < columns->size() && i < view->model()->columnCount(); ++i) {
            const int w = AnalysisColumnWidth(columns->at(i), width);
            view->setColumnHidden(i, w == 0);
            if (w > 0)
                view->setColumnWidth(i, w / TwipsPerPixel);
        }
    }
}

// Puts back the day and dish chosen before a reload, by position. With a stored 3, row 2 is
// selected and its dishes loaded; the dish follows only then, since its row does not exist
// earlier. Positions beyond the new lists are dropped.
void frmPM::RestoreListSelection()
{
    if (m_selectedDayIndex == 0)
        return;
    m_days->selectionModel()->clearSelection();
    if (m_selectedDayIndex > m_days->model()->rowCount())
        return;
    selectRow(m_days, m_selectedDayIndex - 1);
    PMDayList(m_selectedDayIndex - 1);
    if (m_selectedDishIndex > 0 && m_selectedDishIndex <= m_dishes->model()->rowCount())
        selectRow(m_dishes, m_selectedDishIndex - 1);
}

// Reads the lock anew and applies it to the editing commands and the title. updateCommands() must
// come last: in the tablet it narrows keyCut further, to a cell that holds a dish.
void frmPM::ApplyEditLock()
{
    const bool isLocked = locked();
    for (const char* key :
        { "keyUp", "keyAdd", "keyEdit", "keyCopy", "keyCopy1", "keyDel", "keyDelAll", "keyDown", "keyCut" })
        m_actions.value(QString::fromLatin1(key))->setEnabled(!isLocked);
    const QString caption = TableRegistry::TableListCaptions(WindowState::PlanMenu);
    setWindowTitle(isLocked ? caption + LockedSuffix : caption);
    updateCommands();
}

void frmPM::ShowEditLockMessage()
{
    if (m_session.prompt)
        m_session.prompt->message(
            u"Извините, но план-меню запрещено редактировать. Для того чтобы разрешить редактирование план-меню, "
            "выполните команду \"Сервис - Параметры\" и снимите галочку \"Запретить изменения в план-меню\"."_s,
            Prompt::Icon::Information);
}

void frmPM::refresh()
{
    if (m_tabletView)
        PMTablet(false, true);
    else
        ref();
}

// Enables the commands that depend on the menu type, the chosen dish and the windows that can be
// opened. Call it after any change to these; the actions do not follow the selection by
// themselves.
void frmPM::updateCommands()
{
    // The analyses need a chosen menu type and the analysis window; in either view.
    const bool analysable = menuType() > 0 && m_opener && m_opener->canOpen(WindowState::NutrientAnalysis);
    for (const char* key : { "keyAn", "keyAnn", "keyAnPr", "keyAnPrPov", "keyAnProd" })
        m_actions.value(QString::fromLatin1(key))->setEnabled(analysable);
    // The printouts of the plan-menu need a chosen menu type.
    for (const char* key :
        { "keyPrintPMP", "keyPlan", "keyPlanCalcS", "keyPlanCalc", "keypl", "keyplCalcS", "keyplCalc", "keyCard" })
        m_actions.value(QString::fromLatin1(key))->setEnabled(menuType() > 0);
    if (m_tabletView) {
        // In the tablet the chosen cell's dish is what the commands open.
        const bool dish = currentCell().dish > 0;
        const bool editor = m_opener && m_opener->canOpen(WindowState::TechCardEditor);
        m_actions.value(u"keyFind"_s)->setEnabled(dish);
        m_actions.value(u"keyFind1"_s)->setEnabled(dish && m_opener);
        m_actions.value(u"keyFindOpen"_s)->setEnabled(dish && editor);
        m_actions.value(u"keyCut"_s)->setEnabled(dish && !locked());
        m_actions.value(u"keyCalc"_s)->setEnabled(dish);
        if (m_findButton)
            m_findButton->setPopupMode(editor ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        // In the tablet the row selected in the hidden dish list must not decide, so the part for
        // the lists is skipped.
        return;
    }
    // The dish of the selected row: the commands that open it.
    const int row = selectedRow(m_dishes);
    // Without a selected row the card is 0, which disables the commands that open a dish.
    const qint64 card = row >= 0 ? modelOf(m_dishes)->item(row, 0)->data(CardRole).toLongLong() : 0;
    const bool editor = m_opener && m_opener->canOpen(WindowState::TechCardEditor);
    m_actions.value(u"keyFind"_s)->setEnabled(card > 0);
    m_actions.value(u"keyFind1"_s)->setEnabled(card > 0 && m_opener);
    m_actions.value(u"keyFindOpen"_s)->setEnabled(card > 0 && editor);
    m_actions.value(u"keyCalc"_s)->setEnabled(card > 0);
    // Without the card editor the button only opens its menu.
    if (m_findButton)
        m_findButton->setPopupMode(editor ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

void frmPM::ShowListStatus(QTreeView* list)
{
    // Rows are counted from 1 for the user: the third of 12 rows, selected alone, is reported as
    // 3, 12 and 1.
    const int rows = list->model()->rowCount();
    const int current = list->currentIndex().isValid() ? list->currentIndex().row() + 1 : 0;
    const int selected = static_cast<int>(list->selectionModel()->selectedRows().size());
    // Without a current row the window has no line of its own: another window's must not stay.
    const QString text = rows == 0 || current == 0
        ? QString()
        : u"Строка: %1. Всего строк: %2. Выделено строк: %3."_s.arg(current).arg(rows).arg(selected);
    SetWindowStatus(this, text);
    if (m_session.prompt && !text.isEmpty())
        m_session.prompt->status(text);
}

// A second click on the same column turns the direction round; a click on another column keeps the
// present direction. The hidden first column is not sorted.
void frmPM::sortDays(int section)
{
    const int c = section + 1;
    if (c < 2)
        return;
    if (c == m_daySortColumn)
        m_daySortDescending = !m_daySortDescending;
    m_daySortColumn = c;
    // Ids are compared as numbers, because as text 10 would come before 9.
    SortListView(m_days, section, m_daySortDescending, c == 2 ? ListSort::Text : ListSort::Number);
}

// Several rows may be selected: the current one is preferred if it is among them, otherwise the
// first reported. Gives -1 when nothing is selected, even if a current row remains.
int frmPM::selectedRow(QTreeView* list) const
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return list->currentIndex().isValid() && list->selectionModel()->isRowSelected(list->currentIndex().row())
            ? list->currentIndex().row()
            : rows.first().row();
    return -1;
}

qint64 frmPM::selectedDishRow() const
{
    const int row = selectedRow(m_dishes);
    return row >= 0 ? modelOf(m_dishes)->item(row, 0)->data(KeyRole).toLongLong() : 0;
}

qint64 frmPM::selectedDay() const
{
    const int row = selectedRow(m_days);
    return row >= 0 ? modelOf(m_days)->item(row, 0)->data(KeyRole).toLongLong() : 0;
}

QList<qint64> frmPM::selectedKeys(QTreeView* list) const
{
    QList<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        rows.append(i.row());
    // Qt reports selected rows in no promised order, so they are sorted to return the keys from
    // top to bottom.
    std::sort(rows.begin(), rows.end());
    QList<qint64> keys;
    for (const int r : rows)
        keys.append(modelOf(list)->item(r, 0)->data(KeyRole).toLongLong());
    return keys;
}

void frmPM::selectRow(QTreeView* list, int row)
{
    if (row < 0 || row >= list->model()->rowCount())
        return;
    // Column 1 is used because column 0 is hidden; the Rows flag extends the selection over the
    // whole row.
    const QModelIndex i = list->model()->index(row, 1);
    list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(i);
}

// Looks a day up by id, selects it and loads its dishes. If the day is not listed, it returns
// false and leaves the selection untouched.
bool frmPM::selectDay(qint64 day)
{
    auto* days = modelOf(m_days);
    for (int r = 0; r < days->rowCount(); ++r) {
        if (days->item(r, 0)->data(KeyRole).toLongLong() == day) {
            selectRow(m_days, r);
            PMDayList(r);
            return true;
        }
    }
    return false;
}

void frmPM::selectMenuType(qint64 id)
{
    const int at = m_menuTypes->findData(id);
    // Setting the index sends the change signal, which loads the menu type. An id that is not
    // listed, or is already chosen, changes nothing.
    if (at >= 0 && at != m_menuTypes->currentIndex())
        m_menuTypes->setCurrentIndex(at);
}

// Stores the chosen menu type under the key of the window about to open, then opens it through the
// session's hook if one is set, or else through the opener. The latter takes no argument, so the
// session's state is set first.
void frmPM::openList(WindowState code)
{
    storeChoice(code);
    if (m_session.OpenTableWindow)
        m_session.OpenTableWindow(code);
    else if (m_opener) {
        m_session.CurrentWindowState = code;
        m_opener->OpenTableWindow();
    }
}

void frmPM::dayDoubleClicked()
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
    // Opens the list of planned days only on an explicit yes: the default answer is No, and
    // without a prompt nothing happens.
    if (m_session.prompt
        && m_session.prompt->ask(u"Плановые дни редактируются в справочнике плановых дней. Открыть справочник?"_s,
               Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
            == Prompt::Answer::Yes)
        openList(WindowState::PlannedDays);
}

void frmPM::dishDoubleClicked()
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
    if (m_days->model()->rowCount() == 0)
        return;
    // In a day without dishes a double click adds the first one.
    if (m_dishes->model()->rowCount() > 0)
        openSelectedDish(false);
    else
        PMAdd();
}

// Returns true when the key has been dealt with, so that eventFilter() keeps it from the list; a
// locked editing key counts as dealt with, as the message has been shown.
bool frmPM::dispatchListKey(int key, Qt::KeyboardModifiers modifiers, bool fromDishList)
{
    // Enter on the numeric keypad arrives with KeypadModifier, so that one is let through while
    // combinations with Ctrl, Shift or Alt are left to the list.
    if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier)
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter counts as editing only in the dish list. In the days list it just moves the focus to
    // the dishes, and so works while the plan-menu is locked.
    const bool editing = key == Qt::Key_Insert || key == Qt::Key_F9 || key == Qt::Key_Delete || (enter && fromDishList);
    if (!editing && !enter)
        return false;
    if (editing && locked()) {
        ShowEditLockMessage();
        return true;
    }
    if (key == Qt::Key_Insert)
        PMAdd();
    else if (enter && !fromDishList)
        m_dishes->setFocus();
    else if (enter)
        openSelectedDish(false);
    else if (key == Qt::Key_F9)
        openSelectedDish(true);
    else if (key == Qt::Key_Delete)
        PMDeleteRows(fromDishList ? m_dishes : m_days);
    return true;
}

bool frmPM::eventFilter(QObject* watched, QEvent* event)
{
    // The tablet is asked first; m_grid is tested because events may come while there is no grid.
    if (m_grid && (watched == m_grid || watched == m_grid->viewport()) && tabletEvent(watched, event))
        return true;
    if ((watched == m_days || watched == m_dishes) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (dispatchListKey(key->key(), key->modifiers(), watched == m_dishes))
            return true;
    }
    // Moving with the arrows sends no clicked signal, so the lists are followed here. The release
    // is used because the filter sees a press before the view has moved its current row.
    if ((watched == m_days || watched == m_dishes) && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            auto* list = static_cast<QTreeView*>(watched);
            if (list == m_days) {
                // With nothing selected, -1 becomes 0, the mark for no day chosen.
                m_selectedDayIndex = selectedRow(m_days) + 1;
                PMDayList(selectedRow(m_days));
            }
            ShowListStatus(list);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RegisterPlanMenuWindow(WindowOpener& opener)
{
    WindowOpener* at = &opener;
    // The factory copies a pointer to the opener, as the reference parameter is gone by the time
    // it runs. The opener must outlive the windows, which keep that pointer and use it for their
    // commands.
    opener.registerWindow(WindowKind::PlanMenu, [at](Session& session) -> QWidget* { return new frmPM(session, at); });
}
