/*
 * Shows one menu-requirement as a grid and lets the person edit amounts, replace products, print,
 * save and issue the expense. The window edits a working copy, known by the sheet's work id, and
 * stores it through save, expense or saveWithExpense. Redrawing goes in layers: Form_Activate
 * recomputes the stock, refill rebuilds the product list, and ref rebuilds the grid, the panel and
 * the total; each layer ends by calling the next. m_refreshGuard keeps the list's signals from
 * starting a redraw in the middle of another. Closing asks its questions, clears the working copy
 * and queues the window that follows.
 */
#include "menureq/ui/frmHPos.h"

#include "common/Prompt.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/ui/Form1.h"
#include "menureq/ui/MenuReqPrintForms.h"
#include "money/Money.h"
#include "openings/CardRequest.h"
#include "openings/DocumentOpening.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "widgets/ui/CutTextTips.h"
#include "widgets/ui/FrozenTableView.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/WindowSize.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the entry shown when no types of eaters are listed and as the type's name in the
// view by products, where no single type is chosen.
const QString AllEaters = u"Все довольствующиеся"_s;
constexpr int TwipsPerPixel = 15;
const QString UserSection = u"User"_s;

// The key is the action's object name and also the key its printed form is installed under, so the
// two spellings must match or the entry stays disabled.
struct PrintEntry {
    const char* key;
    const char* text;
};

// The print menu in its order; an empty text is a separator.
const PrintEntry PrintEntries[] = {
    { "keyVse", "Печатать все документы выписки питания" },
    { "keySV", "" },
    { "keyVedPorc", "Меню-раскладка" },
    { "keyTreb", "Требование на выдачу продуктов (МТ)" },
    { "keyTrebSep", "" },
    { "keyVedRasd", "Раздаточная ведомость" },
    { "keySvodPorc", "Сводные сведения (порционник)" },
    { "keyS", "" },
    { "keyPrintPovar", "Печать меню для повара (нетто)" },
    { "keyPrintPovarBrut", "Печать меню для повара (брутто)" },
    { "keySepr2", "" },
    { "keyRodM", "Печать меню с калькуляцией" },
    { "keyRodM1", "Печать меню  без калькуляции" },
};

// The code of each entry goes into the item's data, where currentData and findData look for it.
void fillCombo(QComboBox* box, const QList<ListItem>& items)
{
    box->clear();
    for (const ListItem& item : items)
        box->addItem(item.text, item.data);
}

// The object name is the key by which panelValue finds the label again.
QLabel* valueLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// A copy that was just built counts as changed from the start, so closing asks about saving it
// even when nothing was edited. build must run before load, which fills the widgets it creates.
frmHPos::frmHPos(Session& session, WindowOpener* opener, const MenuReqOpening& opening, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
    , m_sheet(session, opening.dayMenu, opening.copy.workId, opening.copy.expenseId)
    , m_savedId(opening.savedMenuReqId)
    , m_changed(opening.copy.justBuilt)
{
    // The active window is asked for now, before this one can become it. Only the day-menu journal
    // is remembered; after any other origin closeEvent has no journal to return to unless an
    // expense was made.
    if (const auto active = opener ? opener->activeWindowState() : std::nullopt; active == WindowState::DayMenus)
        m_cameFrom = active;
    build();
    load();
}

frmHPos::~frmHPos() = default;

// Creates and connects the widgets, and leaves their contents to load. The object names are lookup
// keys for action and panelValue, so changing one here breaks the search there.
void frmHPos::build()
{
    // Most of a screen of 1600 by 900: a month's day has some forty products and twenty dishes.
    RememberWindowSize(this, m_session.settings, u"frmHPos"_s, QSize(1500, 720));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    m_toolbar = new QToolBar(this);
    layout->addWidget(m_toolbar);
    const auto addAction = [this](const QString& key, const QString& text) {
        QAction* a = m_toolbar->addAction(text);
        a->setObjectName(key);
        a->setToolTip(text);
        return a;
    };
    connect(addAction(u"keySav"_s, u"Сохранить меню-требование"_s), &QAction::triggered, this,
        [this] { toolbarCommand(u"keySav"_s); });
    connect(
        addAction(u"keyOtm"_s, u"Обновить МТ"_s), &QAction::triggered, this, [this] { toolbarCommand(u"keyOtm"_s); });
    QAction* den = addAction(u"Den"_s, u"Печать"_s);
    m_printMenu = new QMenu(this);
    for (const PrintEntry& e : PrintEntries) {
        const QString key = QString::fromUtf8(e.key);
        if (*e.text == '\0') {
            m_printMenu->addSeparator()->setObjectName(key);
            continue;
        }
        QAction* item = m_printMenu->addAction(QString::fromUtf8(e.text));
        item->setObjectName(key);
        // A printed form acts only once its module has installed it.
        item->setEnabled(MenuReqPrintFormInstalled(key));
        connect(item, &QAction::triggered, this, [this, key, item] {
            m_session.log().write(u"Кнопка тулбара "_s + item->text() + u" ("_s + windowTitle() + u")"_s);
            printCommand(key);
        });
    }
    den->setMenu(m_printMenu);
    // Pressing the button runs the same form as the menu's first entry, so the whole button
    // depends on that form being installed.
    den->setEnabled(MenuReqPrintFormInstalled(u"keyVse"_s));
    connect(den, &QAction::triggered, this, [this] { toolbarCommand(u"Den"_s); });
    // Splits the button in two: its face triggers the action, its arrow opens the menu.
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(den)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    m_cm1 = new QComboBox(this);
    m_cm1->setObjectName(u"Cm1"_s);
    m_cmPar = new QComboBox(this);
    m_cmPar->setObjectName(u"CmPar"_s);
    m_cmPar->setToolTip(u"Выберите тип отображения количества"_s);
    m_summ = new QLineEdit(u"0"_s, this);
    m_summ->setObjectName(u"SummText"_s);
    m_summ->setEnabled(false);
    m_summ->setToolTip(u"Общая сумма меню-требования по фактической стоимости\nпродуктов"_s);
    m_command1 = new QPushButton(u"Сохранить и закрыть"_s, this);
    m_command1->setObjectName(u"Command1"_s);
    m_toolbar->addSeparator();
    m_toolbar->addWidget(m_cm1);
    m_toolbar->addWidget(m_cmPar);
    m_toolbar->addWidget(new QLabel(u" Сумма: "_s, this));
    m_toolbar->addWidget(m_summ);
    m_toolbar->addWidget(m_command1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter = splitter;
    layout->addWidget(splitter, 1);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_cmdS = new QComboBox(left);
    m_cmdS->setObjectName(u"CmdS"_s);
    m_cmdS->setToolTip(u"Выберите тип групп"_s);
    m_cm2 = new QComboBox(left);
    m_cm2->setObjectName(u"Cm2"_s);
    m_cm2->setToolTip(u"Выберите тип групп"_s);
    m_list = new QListWidget(left);
    m_list->setObjectName(u"List1"_s);
    m_check1 = new QCheckBox(u"Показать все блюда"_s, left);
    m_check1->setObjectName(u"Check1"_s);
    m_check1->setToolTip(u"Показывать все блюда, либо только блюда с выбранным продуктом"_s);
    leftLayout->addWidget(m_cmdS);
    leftLayout->addWidget(m_cm2);
    leftLayout->addWidget(m_list, 1);
    leftLayout->addWidget(m_check1);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // The product column and the two rows of groups and dishes stay in sight while the rest scrolls.
    m_hf1 = new FrozenTableView(right);
    m_hf1->setObjectName(u"HF1"_s);
    m_cells = new QStandardItemModel(this);
    m_hf1->setModel(m_cells);
    m_hf1->setFrozenCount(2, 1);
    // Nothing is typed into the cells themselves: a double click or Enter opens a card through
    // editCell.
    m_hf1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_hf1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_hf1->setWordWrap(true);
    m_hf1->horizontalHeader()->hide();
    m_hf1->verticalHeader()->hide();
    m_hf1->installEventFilter(this);
    // A product's name its narrow column cuts shows whole as the cell's tool tip, as in the journals.
    ShowCutTextsAsTips(m_hf1);
    rightLayout->addWidget(m_hf1, 1);

    m_frame1 = new QGroupBox(u"Информационная панель:"_s, right);
    m_frame1->setObjectName(u"Frame1"_s);
    auto* form = new QFormLayout(m_frame1);
    m_label6 = new QLabel(u"Прием пищи:"_s, m_frame1);
    form->addRow(u"Продукт: "_s, valueLabel(m_frame1, u"product"_s));
    form->addRow(m_label6, valueLabel(m_frame1, u"group"_s));
    form->addRow(u"Блюдо:"_s, valueLabel(m_frame1, u"dish"_s));
    form->addRow(u"Выход блюда:"_s, valueLabel(m_frame1, u"output"_s));
    form->addRow(u"Тип довольствующихся:"_s, valueLabel(m_frame1, u"type"_s));
    form->addRow(u"Количество довольствующихся:"_s, valueLabel(m_frame1, u"eaters"_s));
    form->addRow(u"Остаток на складе:"_s, valueLabel(m_frame1, u"stock"_s));
    form->addRow(u"Необходимое количество:"_s, valueLabel(m_frame1, u"need"_s));
    m_command2 = new QPushButton(u"Заменить"_s, m_frame1);
    m_command2->setObjectName(u"Command2"_s);
    m_command2->setEnabled(false);
    form->addRow(m_command2);
    rightLayout->addWidget(m_frame1);
    splitter->setStretchFactor(1, 1);

    connect(m_command1, &QPushButton::clicked, this, &frmHPos::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &frmHPos::replaceProduct);
    // The activated signal comes only from the person's choice, so load and rebuildCommand can set
    // these boxes without a redraw. Each box starts at the outermost layer it affects: a store
    // changes the stock and needs Form_Activate, the filter and the type of eaters change the list
    // or the view and need refill, and the kind of quantity changes only the grid and needs ref.
    connect(m_cm1, &QComboBox::activated, this, [this] { refill(); });
    connect(m_cmPar, &QComboBox::activated, this, [this] { ref(); });
    connect(m_cm2, &QComboBox::activated, this, [this] { refill(); });
    connect(m_cmdS, &QComboBox::activated, this, [this] { Form_Activate(); });
    connect(m_check1, &QCheckBox::clicked, this, [this](bool checked) {
        m_session.settings->setValue(UserSection, u"bludo_prod"_s, checked ? u"1"_s : u"0"_s);
        ref();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // refill clears and fills the list under the guard; without this test each change of the
        // current row would redraw the grid from a half-filled list.
        if (m_refreshGuard || row < 0)
            return;
        m_selectedProduct = m_list->item(row)->data(Qt::UserRole).toLongLong();
        ref();
    });
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the former one would be lost.
    connect(m_hf1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { клик1(); });
    connect(m_hf1, &QAbstractItemView::doubleClicked, this, [this] { editCell(); });
}

void frmHPos::load()
{
    m_refreshGuard = true;
    static_cast<void>(m_sheet.readDayMenu()); // a day menu that cannot be read leaves its part of the caption empty
    m_baseCaption = m_sheet.caption();
    const QString allDishes = m_session.settings->value(UserSection, u"bludo_prod"_s).toString();
    // A setting never stored reads as empty and counts as ticked.
    m_check1->setChecked(allDishes.isEmpty() || allDishes == u"1"_s);
    Database* db = m_session.db();
    ListFilters filters;
    ListArguments args;
    args.extraId = m_sheet.workId();
    Prompt* prompt = m_session.prompt;
    fillCombo(m_cm1,
        ItemsOrTell(
            ListItems(db, ListCode::ListMenuReqEaterTypes, filters, args), prompt, u"типов довольствующихся"_s));
    // An empty list still gets one entry, with the code -1 that viewType and ref take as the view
    // by products.
    if (m_cm1->count() == 0)
        m_cm1->addItem(AllEaters, -1);
    m_cm1->setCurrentIndex(0);
    fillCombo(m_cmPar, ListItems(db, ListCode::ListWeightKind, filters).items); // a fixed list
    bool numeric = false;
    const int display = m_session.settings->value(UserSection, u"ParamMT_BN"_s, 0).toInt(&numeric);
    // The stored choice is used only when it is a number inside the list: with three entries 2 is
    // taken, while 3, -1 or a text gives the first entry.
    m_cmPar->setCurrentIndex(numeric && display >= 0 && display < m_cmPar->count() ? display : 0);
    fillCombo(m_cm2, ListItems(db, ListCode::ListStockFilter, filters).items); // a fixed list
    m_cm2->setCurrentIndex(0);
    // Set only now, so that it applies to the list of stores and not to the lists read above.
    filters.MenuReqLoading = true;
    fillCombo(m_cmdS, ItemsOrTell(ListItems(db, ListCode::ListStores, filters), prompt, u"складов"_s));
    const bool accounting = m_sheet.storeAccounting();
    m_cmdS->setVisible(accounting);
    m_cm2->setVisible(accounting);
    // findData gives -1 when the copy's store is not in the list; the first entry is then chosen.
    // Without store accounting the hidden box simply stands at its first entry.
    int store = accounting ? m_cmdS->findData(m_sheet.copyStore()) : 0;
    m_cmdS->setCurrentIndex(store < 0 ? 0 : store);
    m_refreshGuard = false;
    updateCaption();
    // The first computing of the stock and the first drawing of the list and the grid happen here,
    // once every box has its value.
    Form_Activate();
}

void frmHPos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // The first showing follows the load, which computed the stock already. Inside the document
    // area the activation below serves every later return to the window.
    if (m_activated && !area)
        Form_Activate();
    if (!m_activated && area) {
        // Another window may have changed the stock while this one was behind: each return to it
        // (from another window or from a dialog) recomputes. The activation that first brings the
        // window up follows the load and is skipped.
        connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
            if (active != sub) {
                // Time spent in the window's own cell card is not counted as absence, since
                // editCell redraws what the card changed. Once set, the mark stays until the
                // window is active again, however many others were active in between. Qt also
                // sends a null window when none is active, and that counts as leaving.
                m_wasInactive = m_wasInactive || !m_inCellCard;
            } else if (m_wasInactive) {
                m_wasInactive = false;
                Form_Activate();
            }
        });
    }
    if (!m_activated) {
        // The load laid the grid out before the window had its size: the first showing lays it out
        // again by the width the window opened at, so the opening is not left at the narrowest widths.
        QTimer::singleShot(0, this, [this] {
            layoutGrid();
            m_hf1->refreshFrozen();
        });
    }
    // Set last, because the tests above use it to tell the first showing from later ones; it also
    // keeps the connection to the area from being made twice.
    m_activated = true;
}

// Searches the toolbar first and then the print menu, which is not a child of the toolbar and
// needs its own search. Null when neither has the key.
QAction* frmHPos::action(const QString& key) const
{
    if (QAction* a = m_toolbar->findChild<QAction*>(key))
        return a;
    return m_printMenu->findChild<QAction*>(key);
}

QLabel* frmHPos::panelValue(const QString& key) const
{
    return m_frame1->findChild<QLabel*>(key);
}

// Gives 0 when no store is chosen.
qint64 frmHPos::currentStore() const
{
    return m_cmdS->currentIndex() < 0 ? 0 : m_cmdS->currentData().toLongLong();
}

// The code decides the whole view. A negative one shows all products, 0 shows the selected product
// by types of eaters, and a positive one is the type whose dishes are shown for the selected
// product. With nothing chosen the view is by products.
qint64 frmHPos::viewType() const
{
    return m_cm1->currentIndex() < 0 ? -1 : m_cm1->currentData().toLongLong();
}

// Goes by the position in the box and not by the entry's data, so the order of the list must stay
// gross, net, both.
QuantityDisplay frmHPos::display() const
{
    switch (m_cmPar->currentIndex()) {
    case 1:
        return QuantityDisplay::Net;
    case 2:
        return QuantityDisplay::Both;
    default:
        return QuantityDisplay::Gross;
    }
}

qint64 frmHPos::selectedProduct() const
{
    return m_selectedProduct;
}

void frmHPos::setChanged(bool changed)
{
    m_changed = changed;
    updateCaption();
}

// Built from the base caption each time, so repeated changes never add a second star.
void frmHPos::updateCaption()
{
    setWindowTitle(m_baseCaption + (m_changed ? u"*"_s : QString()));
}

// Makes the sheet read its money again and redraws the grid, without recomputing the stock or
// refilling the product list.
void frmHPos::refresh()
{
    m_sheet.forgetMoney();
    ref();
}

void frmHPos::Form_Activate()
{
    // When the day menu cannot be read, the stock is not recomputed at all. Either failure is only
    // told in the status line, and the window is still redrawn from what the sheet holds.
    if (!m_sheet.readDayMenu() || !m_sheet.refreshStock(currentStore()))
        m_session.prompt->status(u"Не удалось пересчитать остатки продуктов."_s);
    refill();
}

void frmHPos::refill()
{
    m_refreshGuard = true;
    const auto filter = static_cast<ProductFilter>(m_cm2->currentIndex() < 0 ? 0 : m_cm2->currentData().toInt());
    const auto products = m_sheet.products(filter);
    m_list->clear();
    // A product set by an edit or a replacement goes before the one selected earlier.
    const qint64 wanted = m_focusProduct != 0 ? m_focusProduct : m_selectedProduct;
    // The first row is the fallback. With products 7, 12 and 30 and 12 wanted, row 1 is selected;
    // if the filter leaves 12 out, row 0 is, and product 7 becomes the selected one. An empty or
    // unreadable list gives -1 and product 0.
    int selected = products && !products->isEmpty() ? 0 : -1;
    if (products) {
        for (const MenuReqProduct& p : *products) {
            auto* item = new QListWidgetItem(p.name, m_list);
            item->setData(Qt::UserRole, p.id);
            if (p.coloured)
                item->setForeground(p.state == StockState::Short ? QColor(255, 0, 0) : QColor(255, 0, 255));
            // The item put itself into the list when it was constructed, so the last row is its
            // own.
            if (p.id == wanted)
                selected = m_list->count() - 1;
        }
    }
    m_list->setCurrentRow(selected);
    m_selectedProduct = selected >= 0 ? m_list->item(selected)->data(Qt::UserRole).toLongLong() : 0;
    // The focus serves one refill only; later ones keep the person's own selection.
    m_focusProduct = 0;
    m_refreshGuard = false;
    ref();
}

void frmHPos::ref()
{
    m_refreshGuard = true;
    static_cast<void>(m_sheet.readDayMenu()); // the grouping stays as it was when it cannot be read
    const qint64 type = viewType();
    const bool allDishes = m_check1->isChecked();
    std::optional<MenuReqGrid> grid;
    const bool oneProduct = type >= 0;
    // After an edit the grid by products reads again only the edited products' rows and the totals.
    bool cellsOnly = false;
    // The shortcut needs the grid already shown to be by products and in the same kind of
    // quantity; otherwise the rows left untouched would hold figures of another kind.
    if (type < 0 && !m_editedProducts.isEmpty() && m_grid.display == display()) {
        grid = m_grid;
        cellsOnly = m_sheet.refreshProductRows(*grid, m_editedProducts);
        // A partial reading that failed may leave the copy half updated, so it is dropped and the
        // whole grid is built below.
        if (!cellsOnly)
            grid.reset();
    }
    // Cleared whether or not the shortcut was taken, so the next redraw without an edit builds the
    // whole grid.
    m_editedProducts.clear();
    if (!cellsOnly) {
        if (type < 0)
            grid = m_sheet.ShowByProducts(display());
        else if (type == 0)
            grid = m_sheet.ShowByEaterTypes(selectedProduct(), allDishes, display());
        else
            grid = m_sheet.ShowDishesWithProduct(type, m_cm1->currentText(), selectedProduct(), allDishes, display());
    }
    const bool accounting = m_sheet.storeAccounting();
    // Hiding the parent hides the whole left side. The view by products has its products in the
    // grid's rows and needs neither the list nor the panel.
    m_list->parentWidget()->setVisible(oneProduct);
    m_cmdS->setVisible(oneProduct && accounting);
    m_cm2->setVisible(oneProduct && accounting);
    m_check1->setVisible(oneProduct);
    m_frame1->setVisible(oneProduct);
    m_label6->setText(m_sheet.byCategories() ? u"Категория блюда:"_s : u"Прием пищи:"_s);
    // A grid that could not be built becomes an empty one. The panel and editCell look cells up in
    // m_grid by the view's row and column, so it must always match what the view shows.
    m_grid = grid.value_or(MenuReqGrid {});
    if (cellsOnly)
        updateGridCells(m_grid);
    else
        fillGrid(m_grid);
    m_refreshGuard = false;
    // Filling the grid blocks the selection's signals, so the panel is brought up to date by hand.
    клик1();
    // The money saved with the menu-requirement is the money computed here, not the box's text read back.
    // A cost that cannot be read (logged) leaves the last one shown.
    if (const auto cost = m_sheet.money(currentStore())) {
        m_cost = *cost;
        m_summ->setText(MoneyText(m_cost));
    }
    m_session.prompt->status(u"Готово"_s);
}

void frmHPos::fillGrid(const MenuReqGrid& grid)
{
    // Clearing and refilling moves the current cell, and each move would otherwise run клик1
    // against cells that are not in place yet.
    const QSignalBlocker block(m_hf1->selectionModel());
    // Spans are kept by position and would otherwise join unrelated cells of the new grid.
    m_hf1->clearSpans();
    m_cells->clear();
    m_cells->setRowCount(grid.rowCount());
    m_cells->setColumnCount(grid.columnCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const MenuReqGridCell& cell = grid.cells[r][c];
            auto* item = new QStandardItem(cell.text);
            item->setEditable(false);
            item->setFont(cellFont(cell));
            if (cell.centred)
                item->setTextAlignment(Qt::AlignCenter);
            m_cells->setItem(r, c, item);
        }
    }
    // One group name over the neighbouring dishes of its group; one label over a pair of rows.
    const int last = grid.columnCount() - 1;
    // Equal neighbours in row 0 make one run. With six columns and the texts A, A, A, B in columns
    // 1 to 4, the first run spans three columns from column 1, the next starts at column 4 and is
    // too short to need a span. The first and the last column never join a run.
    for (int c = 1; c < last;) {
        int end = c + 1;
        while (end < last && grid.text(0, end) == grid.text(0, c))
            ++end;
        if (end - c > 1)
            m_hf1->setSpan(0, c, 1, end - c);
        c = end;
    }
    // The two heading rows are joined in the first and the last column, which carry no dish.
    if (grid.rowCount() >= 2 && grid.columnCount() >= 1) {
        m_hf1->setSpan(0, 0, 2, 1);
        m_hf1->setSpan(0, last, 2, 1);
    }
    // Data rows go in pairs from row 2. With seven rows, 2 and 3 are joined, then 4 and 5, and row
    // 6 stays single because it has no partner.
    for (int r = 2; r + 1 < grid.rowCount(); r += 2)
        m_hf1->setSpan(r, 0, 2, 1);
    layoutGrid();
    m_hf1->refreshFrozen();
}

// fillGrid and updateGridCells both take their fonts from here, so the comparison of an old cell
// with a new one finds only real differences.
QFont frmHPos::cellFont(const MenuReqGridCell& cell) const
{
    QFont font = m_hf1->font();
    font.setBold(cell.bold);
    if (cell.large)
        font.setPointSize(12);
    return font;
}

// Writes new values into the existing items and keeps spans, column widths and the current cell.
// It relies on the grid having the same shape as the one last given to fillGrid, which holds
// because ref starts from a copy of that grid.
void frmHPos::updateGridCells(const MenuReqGrid& grid)
{
    const QSignalBlocker block(m_hf1->selectionModel());
    for (int r = 0; r < grid.rowCount(); ++r) {
        bool changed = false;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const MenuReqGridCell& cell = grid.cells[r][c];
            QStandardItem* item = m_cells->item(r, c);
            const QFont font = cellFont(cell);
            if (!item || (item->text() == cell.text && item->font() == font))
                continue;
            item->setText(cell.text);
            item->setFont(font);
            changed = true;
        }
        // Only rows with a changed cell are measured again, as a longer text may need more lines.
        if (changed)
            m_hf1->resizeRowToContents(r);
    }
}

void frmHPos::layoutGrid()
{
    // The widths are in twips: 960 come to 64 pixels. They depend on the extra width that
    // resizeEvent stored last.
    const QList<int> widths = MenuReqColumnWidths(m_cells->columnCount(), m_extraColumnWidth);
    for (int c = 0; c < widths.size(); ++c)
        m_hf1->setColumnWidth(c, widths[c] / TwipsPerPixel);
    // A name longer than its column goes on in the lines below, never cut.
    m_hf1->resizeRowsToContents();
    // isVisibleTo asks whether the list would show if the window did, so the answer is right even
    // before the window itself is on the screen.
    if (m_list->parentWidget()->isVisibleTo(this)) {
        const int list = (m_extraColumnWidth + 1920) / TwipsPerPixel;
        const int total = m_splitter->width();
        // A splitter narrower than the list would leave a negative rest: with 100 pixels in all
        // and 128 for the list, the grid gets 0 and not -28.
        m_splitter->setSizes({ list, std::max(total - list, 0) });
    }
}

void frmHPos::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window's outer width: its frame's inside the document area.
    const QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Only the number is stored here; the columns take it at the next layoutGrid. A frame 1500
    // pixels wide is passed on as 22500 twips.
    m_extraColumnWidth = MenuReqExtraColumnWidth(static_cast<double>(outer->frameGeometry().width()) * TwipsPerPixel);
}

// Describes the current cell in the panel. In the view by products no product is passed, since the
// list's selection does not apply there and the cell's row tells the product.
void frmHPos::клик1()
{
    const qint64 type = viewType();
    const MenuReqCellInfo info = m_sheet.cellInfo(m_grid, m_hf1->currentIndex().row(), m_hf1->currentIndex().column(),
        type < 0 ? 0 : selectedProduct(), type, type < 0 ? AllEaters : m_cm1->currentText());
    showPanel(info);
}

void frmHPos::showPanel(const MenuReqCellInfo& info)
{
    // An empty list leaves nothing to describe in the views of one product. The view by products
    // does not use the list, so its count does not matter there.
    const bool empty = m_list->count() == 0 && viewType() >= 0;
    panelValue(u"product"_s)->setText(empty ? QString() : info.product);
    panelValue(u"group"_s)->setText(empty ? u"-"_s : info.group);
    panelValue(u"dish"_s)->setText(empty ? u"-"_s : info.dish);
    panelValue(u"output"_s)->setText(empty ? u"-"_s : info.output);
    panelValue(u"type"_s)->setText(empty ? u"-"_s : info.eaterType);
    panelValue(u"eaters"_s)->setText(empty ? u"-"_s : info.eaters);
    panelValue(u"stock"_s)->setText(empty ? u"-"_s : info.stock);
    panelValue(u"need"_s)->setText(empty ? u"0"_s : info.need);
    m_command2->setEnabled(!empty && info.replaceable);
}

bool frmHPos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hf1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCell();
            // The key counts as handled and does not reach the grid's own key handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHPos::editCell()
{
    const int row = m_hf1->currentIndex().row();
    const int column = m_hf1->currentIndex().column();
    // The first and the last column belong to no dish, and a missing current cell has row -1.
    if (row < 0 || column <= 0 || column >= m_grid.columnCount() - 1)
        return;
    const qint64 type = viewType();
    CardRequest request;
    request.MenuReqLineId = m_sheet.workId();
    request.MenuReqCellCard = m_grid.columnDish.value(column);
    request.MenuReqCellMeal = m_grid.columnMeal.value(column);
    request.CurrentMenuTypeStatus
        = m_sheet.byCategories() ? MenuComposition::ByDishCategories : MenuComposition::ByMeals;
    // Row 1 opens the card of the dish's output, but only when one type of eaters is shown,
    // because the output is edited for that type.
    if (row == 1 && type > 0) {
        // The dish's output for the one type of eaters shown.
        request.CurrentWindowState = WindowState::MenuReqEaterTypes;
        request.MenuReqCellEaterType = type;
    } else if (m_grid.isDataRow(row) && !m_grid.text(row, column).isEmpty()) {
        request.CurrentWindowState = WindowState::MenuReqLines;
        // By products the card covers all types, given as 0; in the view by types the row tells
        // the type; otherwise it is the type chosen in the box. So -1 gives 0, 0 gives the row's
        // type, and 5 gives 5.
        request.MenuReqCellEaterType = type < 0 ? 0 : type == 0 ? m_grid.rowEaterType.value(row) : type;
        request.MenuReqCellProduct = type < 0 ? m_grid.rowProduct.value(row) : selectedProduct();
    } else {
        // Headings and empty cells have no amount to edit.
        return;
    }
    // The card is modal and changes only this copy's amounts, never the store or its products: the
    // stock the window holds still stands, and only the list, the grid and the total follow. It changes
    // the lines of the cell's product, or, for a dish's output, those of the dish's products for the type.
    const auto touched = request.CurrentWindowState == WindowState::MenuReqLines
        ? std::optional<QSet<qint64>>(QSet<qint64> { request.MenuReqCellProduct })
        : m_sheet.dishProducts(request.MenuReqCellCard, request.MenuReqCellMeal, request.MenuReqCellEaterType);
    // Held only while the card is open, so that the activation handler in showEvent does not take
    // the card for another window and recompute the stock on return.
    m_inCellCard = true;
    const CardResult result = OpenRecordCard(m_session, request, this);
    m_inCellCard = false;
    // Only the card's own answer marks the window as changed; the redraw below runs either way.
    if (result.SubstituteDialogState)
        setChanged(true);
    if (touched) {
        m_sheet.linesEdited(*touched);
        m_editedProducts = *touched;
    } else {
        // Without the list of touched products no part of the remembered money can be trusted to
        // be current, so all of it is read again.
        m_sheet.forgetMoney();
    }
    // refill then selects the edited product if the filter lists it, so a later switch to a view
    // of one product opens on it.
    m_focusProduct = request.MenuReqCellProduct;
    refill();
}

void frmHPos::replaceProduct()
{
    const qint64 type = viewType();
    // The cell is looked up afresh, because the dialog needs its product, dish, meal and type, not
    // just the texts on the panel.
    const MenuReqCellInfo info = m_sheet.cellInfo(m_grid, m_hf1->currentIndex().row(), m_hf1->currentIndex().column(),
        type < 0 ? 0 : selectedProduct(), type, m_cm1->currentText());
    if (!info.replaceable)
        return;
    m_session.log().write(u"Открыли окно замены в МТ"_s);
    ReplacedLine line;
    line.workId = m_sheet.workId();
    line.dayMenu = m_sheet.dayMenuId();
    line.date = m_sheet.date();
    line.product = info.productId;
    line.dish = info.dishId;
    line.meal = info.mealId;
    line.byCategories = m_sheet.byCategories();
    line.eaterType = info.eaterTypeId;
    line.store = currentStore();
    // The day menu's approved expense does not lower the stock of a substitute.
    line.expenseId = static_cast<qint64>(LookupValue(m_session.db(),
        u"SELECT r.id_ex FROM menutr r JOIN menutm t ON t.IDM = r.IDM WHERE t.ID_day_menu = ? AND r.status <> 0 "
        "AND r.id_ex > 0"_s,
        u"id_ex"_s, { m_sheet.dayMenuId() })
                                             .number(-1));
    Form1 dialog(m_session, line, info, m_sheet.byCategories(), this);
    dialog.exec();
    if (dialog.applied()) {
        setChanged(true);
        // The replaced product may have left the list, so the substitute takes its place both as
        // the focus and as the selection.
        m_focusProduct = dialog.substitute();
        m_selectedProduct = dialog.substitute();
    }
    // Runs after a cancelled dialog too, and recomputes the stock, which a replacement can alter.
    Form_Activate();
}

// The sum last computed by ref. It is held apart from the sheet, so forgetMoney, called just
// before saving, does not take it away from the request.
double frmHPos::cost() const
{
    return m_cost;
}

// A box with nothing chosen has index -1, which is stored as 0.
void frmHPos::keepDisplayChoice()
{
    m_session.settings->setValue(UserSection, u"ParamMT_BN"_s, QString::number(std::max(m_cmPar->currentIndex(), 0)));
}

// Carries the id of the document saved so far along with the working copy, and turns the sheet's
// grouping by categories into its opposite, grouping by meals.
MenuReqSaveRequest frmHPos::saveRequest(bool approved) const
{
    MenuReqSaveRequest request;
    request.dayMenuId = m_sheet.dayMenuId();
    request.menuReqId = m_savedId;
    request.workId = m_sheet.workId();
    request.cost = cost();
    request.approved = approved;
    request.updateDayMenu = true;
    request.store = currentStore();
    request.byMeals = !m_sheet.byCategories();
    return request;
}

bool frmHPos::save(bool approved)
{
    // What the window stores or issues may link its copy to a document: its money is read whole next.
    m_sheet.forgetMoney();
    // Created before the saving, so that it can add the reason of a database failure to the
    // message. A refusal with its own text is shown as it is.
    const Sql::FailureWatch watch(*m_session.db());
    QString refusal;
    const std::optional<qint64> saved = SaveMenuRequirement(*m_session.db(), saveRequest(approved), refusal);
    if (!saved) {
        m_session.prompt->message(refusal.isEmpty() ? watch.told(u"Не удалось сохранить меню-требование."_s) : refusal,
            Prompt::Icon::Warning);
        return false;
    }
    // Later saves, prints and expenses must name this document. After a failure both the id and
    // the star stay as they were.
    m_savedId = *saved;
    setChanged(false);
    return true;
}

MenuReqExpenseRequest frmHPos::expenseRequest() const
{
    MenuReqExpenseRequest request;
    request.dayMenuId = m_sheet.dayMenuId();
    request.workId = m_sheet.workId();
    request.menuReqId = m_savedId;
    request.cost = cost();
    request.store = currentStore();
    return request;
}

bool frmHPos::expense()
{
    // What the window stores or issues may link its copy to a document: its money is read whole next.
    m_sheet.forgetMoney();
    const auto result = PerformMenuReqExpense(m_session, expenseRequest());
    // An expense refused or failed leaves the id and the changed mark alone, and the callers keep
    // or close the window by the answer.
    if (!result || !result->performed)
        return false;
    m_savedId = result->menuReqId;
    // A document id above 0 tells closeEvent to show the expense once the window has closed.
    m_expenseDocument = result->documentId;
    setChanged(false);
    return true;
}

bool frmHPos::saveWithExpense()
{
    // What the window stores or issues may link its copy to a document: its money is read whole next.
    m_sheet.forgetMoney();
    const Sql::FailureWatch watch(*m_session.db());
    QString refusal;
    const auto done = SaveMenuReqWithExpense(m_session, saveRequest(false), expenseRequest(), refusal);
    if (!done) {
        m_session.prompt->message(refusal.isEmpty() ? watch.told(u"Не удалось сохранить меню-требование."_s) : refusal,
            Prompt::Icon::Warning);
        return false;
    }
    m_savedId = done->menuReqId;
    setChanged(false);
    // The saving and the expense can end differently: the document is then saved, with its id kept
    // and the star removed, but the answer is false, so saveCommand leaves the window open.
    if (!done->expense || !done->expense->performed)
        return false;
    m_expenseDocument = done->expense->documentId;
    return true;
}

// In the document area the frame has to be closed, and it passes the close on to this widget;
// closeEvent runs either way.
void frmHPos::closeWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// Runs after the window has closed, so it takes all it needs as arguments and touches no member.
void frmHPos::showExpense(Session& session, QPointer<WindowOpener> opener, qint64 document, const Return& back)
{
    // The window has done its work: the expense document is shown for execution, then the journal
    // of menu-requirements.
    if (!opener)
        return;
    DocumentOpening opening;
    opening.kind = WindowState::Expenses;
    opening.RecordId = document;
    opening.FromMenuRequirement = true;
    OpenDocumentEditor(session, *opener, opening);
    // Closing the expense unexecuted is no success: the stock stays as it was until it is executed.
    const std::optional<QString> draft = DraftExpenseText(*session.db(), document);
    if (!draft)
        session.prompt->message(u"Не удалось проверить, выполнен ли расход."_s, Prompt::Icon::Warning);
    else if (!draft->isEmpty())
        session.prompt->message(*draft, Prompt::Icon::Warning);
    // Asked again, because the editor and the messages above let other events run, and the opener
    // may have gone meanwhile.
    if (!opener)
        return;
    // The order matters: the journal of menu-requirements opens first, and the day-menu journal,
    // if the person came from it, opens last and stays in front.
    showInJournal(session, *opener, WindowState::MenuRequirements, back.menuReq);
    returnTo(session, opener, back);
}

void frmHPos::returnTo(Session& session, QPointer<WindowOpener> opener, const Return& back)
{
    // The person goes on with the next day menu where they left the journal.
    if (opener && back.cameFrom)
        showInJournal(session, *opener, *back.cameFrom, back.dayMenu);
}

void frmHPos::showInJournal(Session& session, WindowOpener& opener, WindowState journal, qint64 id)
{
    // OpenTableWindow takes no argument; which journal to open is told through the session, so
    // this must come first.
    session.CurrentWindowState = journal;
    QWidget* window = opener.OpenTableWindow();
    if (ChildWindow* child = window ? childWindowOf(window) : nullptr) {
        // The journal may have been open already: it reads its rows again first, so that a record
        // just saved can be found among them.
        child->refresh();
        child->showSavedRecord(id);
    }
}

// Asks for the status of the saved document, not of the working copy. A document not found or not
// readable counts as not approved.
bool frmHPos::savedApproved() const
{
    const LookupResult status
        = LookupValue(m_session.db(), u"SELECT status FROM menutr WHERE IDM = ?"_s, u"status"_s, { m_savedId });
    return status.hasValue() && Sql::toBool(status.value());
}

void frmHPos::Command1_Click()
{
    Prompt& prompt = *m_session.prompt;
    if (m_sheet.storeAccounting()) {
        if (prompt.ask(u"Выполнить расход?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::Answer::Yes) {
            // A refused expense keeps the window open.
            if (expense()) {
                // Tells closeEvent that the questions are settled, so it does not ask about saving
                // a second time.
                m_closing = true;
                closeWindow();
            }
            return;
        }
        // Declining the expense still saves, unapproved; a failed save keeps the window open.
        if (!save(false))
            return;
    } else {
        const bool approve = prompt.ask(u"Утвердить меню-требование?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question)
            == Prompt::Answer::Yes;
        if (!save(approve))
            return;
        keepDisplayChoice();
    }
    m_closing = true;
    closeWindow();
}

// Unlike the button that saves and closes, a plain save here leaves the window open. With store
// accounting and a confirmed expense, saving and issuing go together, and the window closes only
// when the expense was performed.
void frmHPos::saveCommand()
{
    keepDisplayChoice();
    Prompt& prompt = *m_session.prompt;
    if (m_sheet.storeAccounting()) {
        const bool perform
            = prompt.ask(u"Выполнить расход?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::Answer::Yes;
        if (!perform) {
            static_cast<void>(save(false)); // a failure was told; the window stays open
            return;
        }
        if (saveWithExpense()) {
            m_closing = true;
            closeWindow();
        }
        return;
    }
    const bool approve = prompt.ask(u"Утвердить меню-требование?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question)
        == Prompt::Answer::Yes;
    static_cast<void>(save(approve)); // a failure was told; the window stays open
}

void frmHPos::rebuildCommand()
{
    if (m_session.prompt->ask(
            u"Создать заново меню-требование по меню на день?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question)
        != Prompt::Answer::Yes)
        return;
    // The new copy first: when it cannot be built the old one stays.
    // The new copy replaces the saved menu-requirement, whose expense document it keeps.
    const Sql::FailureWatch watch(*m_session.db());
    const auto copy = RemakeMenuRequirement(m_session, m_sheet.dayMenuId(), m_savedId);
    if (!copy) {
        m_session.prompt->message(watch.told(u"Не удалось составить меню-требование заново."_s), Prompt::Icon::Warning);
        return;
    }
    // Must come before setWorkId: until then the sheet still names the old copy, and afterwards
    // its id would be lost.
    static_cast<void>(ClearMenuReqWorkingCopy(*m_session.db(), m_sheet.workId())); // logged; emptied at exit
    m_sheet.setWorkId(copy->workId, copy->expenseId);
    m_baseCaption = m_sheet.caption();
    const qint64 type = viewType();
    ListArguments args;
    args.extraId = copy->workId;
    // The new copy may have other types of eaters, so the box is filled again for it.
    fillCombo(m_cm1,
        ItemsOrTell(ListItems(m_session.db(), ListCode::ListMenuReqEaterTypes, {}, args), m_session.prompt,
            u"типов довольствующихся"_s));
    // The person's view is kept when the new copy still has that type; otherwise the first entry
    // is chosen.
    const int index = m_cm1->findData(type);
    m_cm1->setCurrentIndex(index < 0 ? 0 : index);
    // The saved document does not hold the rebuilt copy yet, so closing has to ask about it.
    setChanged(true);
    refill();
}

// True means that the key belongs to one of the three toolbar buttons, not that its command
// succeeded. The key of a print menu entry is found and logged, but gives false.
bool frmHPos::toolbarCommand(const QString& key)
{
    QAction* button = action(key);
    if (!button)
        return false;
    m_session.log().write(u"Кнопка тулбара "_s + button->text() + u" ("_s + windowTitle() + u")"_s);
    if (key == u"keySav"_s)
        saveCommand();
    else if (key == u"keyOtm"_s)
        rebuildCommand();
    else if (key == u"Den"_s)
        printCommand(u"keyVse"_s);
    else
        return false;
    return true;
}

bool frmHPos::toolbarKeyEnabled(const QString& key) const
{
    const QAction* a = action(key);
    return a && a->isEnabled();
}

// Hands over the saved document's id, since the forms print saved lines. The window goes along as
// owner, so that a form can find unsaved changes and have them saved first.
void frmHPos::printCommand(const QString& key)
{
    MenuReqPrintContext context;
    context.session = &m_session;
    context.dayMenu = m_sheet.dayMenuId();
    context.savedMenuReqId = m_savedId;
    context.workId = m_sheet.workId();
    context.store = currentStore();
    context.owner = this;
    static_cast<void>(RunMenuReqPrintForm(key, context)); // an entry without its form is disabled
}

// True lets the window close. Cancel does not hold it: the window closes and the changes are
// dropped. False, which keeps it open, comes only from a save or an expense that did not succeed.
bool frmHPos::closeQuestions()
{
    Prompt& prompt = *m_session.prompt;
    if (m_sheet.storeAccounting()) {
        if (m_changed) {
            const Prompt::Answer answer
                = prompt.ask(u"Были внесены изменения в меню-требование. Выполнить расход и сохранить меню-требование? "
                             "\"Да\" - сохранить меню-требование и выполнить расход, \"Нет\" - сохранить изменения в "
                             "меню-требовании, \"Отмена\" - не сохранять изменения."_s,
                    Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
            if (answer == Prompt::Answer::Yes)
                return expense();
            if (answer == Prompt::Answer::No)
                return save(false);
            return true;
        }
        // An unchanged document is asked about only while it is not approved; an approved one
        // closes without a question.
        if (!savedApproved()
            && prompt.ask(u"Данное меню-требование не утверждено. Утвердить меню-требование и выполнить расход?"_s,
                   Prompt::Buttons::YesNo, Prompt::Icon::Question)
                == Prompt::Answer::Yes)
            static_cast<void>(expense()); // refused at the shortage question: nothing was changed
        return true;
    }
    if (m_changed) {
        const Prompt::Answer answer = prompt.ask(
            u"Были внесены изменения в меню-требование. Cохранить и утвердить меню-требование? \"Да\" - "
            "сохранить меню-требование и утвердить, \"Нет\" - сохранить изменения в меню-требовании, \"Отмена\" - "
            "не сохранять изменения."_s,
            Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
        // Both answers save, and only the approval differs: Yes passes true, No passes false.
        if (answer == Prompt::Answer::Yes || answer == Prompt::Answer::No)
            return save(answer == Prompt::Answer::Yes);
        return true;
    }
    if (!savedApproved()
        && prompt.ask(u"Данное меню-требование не утверждено. Утвердить меню-требование?"_s, Prompt::Buttons::YesNo,
               Prompt::Icon::Question)
            == Prompt::Answer::Yes)
        return save(true);
    return true;
}

void frmHPos::closeEvent(QCloseEvent* event)
{
    // The commands that have already saved set the mark beforehand and skip the questions.
    if (!m_closing) {
        m_closing = true;
        if (!closeQuestions()) {
            // Nothing was saved (a failed save, or an expense refused at the shortage): the window stays.
            m_closing = false;
            event->ignore();
            return;
        }
    }
    static_cast<void>(ClearMenuReqWorkingCopy(*m_session.db(), m_sheet.workId())); // logged; emptied at exit
    event->accept();
    // The calls below run from the event loop, when this window may already be destroyed.
    // Everything they need is therefore copied out, and the window itself is not captured. The
    // opener is the timer's context, so the call is dropped if the opener goes first.
    Session* session = &m_session;
    QPointer<WindowOpener> opener = m_opener;
    const Return back { m_cameFrom, m_sheet.dayMenuId(), m_savedId };
    if (m_expenseDocument > 0) {
        const qint64 document = m_expenseDocument;
        // Cleared so that a second close event cannot show the same expense again.
        m_expenseDocument = 0;
        QTimer::singleShot(
            0, opener, [session, opener, document, back] { showExpense(*session, opener, document, back); });
    } else if (back.cameFrom) {
        QTimer::singleShot(0, opener, [session, opener, back] { returnTo(*session, opener, back); });
    }
}
