#include "planmenu/ui/frmPM.h"

#include "common/Prompt.h"
#include "planmenu/AnalysisLaunch.h"
#include "planmenu/PlanDays.h"
#include "planmenu/PlanMenuEdit.h"
#include "planmenu/PlanMenuLock.h"
#include "planmenu/PlanMenuPrint.h"
#include "printing/ReportConvention.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "sql/TableRegistry.h"
#include "widgets/ListSort.h"
#include "widgets/Prerequisites.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/ListFiller.h"
#include "widgets/ui/ListViews.h"
#include "widgets/ui/LoadedWindows.h"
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

constexpr int TwipsPerPixel = 15;
// Item data of column 0: the row's key (day or plan_menu row), the dish, the meal or category.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int CardRole = Qt::UserRole + 2;

const QString LockedSuffix = u" - Закрыт доступ для редактирования"_s;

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
    QList<Column> columns { { QString(), 0, 0 },
        { status == MenuComposition::ByDishCategories ? u"Категория блюда"_s : u"Прием пищи"_s, 6, 2000 },
        { u"Блюдо"_s, outputsList ? 4 : 2, 5000 }, { u"Номер рецептуры"_s, outputsList ? 8 : 6, 1000 } };
    for (const QString& caption : outputs)
        columns.append({ caption, 14 * static_cast<int>(outputs.size()), 1000 });
    columns.append({ u"cid"_s, 0, 0 });
    columns.append({ outputsList ? u"p.id"_s : u"pid"_s, 0, 0 });
    return columns;
}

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
    const int width = view->viewport()->width() * TwipsPerPixel;
    for (int i = 0; i < columns.size(); ++i) {
        const Column& c = columns.at(i);
        const int w = std::max(c.divisor > 0 ? width / c.divisor : 0, c.minWidth);
        view->setColumnHidden(i, w == 0);
        if (w > 0)
            view->setColumnWidth(i, w / TwipsPerPixel);
    }
}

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

QStandardItemModel* modelOf(QTreeView* view)
{
    return static_cast<QStandardItemModel*>(view->model());
}

} // namespace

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

    for (QTreeView* list : { m_days, m_dishes }) {
        list->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            const QModelIndex i = list->indexAt(at);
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
                a->setEnabled(m_actions.value(key)->isEnabled());
                connect(a, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
            }
            menu.exec(list->viewport()->mapToGlobal(at));
        });
    }
    connect(m_days, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        m_selectedDayIndex = i.row() + 1;
        PMDayList(i.row());
        ShowListStatus(m_days);
        ApplyEditLock();
    });
    connect(m_dishes, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        m_selectedDishIndex = i.row() + 1;
        ShowListStatus(m_dishes);
        if (m_days->model()->rowCount() > 0)
            PMSummary();
        ApplyEditLock();
    });
    connect(m_days, &QTreeView::doubleClicked, this, [this] { dayDoubleClicked(); });
    connect(m_dishes, &QTreeView::doubleClicked, this, [this] { dishDoubleClicked(); });
    m_dishes->header()->setSectionsClickable(false);
    m_days->header()->setSectionsClickable(true);
    connect(m_days->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortDays(section); });
    connect(m_menuTypes, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_choosing)
            menuTypeChosen();
    });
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

qint64 frmPM::menuType() const
{
    return ItemKey(m_menuTypes).value_or(0);
}

bool frmPM::locked() const
{
    return m_session.settings && PlanMenuLocked(*m_session.settings);
}

void frmPM::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
    if (m_session.settings && m_menuTypes->count() > 0)
        m_session.settings->setValue(
            Settings::User, u"DG"_s + QString::number(stateNumber(code)), QString::number(m_menuTypes->currentIndex()));
}

void frmPM::Form_Activate()
{
    Database* db = m_session.db();
    const bool later = !m_firstActivation;
    m_firstActivation = false;
    m_choosing = true;
    const qint64 before = menuType();
    const bool typesRead = fillMenuTypes(db);
    // The remembered choice: a missing, empty or negative one is the first, one beyond the list the last.
    int n = 0;
    const QString stored = m_session.settings ? m_session.settings->text(Settings::User, u"DG6"_s) : QString();
    if (!stored.trimmed().isEmpty()) {
        n = static_cast<int>(LeadingNumber(u"0"_s + stored));
    } else if (db) {
        // Nothing chosen yet: the first menu type with a plan-menu, rather than an empty one asking for days.
        QList<qint64> listed;
        for (int i = 0; i < m_menuTypes->count(); ++i)
            listed << m_menuTypes->itemData(i).toLongLong();
        if (const std::optional<qint64> filled = FirstPlannedMenuType(*db, listed))
            n = m_menuTypes->findData(*filled);
    }
    if (later && before != 0 && m_menuTypes->findData(before) >= 0)
        n = m_menuTypes->findData(before);
    n = std::min(n, m_menuTypes->count() - 1);
    m_menuTypes->setCurrentIndex(m_menuTypes->count() > 0 ? std::max(n, 0) : -1);
    m_choosing = false;
    if (m_menuTypes->currentIndex() >= 0)
        menuTypeChosen();
    else if (typesRead) // menu types that could not be read are not missing: no new one is offered
        EnsureMenuTypeAndDays();
    if (later)
        RestoreListSelection();
    ApplyEditLock();
    m_session.log().write(u"Операция выполнена - обновление окна"_s);
}

void frmPM::menuTypeChosen()
{
    storeChoice(WindowState::PlanMenu);
    EnsureMenuTypeAndDays();
    Database* db = m_session.db();
    if (db)
        m_status = MenuTypeStatus(*db, menuType()).value_or(m_status);
    const QString by = m_status == MenuComposition::ByDishCategories ? u"категории блюда"_s : u"приеме пищи"_s;
    m_actions.value(u"keyUp"_s)->setToolTip(u"Переместить блюдо вверх в "_s + by);
    m_actions.value(u"keyDown"_s)->setToolTip(u"Переместить блюдо вниз в "_s + by);
    // The tablet shows plan-menus by meals only.
    if (m_status != MenuComposition::ByMeals)
        m_tabletView = false;
    PMToolbarState();
    if (m_tabletView) {
        fillEaterTypes();
        PMTablet(false, false);
    } else {
        ref();
    }
}

bool frmPM::fillMenuTypes(Database* db)
{
    if (FillList(m_menuTypes, db, ListCode::ListMenuTypes, ListFilters()))
        return true;
    if (m_session.prompt)
        m_session.prompt->message(ListReadFailedText(u"планов-меню"_s), Prompt::Icon::Warning);
    return false;
}

void frmPM::EnsureMenuTypeAndDays()
{
    if (m_menuTypes->currentIndex() < 0) {
        if (!m_session.db())
            return;
        // No menu type yet: the card of a new one.
        CardRequest request;
        request.CurrentWindowState = WindowState::MenuTypes;
        const CardResult result = OpenRecordCard(m_session, request, this);
        m_session.CurrentWindowState = WindowState::PlanMenu;
        if (!result.DialogResult || result.RecordId <= 0)
            return;
        m_choosing = true;
        static_cast<void>(fillMenuTypes(m_session.db())); // a failure is told; the list then stays empty
        m_menuTypes->setCurrentIndex(m_menuTypes->count() > 0 ? 0 : -1);
        m_choosing = false;
        if (m_menuTypes->currentIndex() >= 0)
            menuTypeChosen();
        return;
    }
    const PlanDaysResult days = CreatePlanDays(m_session, menuType(), 0);
    if (days.PlanDaysCreated)
        refresh();
}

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
        items.first()->setData(day.id, KeyRole);
        days->appendRow(items);
    }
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

void frmPM::PMDayList(int row)
{
    Database* db = m_session.db();
    auto* days = modelOf(m_days);
    const qint64 day = row >= 0 && row < days->rowCount() ? days->item(row, 0)->data(KeyRole).toLongLong() : 0;
    // While the INF switch Galka is on the day's dishes come with their outputs per type of eaters.
    m_outputsList = db && InfSwitch(db, u"Galka"_s).value_or(false);
    const auto outputs = m_outputsList ? PlanMenuDayOutputs(*db, menuType(), day, m_status) : std::nullopt;
    m_outputCaptions = outputs ? outputs->captions : QStringList();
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
            for (const QString& output : outputs->outputs.value(dish.id, QStringList(m_outputCaptions.size(), u" "_s)))
                items.append(new QStandardItem(output));
        }
        items.append(new QStandardItem(QString::number(dish.card)));
        items.append(new QStandardItem(QString::number(dish.id)));
        items.first()->setData(dish.id, KeyRole);
        items.first()->setData(dish.card, CardRole);
        dishes->appendRow(items);
    }
    m_dishes->show();
    PMSummary();
    LayoutWindow();
    updateCommands();
}

void frmPM::LayoutWindow()
{
    applyWidths(m_days, dayColumns());
    applyWidths(m_dishes, dishColumns(m_status, m_outputsList, m_outputCaptions));
    for (auto [view, columns] :
        { std::pair { m_summary, &m_summaryColumns }, std::pair { m_details, &m_detailsColumns } }) {
        const int width = view->viewport()->width() * TwipsPerPixel;
        for (int i = 0; i < columns->size() && i < view->model()->columnCount(); ++i) {
            const int w = AnalysisColumnWidth(columns->at(i), width);
            view->setColumnHidden(i, w == 0);
            if (w > 0)
                view->setColumnWidth(i, w / TwipsPerPixel);
        }
    }
}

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
        return;
    }
    // The dish of the selected row: the commands that open it.
    const int row = selectedRow(m_dishes);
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

void frmPM::sortDays(int section)
{
    const int c = section + 1;
    if (c < 2)
        return;
    if (c == m_daySortColumn)
        m_daySortDescending = !m_daySortDescending;
    m_daySortColumn = c;
    SortListView(m_days, section, m_daySortDescending, c == 2 ? ListSort::Text : ListSort::Number);
}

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
    const QModelIndex i = list->model()->index(row, 1);
    list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(i);
}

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
    if (at >= 0 && at != m_menuTypes->currentIndex())
        m_menuTypes->setCurrentIndex(at);
}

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

bool frmPM::toolbarCommand(const QString& key)
{
    QAction* action = m_actions.value(key);
    if (!action)
        return false;
    m_session.log().write(u"Кнопка тулбара "_s + key + u" ("_s + windowTitle() + u")"_s);
    // A command the lock or the window has disabled does nothing, however it is reached.
    if (!action->isEnabled())
        return true;
    if (key == u"keyTable"_s || key == u"keyMap"_s) {
        // The tablet only for a plan-menu by meals; otherwise the lists stay.
        const bool byMeals = m_session.db()
            && MenuTypeStatus(*m_session.db(), menuType()).value_or(MenuComposition::None) == MenuComposition::ByMeals;
        m_tabletView = key == u"keyMap"_s && byMeals;
        PMToolbarState();
        if (key == u"keyMap"_s && !byMeals)
            return true;
        // The twin boxes follow the view shown.
        if (m_tabletView) {
            m_detailsCost->setChecked(m_cost->isChecked());
            m_detailsVitamins->setChecked(m_vitamins->isChecked());
        } else {
            m_cost->setChecked(m_detailsCost->isChecked());
            m_vitamins->setChecked(m_detailsVitamins->isChecked());
        }
        storeChoice(WindowState::PlanMenu);
        Form_Activate();
    } else if (m_tabletView && key == u"keyAdd"_s) {
        PMPickDish(true);
    } else if (m_tabletView && key == u"keyEdit"_s) {
        PMPickDish(false);
    } else if (m_tabletView && key == u"keyCopy"_s) {
        PMCutCopy(true);
    } else if (key == u"keyCut"_s) {
        PMCutCopy(false);
    } else if (key == u"keyPaste"_s) {
        PMPaste();
    } else if (m_tabletView && key == u"keyDel"_s) {
        PMDeleteCell();
    } else if (m_tabletView && key == u"keyFind"_s) {
        openTabletCard();
    } else if (key == u"keyAdd"_s) {
        PMAdd();
    } else if (key == u"keyEdit"_s) {
        openSelectedDish(false);
    } else if (key == u"keyCopy"_s) {
        openSelectedDish(true);
    } else if (key == u"keyCopy1"_s) {
        PMCopyDay();
    } else if (key == u"keyDel"_s) {
        PMDeleteRows(m_days->hasFocus() ? m_days : m_dishes);
    } else if (key == u"keyUp"_s || key == u"keyDown"_s) {
        PMMoveRow(key == u"keyDown"_s);
    } else if (key == u"keyFind"_s) {
        if (m_opener && m_opener->canOpen(WindowState::TechCardEditor))
            openCard();
        else if (m_findButton)
            m_findButton->showMenu();
    } else if (key == u"keyDelAll"_s) {
        PMDeleteAll();
    } else if (key == u"keyAn"_s) {
        PMAnalyse(PlanMenuAnalysis::Nutrients);
    } else if (key == u"PrintV"_s) {
        const qint64 day = SetIds();
        if (day > 0) {
            PrintQuestion();
        } else if (day < 0 && m_session.prompt) {
            m_session.prompt->message(u"Справочник пуст. Сначала заполните справочник, после чего можно будет "
                                      "распечатать документ."_s,
                Prompt::Icon::Warning);
        }
    }
    return true;
}

qint64 frmPM::SetIds() const
{
    if (m_tabletView)
        return currentCell().day;
    if (m_days->model()->rowCount() == 0)
        return -1;
    return selectedDay();
}

void frmPM::bPrint_Click()
{
    // The find card is shown without blocking the windows: its search would no longer follow the print.
    CloseFindCard();
    PrintQuestion();
}

void frmPM::PrintQuestion()
{
    if (menuType() <= 0 || !m_session.prompt)
        return;
    const Prompt::Answer answer = m_session.prompt->ask(
        u"Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать."_s,
        Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, {}, Prompt::Answer::Yes);
    if (answer == Prompt::Answer::Yes)
        printPlanMenu(PlanMenuPrintout::ByDishes);
    else if (answer == Prompt::Answer::No)
        printPlanMenu(PlanMenuPrintout::ByProducts);
}

void frmPM::printPlanMenu(PlanMenuPrintout printout)
{
    PlanMenuPrintRequest request;
    request.printout = printout;
    request.menuType = menuType();
    request.eaterType = eaterType();
    if (request.menuType > 0)
        static_cast<void>(PrintPlanMenu(m_session, this, request)); // it says its own outcome
}

void frmPM::printTechCards()
{
    Database* db = m_session.db();
    const qint64 menu = menuType();
    if (!db || menu <= 0)
        return;
    if (!AskTechCardPrintOptions(m_session, true, this))
        return;
    // The choice the card stored: the chosen dishes, those of the chosen day, or the whole plan-menu.
    const LookupResult chosen = InfValue(db, u"allPrint"_s);
    if (chosen.failed())
        return;
    std::optional<QList<qint64>> dishes;
    switch (chosen.id()) {
    case 1:
        dishes = QList<qint64>();
        if (m_tabletView) {
            if (currentCell().dish > 0)
                dishes->append(currentCell().dish);
        } else {
            for (const QModelIndex& i : m_dishes->selectionModel()->selectedRows()) {
                const qint64 card = modelOf(m_dishes)->item(i.row(), 0)->data(CardRole).toLongLong();
                if (card > 0 && !dishes->contains(card))
                    dishes->append(card);
            }
        }
        break;
    case 2:
        dishes = SetIds() > 0 ? PlannedDishes(m_session, menu, SetIds()) : QList<qint64>();
        break;
    default:
        dishes = PlannedDishes(m_session, menu);
        break;
    }
    if (!dishes) {
        if (m_session.prompt)
            static_cast<void>(PrintReadFailed(*m_session.prompt, ReportKind::ReferenceBook, u"план-меню"_s)); // said
        return;
    }
    if (dishes->isEmpty()) {
        if (m_session.prompt)
            m_session.prompt->message(u"Нет технологических карт для печати."_s, Prompt::Icon::Warning);
        return;
    }
    PlanMenuPrintRequest request;
    request.printout = PlanMenuPrintout::TechCards;
    request.menuType = menu;
    request.dishes = *dishes;
    static_cast<void>(PrintPlanMenu(m_session, this, request)); // it says its own outcome
}

void frmPM::toolbarMenuCommand(const QString& key)
{
    if (key == u"keyFind1"_s)
        PMOpenDish();
    else if (key == u"keyFindOpen"_s)
        m_tabletView ? openTabletCard() : openCard();
    else if (key == u"keyPrintPMP"_s && m_tabletView)
        printPlanMenu(PlanMenuPrintout::Tablet);
    else if (key == u"keyPlan"_s)
        printPlanMenu(PlanMenuPrintout::ByDishes);
    else if (key == u"keyPlanCalcS"_s)
        printPlanMenu(PlanMenuPrintout::ByDishesPriced);
    else if (key == u"keyPlanCalc"_s)
        printPlanMenu(PlanMenuPrintout::DishCosts);
    else if (key == u"keypl"_s)
        printPlanMenu(PlanMenuPrintout::ByProducts);
    else if (key == u"keyplCalcS"_s)
        printPlanMenu(PlanMenuPrintout::ByProductsPriced);
    else if (key == u"keyplCalc"_s)
        printPlanMenu(PlanMenuPrintout::ProductCosts);
    else if (key == u"keyCard"_s)
        printTechCards();
    else if (key == u"keyCalc"_s)
        static_cast<void>(PrintDishCalculationCard(m_session, this, chosenDish())); // it says its own outcome
    else if (key == u"keyAnn"_s)
        PMAnalyse(PlanMenuAnalysis::Nutrients);
    else if (key == u"keyAnPr"_s)
        PMAnalyse(PlanMenuAnalysis::Distribution);
    else if (key == u"keyAnPrPov"_s)
        PMAnalyse(PlanMenuAnalysis::Repeats);
    else if (key == u"keyAnProd"_s)
        PMAnalyse(PlanMenuAnalysis::Products);
}

void frmPM::PMAnalyse(PlanMenuAnalysis kind)
{
    Database* db = m_session.db();
    if (!db || !m_opener)
        return;
    const auto tell = [this](const QString& text, Prompt::Icon icon) {
        if (m_session.prompt)
            m_session.prompt->message(text, icon);
    };
    if (kind == PlanMenuAnalysis::Nutrients && !InfSwitch(db, u"norms"_s).value_or(false)) {
        tell(u"Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как отключен параметр "
             "\"Использовать справочник \"Нормы питания\" в настройках программы."_s,
            Prompt::Icon::Warning);
        return;
    }
    const qint64 menu = menuType();
    m_session.analysis.AnalysisMenuType = menu;
    // Only a plan-menu placed by meals has meals to distribute over.
    if (kind == PlanMenuAnalysis::Distribution
        && LookupValue(db, u"SELECT status FROM type_menu WHERE id = ?"_s, u"status"_s, { menu }).id()
            != static_cast<int>(MenuComposition::ByMeals)) {
        tell(u"Анализ распределения пищевых веществ и энергии можно выполнить только для плана-меню по приемам пищи!"_s,
            Prompt::Icon::Information);
        return;
    }
    if (m_session.prompt)
        m_session.prompt->status(u"Идет анализ плана-меню..."_s);
    LaunchAnalysis(m_session, kind, menu, [this] {
        static_cast<void>(m_opener->OpenTableWindow()); // the window shows itself; nothing to keep
    });
}

void frmPM::PMAdd()
{
    Prompt* prompt = m_session.prompt;
    const qint64 menu = menuType();
    if (menu == 0) {
        if (m_menuTypes->count() > 0 || !prompt)
            return;
        if (prompt->ask(u"Список типов меню пуст. Сначала заполните справочник \"Типы меню\", после чего можно будет "
                        "создавать и/или редактировать план-меню. Открыть справочник типов меню?"_s,
                Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
            == Prompt::Answer::Yes)
            openList(WindowState::MenuTypes);
        return;
    }
    const qint64 day = selectedDay();
    if (day == 0) {
        if (!prompt)
            return;
        if (m_days->model()->rowCount() > 0) {
            prompt->message(
                u"Сначала выберите плановый день, для которого необходимо добавить блюдо."_s, Prompt::Icon::Warning);
        } else if (prompt->ask(
                       u"Список плановых дней пуст. Сначала заполните справочник \"Плановые дни\", после чего "
                       "можно будет создавать и/или редактировать план-меню. Открыть справочник плановых дней?"_s,
                       Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
            == Prompt::Answer::Yes) {
            openList(WindowState::PlannedDays);
        }
        return;
    }
    CardRequest request;
    request.PresetDish = menu;
    request.PresetRecipeRow = day;
    PMAddDish(request);
}

void frmPM::openSelectedDish(bool copy)
{
    if (m_dishes->model()->rowCount() == 0) {
        if ((copy || m_days->model()->rowCount() > 0) && m_session.prompt)
            m_session.prompt->message(
                copy ? u"Нет строк для копирования!"_s : u"Нет строк для редактирования!"_s, Prompt::Icon::Warning);
        return;
    }
    const int row = selectedRow(m_dishes);
    const qint64 id = row >= 0 ? modelOf(m_dishes)->item(row, 0)->data(KeyRole).toLongLong() : 0;
    if (id < 1)
        return;
    CardRequest request;
    request.RecordId = id;
    request.CopyMode = copy;
    request.PresetDish = menuType();
    if (copy)
        request.PresetRecipeRow = selectedDay();
    PMAddDish(request);
}

void frmPM::PMAddDish(CardRequest request)
{
    Database* db = m_session.db();
    if (!db)
        return;
    if (!EnsureFilled(m_session, WindowState::PlanMenu, [this] {
            if (m_opener)
                m_opener->OpenTableWindow();
        }))
        return;
    const qint64 menu = menuType();
    request.CurrentWindowState = WindowState::PlanMenu;
    request.CurrentMenuTypeStatus = MenuTypeStatus(*db, menu).value_or(m_status);
    request.DependentListFilter = menu;
    request.PresetIndex = menu;
    request.ParentId = menu;
    request.PresetPlanCell = -1;
    // A new dish lands in the meal (or category) of the selected dish row.
    const int row = selectedRow(m_dishes);
    if (request.RecordId == 0 && row >= 0) {
        const qint64 planRow = modelOf(m_dishes)->item(row, 0)->data(KeyRole).toLongLong();
        const QString sql = request.CurrentMenuTypeStatus == MenuComposition::ByDishCategories
            ? u"SELECT c.id_type_meal AS g FROM plan_menu AS p JOIN card_recipes AS c ON c.id = p.id_card_recipes "
              "WHERE p.id = ?"_s
            : u"SELECT id_eating AS g FROM plan_menu WHERE id = ?"_s;
        const LookupResult group = LookupValue(db, sql, u"g"_s, { planRow });
        if (group.hasValue())
            request.PresetPlanCell = group.id();
    }
    const CardResult result = OpenRecordCard(m_session, request, this);
    m_session.CurrentWindowState = WindowState::PlanMenu;
    if (!result.DialogResult) {
        m_dishes->setFocus();
        return;
    }
    if (result.PresetIndex)
        selectMenuType(*result.PresetIndex);
    ref();
    if (result.PresetRecipeRow)
        static_cast<void>(selectDay(*result.PresetRecipeRow)); // a day not shown leaves the selection
    auto* dishes = modelOf(m_dishes);
    for (int r = 0; r < dishes->rowCount(); ++r) {
        if (dishes->item(r, 0)->data(KeyRole).toLongLong() == result.RecordId) {
            selectRow(m_dishes, r);
            break;
        }
    }
    m_dishes->setFocus();
}

void frmPM::PMDeleteRows(QTreeView* list)
{
    if (list->model()->rowCount() == 0)
        return;
    const QList<qint64> keys = selectedKeys(list);
    const int first = selectedRow(list) >= 0 ? list->selectionModel()->selectedRows().first().row() : -1;
    const DeleteOutcome outcome
        = list == m_days ? DeleteSelectedDaysDishes(m_session, keys) : DeleteSelectedDishes(m_session, keys);
    list->setFocus();
    if (!outcome.asked || outcome.failed || outcome.deleted == 0)
        return;
    if (list == m_days) {
        const int row = selectedRow(m_days);
        PMDayList(row);
        return;
    }
    PMDayList(selectedRow(m_days));
    // The selection stays where the first deleted row was.
    const int rows = m_dishes->model()->rowCount();
    if (rows > 0)
        selectRow(m_dishes, std::min(std::max(first, 0), rows - 1));
}

void frmPM::PMMoveRow(bool down)
{
    if (!m_dishes->hasFocus())
        return;
    const int row = selectedRow(m_dishes);
    if (row < 0) {
        if (m_session.prompt)
            m_session.prompt->message(
                u"Не выделена строка. Сначала выделите строку, которую нужно переместить."_s, Prompt::Icon::Warning);
        return;
    }
    const int neighbour = down ? row + 1 : row - 1;
    if (neighbour < 0 || neighbour >= m_dishes->model()->rowCount())
        return;
    auto* dishes = modelOf(m_dishes);
    if (!MovePlanMenuDish(m_session, dishes->item(row, 0)->data(KeyRole).toLongLong(),
            dishes->item(neighbour, 0)->data(KeyRole).toLongLong()))
        return;
    PMDayList(selectedRow(m_days));
    m_dishes->setFocus();
    selectRow(m_dishes, neighbour);
}

void frmPM::PMCopyDay()
{
    const CopyDayOutcome outcome = ::PMCopyDay(m_session, menuType(), selectedDay());
    if (!outcome.copied)
        return;
    selectMenuType(outcome.targetMenuType);
    ref();
    static_cast<void>(selectDay(outcome.targetDay)); // a day not shown leaves the list as it is
}

void frmPM::PMDeleteAll()
{
    if (::PMDeleteAll(m_session, menuType(), m_menuTypes->currentText()))
        refresh();
}

qint64 frmPM::chosenDish() const
{
    // The dish of the tablet's cell, or of the selected row of the dish list.
    const int row = selectedRow(m_dishes);
    return m_tabletView ? currentCell().dish
        : row >= 0      ? modelOf(m_dishes)->item(row, 0)->data(CardRole).toLongLong()
                        : 0;
}

void frmPM::PMOpenDish()
{
    Database* db = m_session.db();
    if (!db || !m_opener)
        return;
    const qint64 dish = chosenDish();
    if (dish < 1)
        return;
    m_session.activation.RefreshOnActivate = true;
    m_session.activation.ReturnRowValue = dish;
    m_session.activation.ReturnRowKey
        = LookupValue(db, u"SELECT id_type_meal FROM card_recipes WHERE id = ?"_s, u"id_type_meal"_s, { dish }).id();
    m_session.CurrentWindowState = WindowState::Dishes;
    m_opener->OpenTableWindow();
    m_session.activation.RefreshOnActivate = false;
    m_session.activation.ReturnRowValue = 0;
    m_session.activation.ReturnRowKey = 0;
    m_session.CurrentWindowState = WindowState::PlanMenu;
}

void frmPM::openCard()
{
    const int row = selectedRow(m_dishes);
    if (!m_opener || row < 0 || !m_opener->canOpen(WindowState::TechCardEditor))
        return;
    const qint64 card = modelOf(m_dishes)->item(row, 0)->data(CardRole).toLongLong();
    if (card < 1)
        return;
    m_session.cardEditor.CurrentCardId = card;
    m_session.CurrentWindowState = WindowState::TechCardEditor;
    m_opener->OpenTableWindow();
    m_session.CurrentWindowState = WindowState::PlanMenu;
    PMDayList(selectedRow(m_days));
}

void frmPM::dayDoubleClicked()
{
    if (locked()) {
        ShowEditLockMessage();
        return;
    }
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
    if (m_dishes->model()->rowCount() > 0)
        openSelectedDish(false);
    else
        PMAdd();
}

bool frmPM::dispatchListKey(int key, Qt::KeyboardModifiers modifiers, bool fromDishList)
{
    if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier)
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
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
    if (m_grid && (watched == m_grid || watched == m_grid->viewport()) && tabletEvent(watched, event))
        return true;
    if ((watched == m_days || watched == m_dishes) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (dispatchListKey(key->key(), key->modifiers(), watched == m_dishes))
            return true;
    }
    if ((watched == m_days || watched == m_dishes) && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            auto* list = static_cast<QTreeView*>(watched);
            if (list == m_days) {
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
    opener.registerWindow(WindowKind::PlanMenu, [at](Session& session) -> QWidget* { return new frmPM(session, at); });
}
