#include "reference/ui/frmSprav.h"

#include "planmenu/PlanDays.h"
#include "reference/ui/ReferenceCommands.h"

#include "common/Prompt.h"
#include "openings/ListRowOpening.h"
#include "reference/RecipeNavigation.h"
#include "reference/RecordCommands.h"
#include "reference/ReferenceList.h"
#include "reference/ReferenceWindowSetup.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/FailureReason.h"
#include "sql/ListCodes.h"
#include "sql/TableRegistry.h"
#include "widgets/ui/ComboTypeAhead.h"
#include "widgets/ui/CutTextTips.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/Pictures.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowSize.h"
#include "widgets/ui/WindowStatus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int TwipsPerPixel = 15;

frmSprav::CommandHandler& commandHandler()
{
    static frmSprav::CommandHandler handler;
    return handler;
}

frmSprav::ListEventHandler& listEventHandler()
{
    static frmSprav::ListEventHandler handler;
    return handler;
}

// Turns the look the core gives a row into the palette's colours and a bold font.
class LookProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole) {
            const auto colour = static_cast<ReferenceRowModel::Colour>(
                QIdentityProxyModel::data(index, ReferenceRowModel::ColourRole).toInt());
            switch (colour) {
            case ReferenceRowModel::Colour::Red:
                return QColor(255, 0, 0);
            case ReferenceRowModel::Colour::ActiveTitle:
                return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
            case ReferenceRowModel::Colour::Shadow:
                return QApplication::palette().color(QPalette::Shadow);
            default:
                return {};
            }
        }
        if (role == Qt::FontRole) {
            if (!QIdentityProxyModel::data(index, ReferenceRowModel::BoldRole).toBool())
                return {};
            QFont font;
            font.setBold(true);
            return font;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The width of a list at which each of its shared columns (its width a share of the list's) shows its
// caption and a typical value of its kind whole: the column's need times its divisor, the most of them.
int roomyListWidth(const QTreeView* view, const QList<ColumnSpec>& columns)
{
    const QHeaderView* header = view->header();
    const int captionMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const int cellMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
    const QFontMetrics captions = header->fontMetrics();
    const QFontMetrics cells = view->fontMetrics();
    int width = 0;
    for (const ColumnSpec& c : columns) {
        if (c.widthDivisor <= 0)
            continue;
        int need = 0;
        for (const QString& line : c.caption.split(QLatin1Char('\n')))
            need = std::max(need, captions.horizontalAdvance(line) + captionMargin);
        if (c.sortKind == ListSort::Date)
            need = std::max(need, cells.horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + cellMargin);
        else if (c.sortKind == ListSort::Number || c.money)
            need = std::max(need, cells.horizontalAdvance(QStringLiteral("000000,000")) + cellMargin);
        width = std::max(width, need * c.widthDivisor);
    }
    return width;
}

QTreeView* makeList(const QString& name, ReferenceRowModel& model, QWidget* parent)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    view->setHeader(new ElidingHeaderView(Qt::Horizontal, view));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSortingEnabled(false);
    view->header()->setSectionsClickable(true);
    // The last shown column takes the room the width shares leave.
    view->header()->setStretchLastSection(true);
    auto* proxy = new LookProxy(view);
    proxy->setSourceModel(&model);
    view->setModel(proxy);
    ShowCutTextsAsTips(view);
    return view;
}

// The picture of a toolbar button by its image number, a freedesktop icon name; the text is its tool tip.
QIcon buttonIcon(int image)
{
    static const QHash<int, const char*> names {
        { 1, "list-add" },
        { 2, "document-print" },
        { 3, "document-edit" },
        { 4, "edit-copy" },
        { 5, "edit-delete" },
        { 6, "edit-clear-all" },
        { 9, "document-import" },
        { 13, "edit-paste" },
        { 34, "go-down" },
        { 35, "go-up" },
        { 37, "view-refresh" },
        { 39, "document-open" },
        { 40, "view-list-details" },
        { 41, "system-run" },
        { 49, "document-new" },
        { 52, "document-export" },
        { 54, "accessories-calculator" },
        { 55, "office-chart-bar" },
    };
    const char* name = names.value(image);
    return name ? ThemeIcon(QLatin1String(name)) : QIcon();
}

// The commands that change users.
bool changesRows(const CommandChoice& choice)
{
    switch (choice.command) {
    case RecordCommand::AddRow:
    case RecordCommand::EditRow:
    case RecordCommand::CopyRow:
    case RecordCommand::DeleteSelectedRows:
        return true;
    default:
        return false;
    }
}

} // namespace

void frmSprav::setCommandHandler(CommandHandler handler)
{
    commandHandler() = std::move(handler);
}

void frmSprav::setListEventHandler(ListEventHandler handler)
{
    listEventHandler() = std::move(handler);
}

bool frmSprav::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_list || watched == m_detail)) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // The norms book keeps Up and Down to the list itself.
        const bool arrow = press->key() == Qt::Key_Up || press->key() == Qt::Key_Down;
        const ListEventHandler& handler = listEventHandler();
        if (handler && !(m_code == WindowState::Norms && arrow && watched == m_list))
            return handler(*this, ListEvent { press->key(), press->modifiers(), watched == m_detail, false });
    }
    if (event->type() == QEvent::KeyRelease && watched == m_list)
        searchFromCurrentRow();
    if (event->type() == QEvent::KeyRelease && watched == m_detail) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            updateRowKind();
    }
    return QWidget::eventFilter(watched, event);
}

void frmSprav::updateRowKind()
{
    if (m_code != WindowState::Dishes && m_code != WindowState::Recipes)
        return;
    const QModelIndex current = m_detail->currentIndex();
    QAction* find = m_toolbar->findChild<QAction*>(QStringLiteral("keyFind"));
    if (!current.isValid() || !find)
        return;
    // The open command acts only on a line that leads to a nested dish or a product.
    const SelectedRowKind kind = UpdateRowKind(m_code, m_lists->detailModel().row(current.row()));
    find->setEnabled(kind != SelectedRowKind::Nothing);
    if (kind != SelectedRowKind::Nothing)
        find->setToolTip(OpenCommandHint(kind));
    Q_EMIT recipeLineChosen(kind != SelectedRowKind::Nothing);
}

void frmSprav::searchFromCurrentRow()
{
    // A search started later begins its cycle at the row the person chose.
    const QModelIndex current = m_list->currentIndex();
    m_session.search.Find.rowChosen(
        current.isValid() && m_list->selectionModel()->isSelected(current) ? current.row() + 1 : 0);
}

frmSprav::frmSprav(Session& session, const std::optional<ListRowOpening>& row, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_code(session.CurrentWindowState)
    , m_lists(std::make_unique<ReferenceList>(session, m_code))
{
    setObjectName(QStringLiteral("frmSprav"));
    setWindowTitle(TableRegistry::TableListCaptions(m_code));
    if (row && (m_code == WindowState::Dishes || m_code == WindowState::Products))
        m_landing = ListLanding { row->FilterKey, row->RowKey };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    auto* top = new QHBoxLayout;
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(20, 20));
    top->addWidget(m_toolbar);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("Рамка4"));
    top->addWidget(m_frame);
    top->addStretch(1);
    layout->addLayout(top);

    m_list = makeList(QStringLiteral("Спр"), m_lists->mainModel(), this);
    m_detail = makeList(QStringLiteral("Спр2"), m_lists->detailModel(), this);
    const ReferenceLayout& lists = m_lists->layout();
    m_list->setSelectionMode(
        lists.main.singleSelection ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list, 2);
    layout->addWidget(m_detail, 3);
    m_detail->setVisible(lists.hasDetail());

    buildToolbar();
    buildFilterBar();

    // Each book keeps its own size; a first opening shows a screenful of its rows, as wide as its columns
    // need (within the screen).
    RememberWindowSize(
        this, m_session.settings, QStringLiteral("frmSprav%1").arg(stateNumber(m_code)), openingWanted());

    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_lists->headerClicked(column))
            selectMainRow(0);
    });
    connect(m_detail->header(), &QHeaderView::sectionClicked, this,
        [this](int column) { m_lists->detailHeaderClicked(column); });
    // Every change of the main list's current row, by the person or by the program (a search, a
    // command selecting a saved row), shows that row's detail lines and its place in the status line.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_quietSelection)
            return;
        if (m_lists->layout().hasDetail() || m_code == WindowState::Norms)
            FillDetailList();
        showRowStatus(m_list);
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_quietSelection)
            showRowStatus(m_list);
    });
    connect(m_list, &QTreeView::clicked, this, [this](const QModelIndex&) {
        searchFromCurrentRow();
        showRowStatus(m_list);
    });
    connect(m_detail, &QTreeView::clicked, this, [this](const QModelIndex&) {
        showRowStatus(m_detail);
        updateRowKind();
    });
    const auto contextMenu = [this](QTreeView* view) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            // The dishes book has no actions menu on its lists.
            if (m_code == WindowState::Dishes)
                return;
            QMenu menu(this);
            const QList<std::pair<QString, QString>> items { { QStringLiteral("Новая строка"),
                                                                 QStringLiteral("keyAdd") },
                { QStringLiteral("Изменить (открыть)"), QStringLiteral("keyEdit") },
                { QStringLiteral("Копировать строку"), QStringLiteral("keyCopy") },
                { QStringLiteral("Удалить строку"), QStringLiteral("keyDel") } };
            for (const auto& [text, key] : items) {
                QAction* item = menu.addAction(text);
                const QAction* button = m_toolbar->findChild<QAction*>(key);
                item->setEnabled(button && button->isEnabled());
                connect(item, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
            }
            menu.exec(view->viewport()->mapToGlobal(at));
        });
    };
    contextMenu(m_list);
    contextMenu(m_detail);
    m_list->installEventFilter(this);
    m_detail->installEventFilter(this);
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex&) {
        if (const ListEventHandler& handler = listEventHandler())
            handler(*this, ListEvent { 0, {}, false, true });
    });
}

frmSprav::~frmSprav() = default;

void frmSprav::buildToolbar()
{
    const QList<ReferenceToolbarButton> shown = ToolbarFor(m_code);
    QStringList shownKeys;
    for (const ReferenceToolbarButton& b : shown)
        shownKeys << b.key;
    for (const ReferenceToolbarButton& b : shown) {
        switch (b.kind) {
        case ReferenceToolbarButton::Kind::Separator:
            m_toolbar->addSeparator()->setObjectName(b.key);
            break;
        case ReferenceToolbarButton::Kind::Placeholder: {
            auto* gap = new QWidget(m_toolbar);
            gap->setFixedWidth(b.placeholderWidth / TwipsPerPixel);
            m_toolbar->addWidget(gap)->setObjectName(b.key);
            break;
        }
        default: {
            QAction* action = m_toolbar->addAction(QString());
            action->setObjectName(b.key);
            action->setToolTip(b.toolTip);
            action->setText(b.toolTip);
            // A picture keeps every button in the bar; a button whose picture the theme lacks shows its text.
            action->setIcon(buttonIcon(b.image));
            action->setProperty("designEnabled", b.enabled);
            const QString key = b.key;
            connect(action, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
            if (b.kind == ReferenceToolbarButton::Kind::DropDown) {
                auto* items = new QMenu(m_toolbar); // its entries are found among the toolbar's keys
                for (const auto& [itemKey, text] : b.items) {
                    QAction* item = items->addAction(text);
                    item->setObjectName(itemKey);
                    item->setProperty("designEnabled", true);
                    connect(item, &QAction::triggered, this, [this, itemKey] {
                        if (!toolbarKeyEnabled(itemKey))
                            return;
                        const QString command = PrintMenuItemCommandKey(itemKey, m_code);
                        if (const CommandHandler& handler = commandHandler();
                            handler && mayRun(ToolbarCommand(command, m_code)))
                            handler(*this, command);
                    });
                }
                action->setMenu(items);
                if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
                    button->setPopupMode(QToolButton::MenuButtonPopup);
            }
            break;
        }
        }
    }
    updateCommandStates();
}

void frmSprav::updateCommandStates()
{
    // A button whose command the program does not have is disabled, never a silent no-op.
    const auto update = [this](QAction* action) {
        const QVariant design = action->property("designEnabled");
        if (design.isValid())
            action->setEnabled(design.toBool() && commandEnabled(ToolbarCommand(action->objectName(), m_code)));
    };
    for (QAction* action : m_toolbar->actions()) {
        update(action);
        if (QMenu* items = action->menu())
            for (QAction* item : items->actions())
                item->setEnabled(
                    commandEnabled(ToolbarCommand(PrintMenuItemCommandKey(item->objectName(), m_code), m_code)));
    }
}

bool frmSprav::commandEnabled(const CommandChoice& choice) const
{
    if (!CommandAvailable(choice, m_code, &RowEditorInstalled))
        return false;
    return !(m_code == WindowState::Users && changesRows(choice) && !mayEditUsers());
}

bool frmSprav::mayRun(const CommandChoice& choice)
{
    return !(m_code == WindowState::Users && changesRows(choice) && !AdministratorSignedIn(m_session));
}

bool frmSprav::toolbarKeyEnabled(const QString& key) const
{
    const QAction* action = m_toolbar->findChild<QAction*>(key);
    return action && action->isEnabled();
}

void frmSprav::buildFilterBar()
{
    const FrameSetup frame = FrameFor(m_code);
    auto* row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    m_filter = new QComboBox(m_frame);
    m_filter->setObjectName(QStringLiteral("Cm1"));
    m_filter->setMinimumWidth(frame.comboWidth / TwipsPerPixel);
    m_from = new DateField(m_frame);
    m_from->setObjectName(QStringLiteral("DTPicker2"));
    m_from->setToolTip(QStringLiteral("Начало периода"));
    m_to = new DateField(m_frame);
    m_to->setObjectName(QStringLiteral("DTPicker3"));
    m_to->setToolTip(QStringLiteral("Конец периода"));
    m_from->tellNonDatesTo(m_session.prompt, QStringLiteral("Начало периода"));
    m_to->tellNonDatesTo(m_session.prompt, QStringLiteral("Конец периода"));
    m_from->setDate(m_lists->filter.from);
    m_to->setDate(m_lists->filter.to);
    row->addWidget(m_from);
    row->addWidget(m_to);
    row->addWidget(m_filter);
    m_frame->setVisible(frame.visible);

    const auto spec = FilterFor(m_code);
    m_filter->setVisible(spec.has_value());
    if (spec) {
        m_filter->setToolTip(spec->toolTip);
        AttachComboTypeAhead(m_filter, m_session);
    }
    const PeriodPickers pickers = PickersFor(m_code);
    m_from->setVisible(pickers != PeriodPickers::None);
    m_to->setVisible(pickers == PeriodPickers::Period);
    if (pickers == PeriodPickers::BalanceDate)
        m_from->setToolTip(QString());

    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { filterChosen(); });
    connect(m_from, &DateField::dateChanged, this, [this] { refresh(); });
    connect(m_to, &DateField::dateChanged, this, [this] { refresh(); });
}

void frmSprav::fillFilter(const std::optional<ListLanding>& landing)
{
    const auto spec = FilterFor(m_code);
    if (!spec)
        return;
    QSignalBlocker block(m_filter);
    const ListResult items = ListItems(m_session.db(), spec->list, ListFilters {});
    if (items.failed && m_session.prompt)
        m_session.prompt->message(ListReadFailedText(QStringLiteral("для выбора")), Prompt::Icon::Warning);
    m_filter->clear();
    for (const ListItem& item : items.items)
        m_filter->addItem(item.text, QVariant::fromValue<qint64>(item.data));
    // The choice is kept by key, so that a list that changed keeps the same entry.
    std::optional<qint64> wanted;
    if (landing && landing->FilterKey)
        wanted = landing->FilterKey;
    else if (m_rowOpening && (m_code == WindowState::Dishes || m_code == WindowState::Products))
        wanted = m_rowOpening->FilterKey;
    else if (m_session.settings && m_session.settings->contains(Settings::User, FilterSettingKey(m_code)))
        wanted = m_session.settings->value(Settings::User, FilterSettingKey(m_code)).toLongLong();
    int index = wanted ? m_filter->findData(QVariant::fromValue<qint64>(*wanted)) : -1;
    if (index < 0 && m_filter->count() > 0)
        index = 0;
    m_filter->setCurrentIndex(index);
}

void frmSprav::filterChosen()
{
    saveFilterChoice();
    refresh();
    // The status line counts the rows of the entry now chosen.
    showRowStatus(m_list);
    // A group chosen by the person restarts the search at its first row; the search's own switch does not.
    m_session.search.Find.groupChanged();
}

void frmSprav::saveFilterChoice()
{
    if (!m_session.settings || !FilterFor(m_code))
        return;
    const QVariant key = m_filter->currentData();
    if (key.isValid())
        m_session.settings->setValue(Settings::User, FilterSettingKey(m_code), key.toLongLong());
}

void frmSprav::refresh()
{
    ReferenceList& lists = *m_lists;
    const QVariant key = m_filter->currentData();
    lists.filter.key = FilterFor(m_code) && key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
    lists.filter.from = m_from->date();
    lists.filter.to = m_to->date();
    std::optional<Sql::FailureWatch> watch;
    if (m_session.db())
        watch.emplace(*m_session.db());
    if (!lists.refresh()) {
        qWarning("frmSprav: list %d could not be read", stateNumber(m_code));
        tellUnreadList(watch);
    }
    {
        // The first row is filled once below, whether or not it was the current row already.
        const QScopedValueRollback quiet(m_quietSelection, true);
        selectMainRow(0);
    }
    if (lists.layout().hasDetail() || m_code == WindowState::Norms) {
        if (lists.mainModel().rowCount() > 0)
            FillDetailList();
        else
            lists.detailModel().clearRows();
    }
    applyColumnWidths();
    // A refill (another filter entry, period or a command's change) counts the rows it shows.
    showRowStatus(m_list);
}

void frmSprav::selectMainRow(int row)
{
    m_list->clearSelection();
    if (row < 0 || row >= m_list->model()->rowCount())
        return;
    const QModelIndex index = m_list->model()->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void frmSprav::tellUnreadList(const std::optional<Sql::FailureWatch>& watch)
{
    // A list that could not be read is never shown as one without rows.
    if (m_session.prompt)
        m_session.prompt->message(Sql::withReason(ListReadFailedText(QStringLiteral("«%1»").arg(windowTitle())),
                                      watch ? watch->reason() : QString()),
            Prompt::Icon::Warning);
}

void frmSprav::FillDetailList()
{
    // A window about to close after an empty products book says so once and fills nothing more.
    if (m_closeRequested)
        return;
    const int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    std::optional<Sql::FailureWatch> watch;
    if (m_session.db())
        watch.emplace(*m_session.db());
    switch (m_lists->fillDetail(row)) {
    case ReferenceList::DetailResult::NoProducts:
        if (m_session.prompt)
            m_session.prompt->message(
                QStringLiteral("Сначала заполните справочник продуктов."), Prompt::Icon::Information);
        // The window closes once the fill that found the empty book has returned.
        if (!m_closeRequested) {
            m_closeRequested = true;
            QTimer::singleShot(0, this, [this] {
                if (m_frameWindow)
                    m_frameWindow->close();
                else
                    close();
            });
        }
        break;
    case ReferenceList::DetailResult::Failed:
        qWarning("frmSprav: detail list of %d could not be read", stateNumber(m_code));
        tellUnreadList(watch);
        break;
    default:
        break;
    }
}

void frmSprav::showRowStatus(QTreeView* view)
{
    const int rows = view->model()->rowCount();
    // An empty list says so too, rather than leaving another list's count or a blank line behind.
    QString text = QStringLiteral("Строка: %1. Всего строк: %2. ")
                       .arg(view->currentIndex().isValid() ? view->currentIndex().row() + 1 : 0)
                       .arg(rows);
    if (view->selectionMode() == QAbstractItemView::ExtendedSelection)
        text += QStringLiteral("Выделено строк: %1.").arg(view->selectionModel()->selectedRows().size());
    SetWindowStatus(this, text);
    // The status line speaks for the window in front; a list filled behind it keeps quiet.
    if (!m_session.prompt || m_statusHeld || !inFront())
        return;
    m_session.prompt->status(text);
}

void frmSprav::showSavedRecord(qint64 id)
{
    if (id <= 0)
        return;
    for (int row = 0; row < m_list->model()->rowCount(); ++row) {
        const QModelIndex index = m_list->model()->index(row, 0);
        if (index.data(ReferenceRowModel::KeyRole).toLongLong() != id)
            continue;
        m_list->clearSelection();
        m_list->setCurrentIndex(index);
        m_list->scrollTo(index);
        showRowStatus(m_list);
        return;
    }
    showRowStatus(m_list);
    // A journal shows the days of its period only: a document saved with another date seems lost.
    if (!m_frame->isVisibleTo(this) || !m_from->isVisibleTo(this))
        return;
    const QString text = QStringLiteral("Документ сохранен, но в списке его нет: журнал показывает документы с %1 по "
                                        "%2. Чтобы увидеть документ с другой датой, измените период.")
                             .arg(m_from->date().toString(QStringLiteral("dd.MM.yyyy")),
                                 m_to->date().toString(QStringLiteral("dd.MM.yyyy")));
    SetWindowStatus(this, text);
    if (m_session.prompt && inFront())
        m_session.prompt->status(text);
}

void frmSprav::activate()
{
    m_activationPending = false;
    // A landing is used once, by this activation.
    const std::optional<ListLanding> landing = std::exchange(m_landing, std::nullopt);
    updateCommandStates();
    if (m_session.prompt && inFront())
        m_session.prompt->status(QString());
    const qint64 keptRow
        = m_list->currentIndex().isValid() ? m_list->currentIndex().data(ReferenceRowModel::KeyRole).toLongLong() : 0;
    {
        // The filter and the pickers are set without each refilling the list: one fill follows.
        QSignalBlocker blockFrom(m_from);
        if (!m_pickersSet) {
            m_pickersSet = true;
            if (PickersFor(m_code) == PeriodPickers::BalanceDate)
                m_from->setDate(m_session.today());
        }
        fillFilter(landing);
    }
    saveFilterChoice();
    if (m_code == WindowState::PlannedDays && m_filter->currentData().isValid()) {
        // The list that follows shows the days made here; a refusal or failure has been said already.
        static_cast<void>(CreatePlanDays(m_session, m_filter->currentData().toLongLong(), 0));
    }
    refresh();
    ReferenceRowModel& model = m_lists->mainModel();
    int row = -1;
    if (landing && landing->RowKey) {
        row = model.rowOfKey(*landing->RowKey);
    } else if ((m_code == WindowState::Dishes || m_code == WindowState::Products) && m_rowOpening) {
        row = model.rowOfKey(m_rowOpening->RowKey);
    } else if (keptRow != 0) {
        row = model.rowOfKey(keptRow);
    }
    if (row >= 0) {
        {
            const QScopedValueRollback quiet(m_quietSelection, true);
            selectMainRow(row);
        }
        if (m_lists->layout().hasDetail())
            FillDetailList();
        // The status line lets queued work run, so this may be a late activation of a window that
        // is behind by now: taking the focus would bring it back to the front.
        if (inFront())
            m_list->setFocus();
    }
    showRowStatus(m_list);
}

void frmSprav::activateOnRow(const ListRowOpening& row)
{
    const QScopedValueRollback<std::optional<ListRowOpening>> opening(m_rowOpening, row);
    activate();
}

bool frmSprav::inFront() const
{
    return !m_frameWindow || !m_frameWindow->mdiArea() || m_frameWindow->mdiArea()->currentSubWindow() == m_frameWindow;
}

void frmSprav::requestActivation()
{
    // Several activation signals of one event (the opener's and the area's) give one refill.
    if (m_activationPending)
        return;
    m_activationPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_activationPending)
            activate();
    });
}

bool frmSprav::mayEditUsers() const
{
    // Nobody signed in yet may still sign in as an administrator when the command is given.
    return m_session.signIn.SignedInUserRole == 0 || (!m_session.signIn.SignedInUserRole && m_session.RequestSignIn);
}

void frmSprav::print()
{
    const CommandHandler& handler = commandHandler();
    if (handler)
        static_cast<void>(handler(*this, QStringLiteral("bPrint"))); // the print reports its own outcome
}

bool frmSprav::toolbarCommand(const QString& key)
{
    if (!toolbarKeyEnabled(key))
        return false;
    // Users are edited only by a signed-in administrator.
    if (!mayRun(ToolbarCommand(key, m_code)))
        return false;
    const CommandHandler& handler = commandHandler();
    return handler && handler(*this, key);
}

void frmSprav::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub != m_frameWindow) {
        m_frameWindow = sub;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
            if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                requestActivation();
            else if (!now.testFlag(Qt::WindowActive) && before.testFlag(Qt::WindowActive))
                saveFilterChoice();
        });
    }
    requestActivation();
}

void frmSprav::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyColumnWidths();
    // On the return to a product the row it names stays the one selected and in view, whatever
    // the new size scrolled away.
    if (m_code == WindowState::Products && m_rowOpening) {
        const int row = m_lists->mainModel().rowOfKey(m_rowOpening->RowKey);
        if (row >= 0) {
            selectMainRow(row);
            if (inFront())
                m_list->setFocus();
        }
    }
}

QSize frmSprav::openingWanted() const
{
    const ReferenceLayout& lists = m_lists->layout();
    int listWidth = roomyListWidth(m_list, lists.main.columns);
    if (lists.hasDetail())
        listWidth = std::max(listWidth, roomyListWidth(m_detail, lists.detail.columns));
    // The list's frame, its scroll bar and the window's margins around it.
    const int around = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    const FrameSetup frame = FrameFor(m_code);
    return QSize(std::max({ 8325 / TwipsPerPixel, 900, listWidth + around }),
        std::max(frame.windowHeight.value_or(5070) / TwipsPerPixel, 520));
}

void frmSprav::applyColumnWidths()
{
    const auto apply = [](QTreeView* view, const QList<ColumnSpec>& columns) {
        const int width = view->viewport()->width() * TwipsPerPixel;
        for (int i = 0; i < columns.size(); ++i) {
            const int w = ColumnWidth(columns[i], width);
            view->setColumnHidden(i, w == 0);
            if (w > 0)
                view->setColumnWidth(i, w / TwipsPerPixel);
        }
    };
    apply(m_list, m_lists->layout().main.columns);
    if (m_lists->layout().hasDetail())
        apply(m_detail, m_lists->layout().detail.columns);
}

void RegisterReferenceWindow(WindowOpener& opener)
{
    opener.registerWindow(WindowKind::Reference, [](Session& session) -> QWidget* {
        if (!ReferenceCodes::served(session.CurrentWindowState))
            return nullptr;
        return new frmSprav(session,
            session.ListRowExchange ? std::optional(*session.ListRowExchange) : std::optional<ListRowOpening>());
    });
}

qint64 frmSprav::selectedRowKey(QTreeView* list) const
{
    return SelectedRowKey(list ? list : m_list);
}
