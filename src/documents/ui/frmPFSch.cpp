/*
 * Runs the modal editor of one stored document, day menu or eaters' norm: a header of fields above
 * a list of lines, both shaped by the layout for the document's kind. The constructor reads or
 * prepares the header, builds the widgets, shows the values and then fills the list through ref(),
 * which is called again after line changes. Line commands first pass askToSave(), because a line
 * needs the id of a stored document. Changes to the lines of non-norm documents go through
 * ChangeDocumentLines, so that the stock can follow them. OK goes through SaveHeader() and, by
 * kind, on to execution or to the menu-requirement. The outcome returns to the caller in the
 * DocumentOpening it passed, which must outlive the window.
 */
#include "documents/ui/frmPFSch.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "documents/DocumentCopy.h"
#include "documents/ParentsMenu.h"
#include "documents/PostedCorrection.h"
#include "documents/SaleByDates.h"
#include "documents/StoreDocumentPrint.h"
#include "menureq/MenuReqFromDayMenu.h"
#include "nutrition/NormGroups.h"
#include "openings/CardRequest.h"
#include "openings/DocumentOpening.h"
#include "posting/DocumentExecution.h"
#include "posting/Repost.h"
#include "posting/RepostAfterChange.h"
#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "store/ExpiredWriteOff.h"
#include "widgets/ui/ComboTypeAhead.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/ListFiller.h"
#include "widgets/ui/ListViews.h"
#include "widgets/ui/PrintCommands.h"
#include "widgets/ui/ReferenceRefresh.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/WindowSize.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Documents;
using namespace Qt::StringLiterals;

namespace {

// The item data of a line row's first cell that holds its money in kopecks.
constexpr int LineAmountRole = Qt::UserRole + 7;

// Fixed sizes below are written in twips and divided by this with integer division: a button of
// 1215 becomes 81 pixels. sizeColumns() also multiplies by it, to compare the list's width with
// column minimums held in twips.
constexpr int TwipsPerPixel = 15;

// For places that cannot go on without a way to ask or tell; the assertion stops a debug build
// when the session has no prompt. buildHeader() tests session.prompt itself instead, since it can
// continue without one.
Prompt& promptOf(Session& session)
{
    Q_ASSERT(session.prompt);
    return *session.prompt;
}

// Lowers just the first letter of the method's text, so that it reads on as one phrase after the
// leading word; capitals further inside the text stay.
QString costTitle(PriceMethod method)
{
    const QString text = PriceMethodText(method);
    return u"Стоимость "_s + text.left(1).toLower() + text.mid(1);
}

// A cell's height by its text wrapped at its column's width: the list's own measure leaves every row
// one line high, which cut a long product name.
class WrappingDelegate : public QStyledItemDelegate {
public:
    // The view becomes the delegate's parent, so Qt deletes the delegate with it and m_view does
    // not outlive its target.
    explicit WrappingDelegate(QTreeView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        if (text.isEmpty())
            return size;
        const QStyle* style = m_view->style();
        // The same side margin Qt's item drawing leaves around text; without it the measure would
        // assume a wider line than the one painted and could come out one line short.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        const int width = m_view->columnWidth(index.column()) - 2 * margin;
        // The height of 100000 leaves the wrapping unlimited downwards, and the width is held to
        // at least 1 for a hidden or very narrow column. The result below can raise the base
        // height but never lower it.
        const QRect needed
            = option.fontMetrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text);
        size.setHeight(std::max(size.height(), needed.height() + 2 * margin));
        return size;
    }

private:
    QTreeView* m_view;
};

} // namespace

// The order matters: the stored header decides the price method and composition, these decide the
// final layout, and the widgets are built from that layout. Values are shown before m_loading is
// cleared, and the steps that may store something, the automatic write-off and the copy, come
// after it. ref() runs last, so it lists whatever those steps stored.
frmPFSch::frmPFSch(Session& session, DocumentOpening& opening, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_opening(opening)
{
    setObjectName(u"frmPFSch"_s);
    Database& db = *session.db();
    m_currency = CurrencyShortName(db);
    // A switch that cannot be read counts as off.
    m_storeAccounting = InfSwitch(&db, u"VestSkl"_s).value_or(false);
    m_copy = opening.CopyMode;
    // m_id is 0 for a copy until it is stored, so the source's id is kept apart for reading its
    // lines and its group.
    m_copySource = opening.CopyMode ? opening.RecordId : 0;
    m_opening.DialogResult = false;

    std::optional<StoredHeader> stored;
    if (opening.RecordId > 0) {
        // A first layout without the cost caption and composition, enough to read the stored
        // header that holds both.
        m_layout = LayoutOf(opening.kind, m_currency);
        stored = LoadHeader(db, m_layout, opening.RecordId);
        if (!stored) {
            promptOf(session).message(u"Не найдена "_s + (m_copy ? u"копируемая"_s : u"редактируемая"_s)
                    + u" запись. Обновите окно (F5), выделите другую строку."_s,
                Prompt::Icon::Warning);
            // Leaves before any widget exists and before m_loaded is set; the code that opens an
            // editor asks loaded() before showing it, as dayMenuOk() does.
            return;
        }
        m_menuType = stored->menuType;
        m_composition = stored->composition;
    } else {
        m_menuType = opening.CurrentMenuTypeId;
        // An existing day menu has its composition in the stored header; a new one takes it from
        // the current menu type, and an unread one counts as None.
        if (opening.kind == WindowState::DayMenus)
            m_composition = ReadMenuComposition(&db, m_menuType).value_or(MenuComposition::None);
    }
    const PriceMethod method
        = PriceMethodOfItem(stored ? QVariant(stored->priceMethod) : QVariant(), m_storeAccounting);
    // The layout is made again now that the price method, for the cost column's caption, and the
    // composition are known. The widgets below are built from this one.
    m_layout
        = LayoutOf(opening.kind, m_currency, costTitle(method), m_composition == MenuComposition::ByDishCategories);
    // Id 0 means not stored yet, for a copy as well as for a new document.
    m_id = m_copy ? 0 : opening.RecordId;

    buildWindow();
    // The list exists for day menus alone. Filling it changes its current index, which the handler
    // ignores while m_loading is set. A method that is not among those offered leaves nothing
    // chosen, and pricing() then falls back to PlannedProducts.
    if (m_priceMethods) {
        for (PriceMethod m : OfferedPriceMethods(m_storeAccounting))
            m_priceMethods->addItem(PriceMethodText(m), static_cast<int>(m));
        m_priceMethods->setCurrentIndex(m_priceMethods->findData(static_cast<int>(method)));
    }
    buildHeader();

    HeaderValues values = stored ? stored->values : NewHeader(m_layout, session.now(), opening.DayMenuTitle);
    // A new norm starts with the type of eaters and the group of the place it was opened from.
    if (isNorm() && !stored) {
        values.fields[0] = opening.ParentId;
        values.fields[1] = opening.PresetLineText;
    }
    if (m_id == 0 && !isNorm()) {
        // A new or copied document is offered the next free number of its year.
        const int number = FieldIndex(m_layout, u"Номер"_s);
        values.fields[number] = ProposeNumber(db, m_layout.kind, session.today());
        // A copy keeps the comment of its source.
        if (!stored)
            values.comment.clear();
    }
    // Taken after the presets and the proposed number are filled in, so fieldChanged() does not
    // count them as edits.
    m_loadedValues = values;
    showValues(values);
    if (isNorm()) {
        // The entry the norm was opened with: saveRequest() passes its text on as the loaded
        // group, so the save can tell a renamed group from another one chosen.
        m_storedGroupIndex = combo(1)->currentIndex();
        QScopedValueRollback<bool> loading(m_loading, true);
        ShowGroupNorm();
    }
    // A new document counts as changed only once something is typed into it; a copy is one already.
    m_modified = m_copy;
    // Kept without the number, so that fillExpiredWriteOff() can build the title again once a
    // number is stored.
    m_baseCaption = m_layout.caption;
    if (isNorm())
        setWindowTitle(m_baseCaption + u": "_s + (m_id == 0 ? u"Новое"_s : combo(0)->currentText()));
    else if (m_layout.kind == WindowState::DayMenus)
        setWindowTitle(m_baseCaption + u" №"_s + values.fields[0].toString().remove(u'*'));
    else
        setWindowTitle(m_baseCaption + u": "_s + (m_id == 0 ? u"Новое"_s : values.fields[0].toString()));

    // An expense that a menu-requirement made keeps its lines and its date as the requirement set them.
    if (m_layout.kind == WindowState::Expenses && m_id > 0 && MadeByMenuRequirement(db, m_id).value_or(false)) {
        // Hiding keyDel also turns off Enter, F9 and Delete in the list, since eventFilter() goes
        // by that command's visibility.
        for (const char* key : { "keyAdd", "keyCopy", "keyDel", "keyAllDay" })
            toolbarAction(QString::fromUtf8(key))->setVisible(false);
        // Starts at 1: the first field stays open for editing.
        for (int i = 1; i < m_controls.size(); ++i)
            m_controls[i]->setEnabled(false);
    }
    // From here the change handlers treat what happens in the controls as the person's edits.
    m_loading = false;
    m_loaded = true;
    if (m_layout.kind == WindowState::WriteOffs && m_id == 0 && !m_copy)
        fillExpiredWriteOff();
    // A successful copy gives m_id its value, so it has to come before ref(), which reads the
    // lines by that id.
    if (m_copy)
        copyStep();
    ref();
}

// Reports the id however the window ended, even when none of the closing paths ran; the opening is
// held by reference and must still exist here.
frmPFSch::~frmPFSch()
{
    m_opening.DocumentId = m_id;
}

// Finds a command by the object name given in buildWindow(), so it works only after that has run.
// The callers use the result unchecked: a key must stand in the button table, and for that reason
// commands that do not suit the kind are created hidden rather than left out.
QAction* frmPFSch::toolbarAction(const QString& key) const
{
    return m_toolbar->findChild<QAction*>(key);
}

// Builds the frame common to all kinds and wires the commands; what does not suit the kind is
// hidden or disabled, so other methods can use m_comment, m_totalLabel and the commands without
// asking the kind. m_priceMethods is the exception and is tested before use.
void frmPFSch::buildWindow()
{
    // The columns take their shares of the list's width: at this width a product's name, a date and
    // a sum show whole on a screen of 1600 by 900 and a month's lines fill the list; then as the
    // person left it.
    RememberWindowSize(this, m_session.settings, u"frmPFSch"_s, OpeningWanted);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(u"Toolbar1"_s);
    root->addWidget(m_toolbar);
    const bool dayMenu = m_layout.kind == WindowState::DayMenus;
    const bool receipt = m_layout.kind == WindowState::Receipts;
    // A null icon marks a separator, which gets neither a log entry nor a command.
    struct Button {
        const char* key;
        QString tip;
        const char* icon;
        bool shown;
    };
    const Button buttons[] = {
        { "keyAdd", u"Новая строка (Insert)"_s, "list-add", true },
        { "keyEdit", u"Изменить (открыть) (Enter)"_s, "document-edit", true },
        { "keyCopy", u"Копировать строку (F9)"_s, "edit-copy", true },
        { "keyDel", u"Удалить строку (Delete)"_s, "list-remove", true },
        { "keyAllDay", u"Удалить все строки"_s, "edit-clear-all", true },
        { "keySep", {}, nullptr, true },
        { "keyUp", u"Переместить строку вверх"_s, "go-up", dayMenu },
        { "keyDown", u"Переместить строку вниз"_s, "go-down", dayMenu },
        { "keySepUD", {}, nullptr, true },
        { "keyPrint", u"Печать"_s, "document-print", true },
        { "keySepSaleBy", {}, nullptr, receipt },
        { "keySaleBy", u"Пересчитать даты реализации продуктов"_s, "view-calendar", receipt },
        { "keySepUpdate", {}, nullptr, dayMenu },
        { "keyUpdateSumma", u"Пересчитывать стоимость меню на дату документа"_s, "view-refresh", dayMenu },
    };
    for (const Button& b : buttons) {
        QAction* action = b.icon ? m_toolbar->addAction(QIcon::fromTheme(QString::fromUtf8(b.icon)), b.tip)
                                 : m_toolbar->addSeparator();
        action->setObjectName(QString::fromUtf8(b.key));
        action->setToolTip(b.tip);
        action->setVisible(b.shown);
        // Connected before the command, so the click is logged before any question it asks.
        if (b.icon)
            connect(action, &QAction::triggered, this, [this, action] {
                m_session.log().write(u"Кнопка тулбара "_s + action->text() + u" ("_s + windowTitle() + u")"_s);
            });
    }
    connect(toolbarAction(u"keyAdd"_s), &QAction::triggered, this, &frmPFSch::AddLine);
    connect(toolbarAction(u"keyEdit"_s), &QAction::triggered, this, &frmPFSch::EditLine);
    connect(toolbarAction(u"keyCopy"_s), &QAction::triggered, this, &frmPFSch::CopyLine);
    connect(toolbarAction(u"keyDel"_s), &QAction::triggered, this, &frmPFSch::DeleteLines);
    connect(toolbarAction(u"keyAllDay"_s), &QAction::triggered, this, &frmPFSch::DeleteAllLines);
    connect(toolbarAction(u"keyUp"_s), &QAction::triggered, this, [this] { MoveLine(false); });
    connect(toolbarAction(u"keyDown"_s), &QAction::triggered, this, [this] { MoveLine(true); });
    toolbarAction(u"keyUp"_s)->setEnabled(dayMenu);
    toolbarAction(u"keyDown"_s)->setEnabled(dayMenu);
    // A norm has no printed form.
    toolbarAction(u"keyPrint"_s)->setEnabled(!isNorm());
    connect(toolbarAction(u"keyPrint"_s), &QAction::triggered, this, &frmPFSch::PrintDocument);
    toolbarAction(u"keySaleBy"_s)->setEnabled(receipt);
    connect(toolbarAction(u"keySaleBy"_s), &QAction::triggered, this, &frmPFSch::RecalcSaleByDates);
    QAction* update = toolbarAction(u"keyUpdateSumma"_s);
    update->setCheckable(true);
    update->setChecked(true);
    update->setEnabled(dayMenu);
    // Connected after setChecked(true), so building the window does not trigger it. The new state
    // decides in pricing() which date the list is priced at, hence the re-read.
    connect(update, &QAction::toggled, this, [this] {
        if (askToSave())
            ref();
    });
    if (dayMenu) {
        m_priceMethods = new QComboBox(this);
        m_priceMethods->setObjectName(u"CmS"_s);
        m_toolbar->addWidget(m_priceMethods)->setObjectName(u"keySSSS"_s);
        // Filling the list and choosing the stored method in the constructor pass through here too
        // and must not count as a change.
        connect(m_priceMethods, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_loading)
                priceMethodChosen();
        });
    }

    auto* frame = new QGroupBox(u"Данные по документу:"_s, this);
    frame->setObjectName(u"Frame1"_s);
    root->addWidget(frame, 1);
    auto* inner = new QVBoxLayout(frame);
    m_headerArea = new QWidget(frame);
    m_headerArea->setObjectName(u"Frame3"_s);
    inner->addWidget(m_headerArea);
    m_list = new QTreeView(frame);
    m_list->setObjectName(u"Спр"_s);
    UseElidingHeader(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);
    // The columns follow the list's own width, which the layout settles after the window's resize.
    m_list->viewport()->installEventFilter(this);
    // The document is stored first; the askToSave() inside EditLine() or AddLine() then passes
    // without asking a second time.
    connect(m_list, &QTreeView::doubleClicked, this, [this] {
        if (!askToSave())
            return;
        if (m_list->model()->rowCount() > 0)
            EditLine();
        else
            AddLine();
    });
    inner->addWidget(m_list, 1);
    m_totalLabel = new QLabel(frame);
    m_totalLabel->setObjectName(u"Summa"_s);
    QFont bold = m_totalLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_totalLabel->setFont(bold);
    inner->addWidget(m_totalLabel, 0, Qt::AlignRight);
    auto* commentRow = new QHBoxLayout;
    auto* commentLabel = new QLabel(u"Комментарий:"_s, frame);
    commentLabel->setObjectName(u"Label2"_s);
    m_comment = new QLineEdit(frame);
    m_comment->setObjectName(u"Text4"_s);
    // textEdited comes from typing alone, not from setText(), and typing the loaded text back
    // marks nothing.
    connect(m_comment, &QLineEdit::textEdited, this, [this] {
        if (!m_loading && m_comment->text() != m_loadedValues.comment)
            MarkChanged();
    });
    commentRow->addWidget(commentLabel);
    commentRow->addWidget(m_comment, 1);
    inner->addLayout(commentRow);
    auto* buttons2 = new QHBoxLayout;
    buttons2->addStretch(1);
    m_ok = new QPushButton(u"OK"_s, frame);
    m_ok->setObjectName(u"OKButton"_s);
    // As the default button it takes Enter pressed in a header line; in the list eventFilter()
    // consumes Enter first, so editing a row does not store and close the window.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Отмена"_s, frame);
    m_cancel->setObjectName(u"bCancel"_s);
    m_print = new QPushButton(u"Печать"_s, frame);
    m_print->setObjectName(u"bPrint"_s);
    // A day menu is printed from the toolbar instead.
    m_print->setEnabled(!dayMenu);
    m_print->setVisible(!dayMenu);
    for (QPushButton* b : { m_ok, m_cancel, m_print }) {
        b->setFixedWidth(1215 / TwipsPerPixel);
        buttons2->addWidget(b);
    }
    inner->addLayout(buttons2);
    // A norm has no total, comment or printed form.
    if (isNorm()) {
        frame->setTitle({});
        for (QWidget* w : { static_cast<QWidget*>(m_totalLabel), static_cast<QWidget*>(commentLabel),
                 static_cast<QWidget*>(m_comment), static_cast<QWidget*>(m_print) })
            w->hide();
    }
    connect(m_ok, &QPushButton::clicked, this, &frmPFSch::OkClick);
    connect(m_cancel, &QPushButton::clicked, this, &frmPFSch::reject);
    connect(m_print, &QPushButton::clicked, this, &frmPFSch::PrintDocument);
    // Comes last because it needs m_list and puts the layout's columns into it.
    setColumns();
}

// Makes one control per header field, in order. The index i is the shared key: m_layout.header[i],
// m_controls[i] and values.fields[i] are the same field, and so is the object name field_i. A case
// that added no control, or two, would shift the fields after it.
void frmPFSch::buildHeader()
{
    auto* grid = new QGridLayout(m_headerArea);
    grid->setContentsMargins(0, 0, 0, 0);
    Database* db = m_session.db();
    for (int i = 0; i < m_layout.header.size(); ++i) {
        const HeaderField& f = m_layout.header[i];
        auto* label = new QLabel(f.caption, m_headerArea);
        label->setObjectName(u"Label1_%1"_s.arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setFixedWidth(1775 / TwipsPerPixel);
        QWidget* control = nullptr;
        switch (f.control) {
        case HeaderControl::KeyList: {
            auto* combo = new QComboBox(m_headerArea);
            // An unread list is told of but does not stop the window; the field just offers
            // nothing to choose.
            if (!FillList(combo, db, f.list, {}) && m_session.prompt)
                m_session.prompt->message(FieldListReadFailedText(f.caption), Prompt::Icon::Warning);
            if (f.byText) {
                // A new name may be typed: leaving the list keeps it.
                combo->setEditable(true);
                // Qt's own completer would finish a typed beginning with an existing entry, so a
                // new name that is the start of an old one could not be entered reliably.
                combo->setCompleter(nullptr);
                // Enter must not add the text to the list by itself; showGroupOutcome() adds a new
                // group once the save has accepted it.
                combo->setInsertPolicy(QComboBox::NoInsert);
            } else {
                AttachComboTypeAhead(combo, m_session);
            }
            // Filling a list makes its first entry current, which would look like a choice. With
            // -1 the field is empty and controlValue() gives 0.
            combo->setCurrentIndex(-1);
            // The type of eaters and the group of a norm show the group's stored norm.
            const bool groupNorm = isNorm() && i <= 1;
            // Connected after the filling and the reset above, so neither reaches the handler.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, i, groupNorm] {
                fieldChanged(i);
                if (groupNorm && !m_loading)
                    ShowGroupNorm();
            });
            // Needed beside the index signal: typing a name that matches no entry changes the text
            // and need not change the index.
            connect(combo, &QComboBox::editTextChanged, this, [this, groupNorm] {
                if (m_loading)
                    return;
                MarkChanged();
                if (groupNorm)
                    ShowGroupNorm();
            });
            control = combo;
            break;
        }
        case HeaderControl::Check: {
            auto* check = new QCheckBox(m_headerArea);
            connect(check, &QCheckBox::toggled, this, [this, i] { fieldChanged(i); });
            control = check;
            break;
        }
        case HeaderControl::Date: {
            auto* date = new DateField(m_headerArea);
            date->tellNonDatesTo(m_session.prompt, f.caption);
            connect(date, &DateField::dateChanged, this, [this, i] { fieldChanged(i); });
            if (m_layout.kind == WindowState::DayMenus) {
                // Waits for the end of the editing rather than for each change of the date, so the
                // lines are not read again for every date passed on the way.
                connect(date, &DateField::editingFinished, this, [this] {
                    // The list follows the date it is priced at.
                    if (!m_loading && toolbarAction(u"keyUpdateSumma"_s)->isChecked())
                        ref();
                });
            }
            control = date;
            break;
        }
        case HeaderControl::Time: {
            auto* time = new QTimeEdit(m_headerArea);
            time->setDisplayFormat(u"HH:mm:ss"_s);
            connect(time, &QTimeEdit::timeChanged, this, [this, i] { fieldChanged(i); });
            control = time;
            break;
        }
        case HeaderControl::Memo: {
            auto* memo = new QPlainTextEdit(m_headerArea);
            memo->setReadOnly(f.locked);
            memo->setFixedHeight(675 / TwipsPerPixel);
            memo->setTabChangesFocus(true);
            connect(memo, &QPlainTextEdit::textChanged, this, [this, i] { fieldChanged(i); });
            control = memo;
            break;
        }
        // Every other kind of field becomes a one-line edit. A length of 0 sets no limit of its
        // own, and a locked field can still be selected and copied.
        default: {
            auto* edit = new QLineEdit(m_headerArea);
            edit->setReadOnly(f.locked);
            if (f.length > 0)
                edit->setMaxLength(f.length);
            connect(edit, &QLineEdit::textEdited, this, [this, i] { fieldChanged(i); });
            control = edit;
            break;
        }
        }
        control->setObjectName(u"field_%1"_s.arg(i));
        // 6400 twips, which integer division turns into 426 pixels.
        control->setFixedWidth(2 * 3200 / TwipsPerPixel);
        label->setBuddy(control);
        grid->addWidget(label, i, 0);
        grid->addWidget(control, i, 1, Qt::AlignLeft);
        m_controls << control;
    }
    grid->setColumnStretch(2, 1);
}

// Runs at the building of the window and again from priceMethodChosen(), when the layout brings a
// new cost caption. It replaces the captions and then sizes the columns by the same layout.
void frmPFSch::setColumns()
{
    QList<QList<ListColumn>> columns;
    for (const Column& c : m_layout.columns)
        columns << QList<ListColumn> { { c.caption, static_cast<int>(c.align) } };
    SetListColumns(m_list, columns);
    // A name longer than its share of the width goes on in a second line rather than being cut.
    m_list->setUniformRowHeights(false);
    m_list->setWordWrap(true);
    sizeColumns();
    m_list->show();
}

// Widths are worked out in twips from the viewport's current width. With a viewport of 1200
// pixels, that is 18000 twips, a divisor of 10 gives 1800; a minimum of 2000 raises it to 2000,
// which is 133 pixels. Since each column is sized by itself, the sum may differ from the width of
// the list.
void frmPFSch::sizeColumns()
{
    const int width = m_list->viewport()->width() * TwipsPerPixel;
    QAbstractItemModel* model = m_list->model();
    const QHeaderView* header = m_list->header();
    QStyleOptionHeader option;
    option.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    for (int i = 0; i < m_layout.columns.size(); ++i) {
        const Column& c = m_layout.columns[i];
        int w = c.widthDivisor > 0 ? width / c.widthDivisor : 0;
        w = std::max(w, c.minimumWidth);
        // A column with neither a share nor a minimum is hidden but stays in the model, so
        // cellFromEnd() and the printing still read its cells.
        m_list->setColumnHidden(i, w == 0);
        if (w == 0)
            continue;
        m_list->setColumnWidth(i, w / TwipsPerPixel);
        // A caption longer than its column goes on in a line below: the header grows, nothing is cut.
        model->setHeaderData(i, Qt::Horizontal,
            ElidingHeaderView::wrappedCaption(c.caption, header->fontMetrics(), w / TwipsPerPixel, margin));
        // The wrapped caption holds line breaks made for this width, so the tooltip gets the plain
        // one.
        model->setHeaderData(i, Qt::Horizontal, c.caption, Qt::ToolTipRole);
    }
    // The rows' heights follow the new widths of their wrapped names.
    m_list->doItemsLayout();
}

// Puts the values into the controls by field index, with m_loading set so that none of it counts
// as an edit; the previous state of the flag returns even on an early exit. controlValue() is its
// reverse, and a new kind of control needs a branch in both.
void frmPFSch::showValues(const HeaderValues& values)
{
    QScopedValueRollback<bool> loading(m_loading, true);
    for (int i = 0; i < m_controls.size(); ++i) {
        const HeaderField& f = m_layout.header[i];
        const QVariant v = values.fields.value(i);
        QWidget* c = m_controls[i];
        // A list matched by text may hold a name that is not among its entries: the index becomes
        // -1 and the name is then written into the edit line. The order matters, since setting the
        // index also sets the text.
        if (auto* combo = qobject_cast<QComboBox*>(c); combo && f.byText) {
            const int at = combo->findText(v.toString());
            combo->setCurrentIndex(at);
            if (at < 0)
                combo->setEditText(v.toString());
        } else if (combo) {
            // An id of 0 or less means nothing chosen, and an id that is not in the list shows as
            // empty too.
            combo->setCurrentIndex(v.toLongLong() > 0 ? combo->findData(v.toLongLong()) : -1);
        } else if (auto* check = qobject_cast<QCheckBox*>(c)) {
            check->setChecked(v.toBool());
        } else if (auto* time = qobject_cast<QTimeEdit*>(c)) {
            // A missing time shows as midnight, and a missing date, in the branch below, as the
            // session's today.
            time->setTime(v.toTime().isValid() ? v.toTime() : QTime(0, 0));
        } else if (auto* date = qobject_cast<DateField*>(c)) {
            date->setDate(v.toDate().isValid() ? v.toDate() : m_session.today());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
            // The stored value of this field is turned into names for display; controlValue()
            // therefore returns the loaded value and not the memo's text.
            memo->setPlainText(f.field == u"idd_tm"_s ? MenuTypesText(*m_session.db(), v.toString()) : v.toString());
        } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            // A day menu's field without a name in the table is not a stored value: it shows the
            // composition in words.
            if (m_layout.kind == WindowState::DayMenus && f.field.isEmpty())
                edit->setText(m_composition == MenuComposition::ByDishCategories ? u"по категориям блюд"_s
                                                                                 : u"по приемам пищи"_s);
            else
                edit->setText(v.toString());
        }
    }
    m_comment->setText(values.comment);
}

// The types returned here matter: fieldChanged() compares them with the loaded values as
// QVariants, and the save takes them as they are. The index must be valid in m_layout.header,
// which is read before the control is looked at.
QVariant frmPFSch::controlValue(int index) const
{
    QWidget* c = m_controls.value(index);
    const HeaderField& f = m_layout.header[index];
    if (auto* combo = qobject_cast<QComboBox*>(c); combo && f.byText)
        return combo->currentText();
    // No choice gives 0, the same value showValues() shows as an empty list.
    if (auto* combo = qobject_cast<QComboBox*>(c))
        return combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : qint64(0);
    if (auto* check = qobject_cast<QCheckBox*>(c))
        return check->isChecked();
    if (auto* time = qobject_cast<QTimeEdit*>(c))
        return time->time();
    if (auto* date = qobject_cast<DateField*>(c))
        return date->date();
    if (qobject_cast<QPlainTextEdit*>(c)) {
        // The day menu's menu types are kept as loaded; the memo shows their names.
        if (f.field == u"idd_tm"_s)
            return m_loadedValues.fields.value(index);
        return static_cast<QPlainTextEdit*>(c)->toPlainText();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(c))
        return edit->text();
    return {};
}

HeaderValues frmPFSch::typedValues() const
{
    HeaderValues v;
    for (int i = 0; i < m_controls.size(); ++i)
        v.fields << controlValue(i);
    v.comment = m_comment->text();
    return v;
}

// A change is a difference from the values shown at the opening. Setting a field back to its
// loaded value marks nothing, but it does not take an earlier mark away either.
void frmPFSch::fieldChanged(int index)
{
    if (m_loading)
        return;
    if (controlValue(index) != m_loadedValues.fields.value(index))
        MarkChanged();
}

void frmPFSch::MarkChanged()
{
    if (!windowTitle().contains(u'*') || !m_modified)
        setWindowTitle(windowTitle() + u" *"_s);
    m_modified = true;
}

// Tells ReadLines which prices to use, and saveRequest() which method to store. Kinds without the
// price list get PlannedProducts.
DayMenuPricing frmPFSch::pricing() const
{
    DayMenuPricing p;
    p.method = m_priceMethods && m_priceMethods->currentIndex() >= 0
        ? static_cast<PriceMethod>(m_priceMethods->currentData().toInt())
        : PriceMethod::PlannedProducts;
    const bool atDocumentDate = toolbarAction(u"keyUpdateSumma"_s)->isChecked();
    // With the command checked the list is priced at the document's date, field 1, and otherwise
    // at today's.
    p.date = atDocumentDate ? controlValue(1).toDate() : m_session.today();
    return p;
}

// Empties the list and reads the lines again by m_id, then goes back to the row that was current.
// The place is remembered by the line's key and not by its number, since the rows may have moved.
// A failed read leaves an empty list and a total of 0. That total is also what the next save of a
// day menu stores.
void frmPFSch::ref()
{
    const qint64 current
        = m_list->currentIndex().isValid() ? cellFromEnd(m_list->currentIndex().row(), 1).toLongLong() : 0;
    // The cast is unchecked: the list's model has to be a QStandardItemModel.
    auto* model = static_cast<QStandardItemModel*>(m_list->model());
    model->removeRows(0, model->rowCount());
    const std::optional<LineList> lines = ReadLines(m_session, m_layout, m_id, pricing());
    m_total = lines ? lines->total : 0;
    if (lines) {
        for (qsizetype r = 0; r < lines->rows.size(); ++r) {
            QList<QStandardItem*> items;
            for (const QString& text : lines->rows[r])
                items << new QStandardItem(text);
            // The row's money as its sum shows it, for the printout to add.
            if (!items.isEmpty() && r < static_cast<qsizetype>(lines->amounts.size()))
                items.first()->setData(lines->amounts[static_cast<std::size_t>(r)].count(), LineAmountRole);
            model->appendRow(items);
        }
    }
    const PriceMethod method = pricing().method;
    m_totalLabel->setText(TotalText(m_layout, m_total, m_currency, m_storeAccounting, method));
    selectLine(current);
}

// The method stands in the cost column's caption and is stored with the header, so a new choice
// rebuilds the layout and columns, marks the document changed and reprices the lines.
void frmPFSch::priceMethodChosen()
{
    const PriceMethod method = pricing().method;
    m_layout
        = LayoutOf(m_layout.kind, m_currency, costTitle(method), m_composition == MenuComposition::ByDishCategories);
    setColumns();
    MarkChanged();
    ref();
}

// The keys stand in the last columns while the number of columns before them depends on the kind,
// so they are counted from the end: with 8 columns, 1 reads column 7 and 3 reads column 5. For a
// day menu 1 is the position, 2 the type of eaters and 3 the department.
QString frmPFSch::cellFromEnd(int row, int fromEnd) const
{
    const QAbstractItemModel* model = m_list->model();
    return model->index(row, model->columnCount() - fromEnd).data().toString();
}

// Goes to the first row with the key; several rows of a day menu may share one. A key of 0 or
// less, or one no longer in the list, leaves the selection as it is.
void frmPFSch::selectLine(qint64 key)
{
    if (key <= 0)
        return;
    for (int row = 0; row < m_list->model()->rowCount(); ++row) {
        if (cellFromEnd(row, 1).toLongLong() != key)
            continue;
        m_list->clearSelection();
        const QModelIndex index = m_list->model()->index(row, 1);
        m_list->setCurrentIndex(index);
        m_list->scrollTo(index);
        return;
    }
}

// Gathers the window's state for a save. It is not const: for a norm it also brings
// m_storedGroupIndex up to date.
SaveRequest frmPFSch::saveRequest()
{
    SaveRequest r;
    r.id = m_id;
    r.copy = m_copy;
    r.copySource = m_copySource;
    r.menuType = m_menuType;
    r.values = typedValues();
    r.priceMethod = PriceMethodItem(pricing().method, m_storeAccounting);
    r.dayMenuTotal = m_total;
    if (isNorm()) {
        QComboBox* groups = combo(1);
        // The match is exact and minds the case, so a group typed in other letters counts as a new
        // one.
        r.groupChosen = groups->findText(groups->currentText()) >= 0;
        // The entry of the group the row is stored under is found again at every save.
        const qint64 row = m_copy ? m_copySource : m_id;
        const QString stored = StoredNormGroup(*m_session.db(), row);
        if (const int at = groups->findText(stored); row > 0 && at >= 0)
            m_storedGroupIndex = at;
        if (m_storedGroupIndex >= 0 && m_storedGroupIndex < groups->count())
            r.loadedGroup = groups->itemText(m_storedGroupIndex);
        for (QWidget* c : std::as_const(m_controls)) {
            auto* box = qobject_cast<QComboBox*>(c);
            auto* edit = qobject_cast<QLineEdit*>(c);
            // Other controls give an empty text, so that the texts keep the positions of the
            // fields.
            r.shownTexts << (box ? box->currentText() : edit ? edit->text() : QString());
        }
        r.unconfirmedCopy = m_unconfirmedCopy;
    }
    return r;
}

QComboBox* frmPFSch::combo(int index) const
{
    return qobject_cast<QComboBox*>(m_controls.value(index));
}

// Shows in field 2 the norm stored for the type of eaters in field 0 and the group in field 1.
// Without a type, or without any group text, the norm is cleared; a typed name that is not in the
// list leaves the norm alone; for a listed group the stored norm is shown, and if none is found
// the old text stays.
void frmPFSch::ShowGroupNorm()
{
    if (!isNorm())
        return;
    QComboBox* types = combo(0);
    QComboBox* groups = combo(1);
    auto* norm = qobject_cast<QLineEdit*>(m_controls.value(2));
    const QString group = groups->currentText();
    const bool chosen = groups->findText(group) >= 0;
    if (types->count() == 0 || groups->count() == 0 || types->currentIndex() < 0
        || (!chosen && group.trimmed().isEmpty())) {
        norm->clear();
        return;
    }
    // A new group keeps the norm typed for it.
    if (!chosen)
        return;
    if (const std::optional<double> first = FirstGroupNorm(*m_session.db(), group, types->currentData().toLongLong()))
        norm->setText(TypedNumbers::regionalText(static_cast<float>(*first)));
}

// Brings the group list in line with what the save did about the group. The guard is needed
// because changing the current entry would otherwise mark the norm changed and let ShowGroupNorm()
// overwrite the field.
void frmPFSch::showGroupOutcome(const NormGroupOutcome& outcome, const QString& group)
{
    if (outcome.status != NormGroupOutcome::Status::Go)
        return;
    QScopedValueRollback<bool> loading(m_loading, true);
    QComboBox* groups = combo(1);
    if (outcome.entry == NormGroupOutcome::Entry::AddFirst) {
        groups->insertItem(0, group);
        // The new first entry pushes the others down by one: a stored group at 3 is now at 4.
        if (m_storedGroupIndex >= 0)
            ++m_storedGroupIndex;
        groups->setCurrentIndex(0);
    } else if (outcome.entry == NormGroupOutcome::Entry::ReplaceLoaded && m_storedGroupIndex >= 0) {
        groups->setItemText(m_storedGroupIndex, group);
        groups->setCurrentIndex(m_storedGroupIndex);
    }
    if (outcome.norm)
        qobject_cast<QLineEdit*>(m_controls.value(2))->setText(TypedNumbers::regionalText(*outcome.norm));
}

// Puts the sum of the stored norms per meal into the norm field. After a line's card it is rounded
// to two digits; after a deletion it is shown as summed.
void frmPFSch::showMealSum(bool rounded)
{
    const std::optional<double> sum = MealNormsSum(*m_session.db(), m_id);
    // Without norms per meal the group norm stays as typed.
    if (!sum)
        return;
    const double d = *sum;
    qobject_cast<QLineEdit*>(m_controls.value(2))
        ->setText(TypedNumbers::regionalText(rounded ? Rounding::roundEven(d, 2) : d));
    // Called by hand because setText() does not send textEdited, the signal that would otherwise
    // report the change.
    fieldChanged(2);
}

// A norm's copy is stored as soon as the window opens, so leaving without OK has to delete it
// again. If the deletion fails, the id and the change mark stay and the window still stands on the
// stored copy.
void frmPFSch::dropUnconfirmedCopy()
{
    if (!isNorm() || !m_unconfirmedCopy)
        return;
    // Cleared before the attempt: reject() and closeEvent() may both come here, and the copy must
    // be deleted and reported on once at most.
    m_unconfirmedCopy = false;
    const Sql::FailureWatch watch(*m_session.db());
    if (!DeleteNorm(*m_session.db(), m_id)) {
        promptOf(m_session).message(watch.told(u"Не удалось удалить копию нормы."_s), Prompt::Icon::Warning);
        return;
    }
    m_id = 0;
    m_opening.DialogResult = false;
    m_opening.DocumentId = 0;
    // Nothing is left to save.
    m_modified = false;
}

// Stores the header and, on success, turns the window into the editor of the stored document. It
// returns true only when the header was stored; after false the caller must stop, as the window
// may have been closed already.
bool frmPFSch::SaveHeader()
{
    const SaveRequest r = saveRequest();
    // The qualification is needed: inside the class the plain name means this method and not the
    // function of the namespace.
    const SaveOutcome out = Documents::SaveHeader(m_session, m_layout, r);
    m_repostLeftPending = out.repostLeftPending;
    if (isNorm())
        showGroupOutcome(out.normGroup, r.values.fields.value(1).toString().trimmed());
    if (out.closeWindow) {
        // "Отмена" to the norm of a renamed group closes the window without storing the row.
        m_modified = false;
        m_opening.DocumentId = m_id;
        done(QDialog::Rejected);
        return false;
    }
    // The group just stored becomes the one the next rename is measured against.
    if (out.saved() && isNorm())
        m_storedGroupIndex = combo(1)->currentIndex();
    if (!out.saved()) {
        // A field index without a control leaves the focus where it was.
        if (QWidget* field = m_controls.value(out.focusField))
            field->setFocus();
        return false;
    }
    if (!out.number.isEmpty()) {
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(FieldIndex(m_layout, u"Номер"_s))))
            edit->setText(out.number);
    }
    // With the id set and the copy flag cleared, the next save updates this document instead of
    // making another. The caller is told at once, since the document stays stored even if the
    // window is later cancelled.
    m_id = out.id;
    m_copy = false;
    m_modified = false;
    m_savedInWindow = true;
    m_opening.DialogResult = true;
    m_opening.DocumentId = m_id;
    return true;
}

// The gate in front of the line commands: a line needs a stored document to belong to. It passes
// silently for a document already stored, and otherwise asks and saves. On false the command must
// end without doing anything.
bool frmPFSch::askToSave()
{
    if ((m_id != 0 && !m_copy) || m_savedInWindow)
        return true;
    const Prompt::Answer answer = promptOf(m_session).ask(
        u"Для продолжения необходимо сохранить "_s + (isNorm() ? u"норму"_s : u"документ"_s) + u". Сохранить?"_s,
        Prompt::Buttons::OkCancel, Prompt::Icon::Question);
    if (answer != Prompt::Answer::Ok)
        return false;
    // If the save is then refused the mark stays, so closing the window still asks about the
    // changes.
    m_modified = true;
    return SaveHeader();
}

// Stores the copy while the window opens, asking first whether to take the lines when the source
// has some. If it cannot be stored, m_copy stays set and a later OK or line command tries again as
// a copy.
void frmPFSch::copyStep()
{
    Database& db = *m_session.db();
    // An unread answer is treated below as a source without lines.
    const std::optional<bool> hasLines = HasLines(db, m_layout, m_copySource);
    const bool dayMenu = m_layout.kind == WindowState::DayMenus;
    // A day menu without dishes is stored by its first save, not at opening.
    if (dayMenu && !hasLines.value_or(false))
        return;
    bool withLines = false;
    if (hasLines.value_or(false)) {
        const QString question = dayMenu ? u"Копируемое меню на день уже составлено. Копировать строки меню?"_s
            : isNorm()                   ? u"У копируемой нормы уже был заполнен список норм по приемам пищи. Копировать список?"_s
                                         : u"У копируемого документа уже был заполнен список продуктов. Копировать список продуктов?"_s;
        withLines
            = promptOf(m_session).ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::Answer::Yes;
    }
    SaveRequest r = saveRequest();
    r.id = 0;
    r.copy = true;
    r.copySource = m_copySource;
    // The total is worked out by ref(), which has not run yet at this point.
    r.dayMenuTotal = 0;
    const CopyOutcome out = CopyDocument(m_session, m_layout, r, withLines);
    if (isNorm())
        showGroupOutcome(out.header.normGroup, r.values.fields.value(1).toString().trimmed());
    if (!out.header.saved())
        return;
    if (!isNorm()) {
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(FieldIndex(m_layout, u"Номер"_s))))
            edit->setText(out.header.number);
    }
    m_id = out.header.id;
    m_copy = false;
    // A norm copy is checked again by OK, and dropped when the window is left without it.
    m_unconfirmedCopy = isNorm();
    m_modified = isNorm();
    m_savedInWindow = true;
    // A copy of a document stays stored even if the window is cancelled, so the caller has to
    // learn of it; for a norm dropUnconfirmedCopy() takes this back.
    m_opening.DialogResult = true;
    m_opening.DocumentId = m_id;
}

// Offers to fill a new write-off with the expired stock; "No" is the default answer. The stock is
// looked at before the header is stored, so an empty result leaves nothing behind. After a success
// the window shows a stored document with its number in the title.
void frmPFSch::fillExpiredWriteOff()
{
    Prompt& prompt = promptOf(m_session);
    if (prompt.ask(u"Выполнить автоматическое списание?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {},
            Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    Database& db = *m_session.db();
    const QDate today = m_session.today();
    const QString failed = u"Автоматическое списание не выполнено: не удалось записать документ списания."_s;
    const Sql::FailureWatch watch(db);
    // Three outcomes: no value is a failed read, false means nothing has expired, true goes on.
    const std::optional<bool> present = ExpiredStockPresent(db, today);
    if (!present) {
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
        return;
    }
    if (!*present) {
        prompt.message(u"Не найдено продуктов на списание."_s, Prompt::Icon::Warning);
        return;
    }
    // The header and its lines are one change: a write-off is never left stored without the lines
    // it was made for.
    TransactionGuard guard(db);
    // Remembered because SaveHeader() may put another number into the field, which a rollback in
    // the database would not undo.
    const QString typedNumber = controlValue(FieldIndex(m_layout, u"Номер"_s)).toString();
    if (!guard.active()) {
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
        return;
    }
    // A refused or failed header has told why; the write-off stays new and empty.
    if (!SaveHeader())
        return;
    // The commit is tried only after the lines are in; a failure of either leads to the rollback
    // below.
    if (FillExpiredWriteOff(db, m_id, today, m_session.startup.RoundingDigits, m_session.startup.RoundingDigits)
        && guard.commit()) {
        setWindowTitle(m_baseCaption + u": "_s + controlValue(FieldIndex(m_layout, u"Номер"_s)).toString());
        return;
    }
    guard.rollback();
    // The window goes back to the new, unsaved write-off it was.
    if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(FieldIndex(m_layout, u"Номер"_s))))
        edit->setText(typedNumber);
    // SaveHeader() has already noted the document as stored in these members and in the opening.
    // After the rollback that id no longer stands for a row, so each of them is put back.
    m_id = 0;
    m_modified = false;
    m_savedInWindow = false;
    m_opening.DialogResult = false;
    m_opening.DocumentId = 0;
    prompt.message(watch.told(failed), Prompt::Icon::Warning);
}

// The common part of a line change for ChangeDocumentLines; callers add the lots they delete. The
// callback holds this window, so the request must not be kept beyond its life.
LineChangeRequest frmPFSch::lineChange()
{
    LineChangeRequest request { m_layout.kind, m_id, m_session.CloseMenuReqWindows };
    request.refreshWindows = [this] { refreshStockWindows(); };
    return request;
}

// Does nothing without a parent or when the parent holds no MDI area.
void frmPFSch::refreshStockWindows()
{
    // The stock lists and journals open behind the editor show the store as the re-posting left it.
    if (QMdiArea* area = parentWidget() ? parentWidget()->findChild<QMdiArea*>() : nullptr)
        RefreshReferenceWindow(area, m_session);
}

// Opens the card of one line over this window: a recordId of 0 is a new line, and copy takes
// recordId as the pattern. The document must be stored already, which the callers make sure of
// with askToSave(). The list is read again whatever the card's result, and after a save the saved
// line is selected.
void frmPFSch::openLineEditor(qint64 recordId, bool copy)
{
    CardRequest request;
    request.CurrentWindowState = m_layout.kind;
    request.RecordId = recordId;
    request.CopyMode = copy;
    request.DocumentId = m_id;
    if (isNorm()) {
        request.CurrentWindowState = WindowState::NormLines;
        const CardResult result = OpenRecordCard(m_session, request, this);
        // A norm has no stock behind it, so its card saves without SaveThrough; what has to follow
        // instead is the norm field, the sum over the meals.
        showMealSum(true);
        ref();
        if (result.DialogResult)
            selectLine(result.RecordId);
        m_list->setFocus();
        return;
    }
    const int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    const bool dayMenu = m_layout.kind == WindowState::DayMenus;
    // A day menu's row is one department's eaters of one type: the card shows and edits that row's own
    // department (its list field "Отделение") and type of eaters, never a key of another column.
    qint64 eaterType = 0;
    // The current row serves as a preset only for an existing line; for a new one it is merely
    // where the cursor stands.
    if (row >= 0 && recordId > 0) {
        request.ParentId = cellFromEnd(row, 2).toLongLong();
        request.PresetLineText = m_list->model()->index(row, 1).data().toString();
        request.PresetUnitText = m_list->model()->index(row, 3).data().toString();
        bool whole = false;
        const qint64 preset = cellFromEnd(row, 3).toLongLong(&whole);
        request.PresetLineId = whole ? preset : 0;
        if (dayMenu) {
            eaterType = std::max<qint64>(cellFromEnd(row, 2).toLongLong(), 0);
            request.PresetDish = eaterType;
            request.PresetLineProduct = request.PresetLineId;
        }
    }
    const QDate date = controlValue(1).toDate();
    if (m_layout.kind == WindowState::Expenses)
        request.DateFrom = date;
    if (m_layout.kind == WindowState::WriteOffs)
        request.PresetWriteOffDate = date;
    if (dayMenu) {
        // For a new line the type of eaters is still 0 here.
        const DayMenuLineContext line = ReadDayMenuLineContext(*m_session.db(), m_id, eaterType, m_menuType);
        request.DayMenuTitle = line.menuTypes;
        request.CurrentMenuTypeStatus = line.composition;
        request.DependentListFilter = line.menuType;
    }
    // A posted document's line is corrected with the store re-posted in the same transaction as the
    // card's save, asked about when the card is saved, not when it opens: a correction refused (a lot
    // below zero) takes the saved line back and leaves the card open.
    request.SaveThrough
        = [this](const std::function<bool()>& save) { return ChangeDocumentLines(m_session, lineChange(), save); };
    const CardResult result = OpenRecordCard(m_session, request, this);
    ref();
    if (result.DialogResult)
        selectLine(result.RecordId);
    m_list->setFocus();
}

void frmPFSch::AddLine()
{
    if (!askToSave())
        return;
    openLineEditor(0, false);
}

// Rows are told by the key in the last column. For documents other than norms, a row without a
// key, or with nothing in column 1 or 3, has no line to open and is passed over silently.
void frmPFSch::EditLine()
{
    if (!askToSave() || !m_list->currentIndex().isValid())
        return;
    const int row = m_list->currentIndex().row();
    const qint64 key = cellFromEnd(row, 1).toLongLong();
    // A norm's row without a norm per meal adds the first one.
    if (isNorm()) {
        // A key of 0 or less is passed as 0, which the card takes as a new line.
        openLineEditor(std::max<qint64>(key, 0), false);
        return;
    }
    if (key <= 0 || m_list->model()->index(row, 1).data().toString().isEmpty()
        || m_list->model()->index(row, 3).data().toString().isEmpty())
        return;
    openLineEditor(key, false);
}

void frmPFSch::CopyLine()
{
    if (!askToSave() || !m_list->currentIndex().isValid())
        return;
    const qint64 key = cellFromEnd(m_list->currentIndex().row(), 1).toLongLong();
    if (key > 0)
        openLineEditor(key, true);
}

// Deletes the selected rows. Their keys are gathered before anything is deleted, because ref()
// rebuilds the rows. For stock documents the deletion itself runs inside ChangeDocumentLines, so a
// refused re-posting leaves the lines in place.
void frmPFSch::DeleteLines()
{
    if (!askToSave())
        return;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    const Prompt::Answer answer
        = promptOf(m_session).ask(u"Удалить выделенн"_s + (rows.size() < 2 ? u"ую строку?"_s : u"ые строки?"_s),
            Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No);
    if (answer != Prompt::Answer::Yes) {
        m_list->setFocus();
        return;
    }
    promptOf(m_session).status(u"Идет удаление строк..."_s);
    QList<LineKey> keys;
    int first = -1;
    for (const QModelIndex& index : rows) {
        const int row = index.row();
        // The selection does not come in the order of the rows, so the topmost is looked for.
        first = first < 0 ? row : std::min(first, row);
        LineKey k;
        k.line = cellFromEnd(row, 1).toLongLong();
        if (m_layout.kind == WindowState::DayMenus) {
            k.eaterType = cellFromEnd(row, 2).toLongLong();
            k.department = cellFromEnd(row, 3).toLongLong();
        }
        keys << k;
    }
    std::optional<int> deleted;
    // Handed to ChangeDocumentLines as the change to carry out: false, for a failure or for
    // nothing deleted, tells it that no change was made. The count comes out through the captured
    // variable for the status text.
    const auto remove = [&] {
        deleted = Documents::DeleteLines(m_session, m_layout, m_id, keys);
        return deleted.value_or(0) > 0;
    };
    LineChangeRequest change = lineChange();
    // A receipt's lines are its lots.
    if (m_layout.kind == WindowState::Receipts)
        for (const LineKey& k : std::as_const(keys))
            change.deletedLots << k.line;
    // Nothing chosen deletes nothing: no re-posting is asked for.
    if (keys.isEmpty())
        static_cast<void>(remove());
    else if (!ChangeDocumentLines(m_session, change, remove))
        deleted.reset(); // refused or failed, and told: nothing was deleted
    m_list->setFocus();
    if (!deleted)
        return;
    if (*deleted > 0) {
        if (isNorm())
            showMealSum(false);
        ref();
        const int count = m_list->model()->rowCount();
        if (count > 0) {
            // The cursor goes to the row that took the place of the first deleted one, or to the
            // last row. Deleting rows 3 and 4 of 0 to 4 leaves 3 rows, and min(3, 2) selects row
            // 2.
            const QModelIndex index = m_list->model()->index(std::min(first, count - 1), 1);
            m_list->clearSelection();
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
        }
    }
    promptOf(m_session).status(u"Удалено строк: "_s + QString::number(*deleted));
}

// Unlike DeleteLines() it reads the list again on every outcome, a refusal included, so the window
// shows what is stored.
void frmPFSch::DeleteAllLines()
{
    if (!askToSave() || m_id == 0)
        return;
    if (promptOf(m_session).ask(
            u"Удалить все строки?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
        != Prompt::Answer::Yes) {
        ref();
        return;
    }
    LineChangeRequest change = lineChange();
    // Stands in for naming each lot, as DeleteLines() does for a receipt.
    change.deletesEveryLot = m_layout.kind == WindowState::Receipts;
    // A refusal was told.
    static_cast<void>(
        ChangeDocumentLines(m_session, change, [&] { return Documents::DeleteAllLines(m_session, m_layout, m_id); }));
    ref();
    m_list->setFocus();
}

// Swaps a dish of a day menu with the one above or below. With the rows at positions 5, 5, 7,
// moving the first one down passes over the second 5 and swaps 5 with 7.
void frmPFSch::MoveLine(bool down)
{
    if (m_layout.kind != WindowState::DayMenus || !askToSave())
        return;
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid()) {
        promptOf(m_session).message(
            u"Не выделена строка. Сначала выделите строку, которую нужно переместить."_s, Prompt::Icon::Warning);
        return;
    }
    // The neighbouring position is the nearest row of another position: a dish has a row per type
    // of eaters and department.
    const qint64 position = cellFromEnd(current.row(), 1).toLongLong();
    qint64 neighbour = 0;
    for (int row = current.row() + (down ? 1 : -1); row >= 0 && row < m_list->model()->rowCount();
         row += down ? 1 : -1) {
        if (const qint64 key = cellFromEnd(row, 1).toLongLong(); key != position) {
            neighbour = key;
            break;
        }
    }
    // At either end of the list no neighbour is found and nothing moves.
    if (position <= 0 || neighbour <= 0)
        return;
    const Sql::FailureWatch watch(*m_session.db());
    if (!SwapDayMenuPositions(*m_session.db(), m_id, position, neighbour)) {
        promptOf(m_session).message(watch.told(u"Не удалось переместить строку."_s), Prompt::Icon::Warning);
        return;
    }
    ref();
    m_list->clearSelection();
    // After the swap the moved dish stands at the neighbour's position, so that key finds it
    // again.
    selectLine(neighbour);
    m_list->setFocus();
}

// Stores the header if needed and then finishes by kind: a norm closes at once, stock documents
// and orders ask about execution, and a day menu may go on to its menu-requirement. Each step that
// fails or is declined returns with the window open, though the header may be stored by then;
// stayStored() reports that state to the caller.
void frmPFSch::OkClick()
{
    // OK stores a new document even when nothing was typed into it.
    if (m_id == 0)
        m_modified = true;
    if (isNorm()) {
        // A copy stored at the opening passes the checks again before it counts as saved.
        if (m_copy || m_unconfirmedCopy)
            m_modified = true;
        if (m_modified && !SaveHeader())
            return;
        m_unconfirmedCopy = false;
        m_opening.DialogResult = true;
        finish();
        return;
    }
    // A day menu stores the price method and total it shows with every OK; other kinds only a change.
    if (m_layout.kind == WindowState::DayMenus)
        m_modified = true;
    // Taken before SaveHeader(), which clears m_modified.
    const bool storing = m_modified;
    const WindowState kind = m_layout.kind;
    // The date before the header is stored: a posted document whose date moves re-posts from the earlier.
    QDate previousDate;
    // Stays an invalid date for a new document, for a copy and when nothing is being stored; the
    // checks of isValid() below rest on that.
    if (storing && m_id > 0 && !m_copy && Documents::MovesStock(kind))
        previousDate = StoredDocumentDate(*m_session.db(), m_layout, m_id);
    if (m_modified && !SaveHeader())
        return;
    // The window stays open with the header stored.
    const auto stayStored = [&] {
        if (storing)
            m_opening.DialogResult = true;
        // The stored move of a posted document's date left its re-posting pending.
        if (storing && m_repostLeftPending)
            promptOf(m_session).message(RepostDeclinedText(), Prompt::Icon::Information);
    };
    // A receipt moved to another day offers its lots' sale-by dates counted from the new one, for the
    // re-posting to issue by them.
    bool recalcSaleBy = false;
    // The date in the window is the stored one by now, so the comparison tells whether this OK
    // moved the receipt.
    if (kind == WindowState::Receipts && previousDate.isValid() && previousDate != controlValue(1).toDate()) {
        const Documents::SaleByAnswer saleBy = Documents::AskRecalcSaleByDates(m_session, m_id);
        if (saleBy == Documents::SaleByAnswer::Failed) {
            stayStored();
            return;
        }
        recalcSaleBy = saleBy == Documents::SaleByAnswer::Agreed;
    }
    if (m_id > 0
        && (kind == WindowState::Expenses || kind == WindowState::Receipts || kind == WindowState::WriteOffs
            || kind == WindowState::Orders)) {
        // "Yes" and "No" both go on to ExecuteDocument, which gets the answer as a flag. "Cancel"
        // or a closed question returns to the window.
        const Prompt::Answer answer
            = promptOf(m_session).ask(ExecuteQuestion(kind), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
        if (answer != Prompt::Answer::Yes && answer != Prompt::Answer::No) {
            // The new date stays stored, and so do the sale-by dates agreed for it.
            if (recalcSaleBy && Documents::StoreSaleByDates(m_session, m_id))
                ref();
            stayStored();
            return;
        }
        // The open menu-requirement windows close before the store is re-posted, each asking its
        // own questions, since their working copies would stand on the old issue. Editors are
        // modal: another one open waits under this one for its own handler to end, so editors
        // stay. A status that cannot be stored is told and the window stays open. The expense a
        // menu-requirement window has just posted leaves that day menu out of the re-posting: it
        // was issued from the current lots a moment ago.
        const bool fromMenuReq = kind == WindowState::Expenses && m_opening.FromMenuRequirement;
        const auto refresh = [this] { refreshStockWindows(); };
        if (!ExecuteDocument(m_session,
                { kind, m_id, answer == Prompt::Answer::Yes, fromMenuReq, m_session.CloseMenuReqWindows, refresh,
                    previousDate, recalcSaleBy })) {
            // A refused OK put the stored date back: the window's date is a change again.
            if (previousDate.isValid() && previousDate != controlValue(1).toDate())
                m_modified = true;
            return;
        }
        // A re-posting brings a journal to the front, often not the write-offs' own: say where it went.
        if (kind == WindowState::WriteOffs && answer == Prompt::Answer::Yes)
            promptOf(m_session).status(u"Списание № %1 от %2 выполнено; оно в журнале \"Склад — Операции — "
                                       u"Списание\"."_s.arg(controlValue(FieldIndex(m_layout, u"Номер"_s)).toString(),
                                           controlValue(1).toDate().toString(u"dd.MM.yyyy"_s)));
    }
    // The hook is tested because a session may come without one; the day menu then closes like any
    // other document.
    if (kind == WindowState::DayMenus && m_id > 0 && m_session.EnterDayMenuRequirement) {
        dayMenuOk(storing);
        return;
    }
    m_opening.DialogResult = true;
    finish();
}

void frmPFSch::RecalcSaleByDates()
{
    if (m_layout.kind != WindowState::Receipts)
        return;
    // The receipt as it is stored: a date changed in the window is offered again by OK.
    const qint64 receipt = m_copy ? 0 : m_id;
    static_cast<void>(Documents::RecalcSaleByDates(
        m_session, receipt, m_session.CloseMenuReqWindows, [this] { refreshStockWindows(); })); // it tells its outcome
    ref();
}

// Prints the list as it stands in the window, hidden columns included, so lines and amounts come
// from the last ref(). A day menu asks for one of two forms for parents; other kinds go to the
// store document's printout.
void frmPFSch::PrintDocument()
{
    const QAbstractItemModel* model = m_list->model();
    QList<QStringList> lines;
    std::vector<Kopecks> amounts;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines << cells;
        // The amounts go beside the texts, one per row in the same order; they come from the role
        // data in kopecks, so no sum has to be read back from formatted text.
        amounts.push_back(Kopecks::whole(model->index(row, 0).data(LineAmountRole).toLongLong()));
    }
    if (m_layout.kind == WindowState::DayMenus) {
        if (lines.isEmpty()) {
            promptOf(m_session).message(EmptyDocumentText(), Prompt::Icon::Warning);
            return;
        }
        const Prompt::Answer answer = promptOf(m_session).ask(
            u"Печатать меню для родителей в Excel? \"Да\" - меню для родителей с калькуляцией, \"Нет\" - меню для "
            u"родителей без калькуляции, \"Отмена\" - не печатать."_s,
            Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
        if (answer != Prompt::Answer::Yes && answer != Prompt::Answer::No)
            return;
        const QString path
            = PrintDayMenuForParents(m_session, m_id, controlValue(1).toDate(), lines, answer == Prompt::Answer::Yes);
        OpenSavedForm(m_session, path);
        return;
    }
    StoreDocumentPrint document;
    document.kind = m_layout.kind;
    document.id = m_copy ? 0 : m_id;
    if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(0)))
        document.number = edit->text();
    document.date = controlValue(1).toDate();
    const int supplier = FieldIndex(m_layout, u"Поставщик"_s);
    if (auto* combo = qobject_cast<QComboBox*>(m_controls.value(supplier)); combo && supplier > 0)
        document.supplier = combo->currentText();
    document.lines = lines;
    document.amounts = std::move(amounts);
    static_cast<void>(PrintStoreDocument(m_session, document, SavedFormOpener(m_session))); // it tells its own outcome
}

// The last step of OK for a day menu whose header is already stored. "Yes" goes on to the
// menu-requirement, "No" keeps the menu as a draft, and "Cancel" returns to the window. The
// parameter says whether this OK stored anything, which the caller must learn even after "Cancel".
void frmPFSch::dayMenuOk(bool storing)
{
    Prompt& prompt = promptOf(m_session);
    const Prompt::Answer answer = prompt.ask(u"Открыть меню-требование? \"Да\" - открыть, \"Нет\" - сохранить меню на "
                                             "день как черновик, \"Отмена\" - вернуться."_s,
        Prompt::Buttons::YesNoCancel, Prompt::Icon::Question);
    if (answer != Prompt::Answer::Yes && answer != Prompt::Answer::No) {
        if (storing)
            m_opening.DialogResult = true;
        return;
    }
    const qint64 dayMenu = m_id;
    if (answer == Prompt::Answer::No) {
        const std::optional<bool> withdrawn = KeepDayMenuAsDraft(m_session, dayMenu);
        // No value is a failure, and the window stays open; true means that stock was given back
        // and is to be issued again.
        if (!withdrawn)
            return;
        m_opening.DialogResult = true;
        // The editor closes before the re-posting starts, so its questions do not stand over a
        // finished window.
        finish();
        // The stock the day's executed expense held goes to the later days, issued again in date order.
        if (*withdrawn)
            static_cast<void>(RepostPendingChanges(
                m_session, m_session.CloseMenuReqWindows, [this] { refreshStockWindows(); })); // it tells its outcome
        return;
    }
    // While the day menu is still open, the expired lots are offered for write-off first and a
    // write-off made is shown for execution over it; then the eaters are checked.
    const QString failed = u"Не удалось подготовить меню-требование."_s;
    const Sql::FailureWatch watch(*m_session.db());
    const bool offered = OfferExpiredWriteOff(m_session, [this](qint64 writeOff) {
        // Declared before the editor on purpose: the editor's destructor writes the id into it, so
        // it has to be destroyed later.
        DocumentOpening opening;
        opening.kind = WindowState::WriteOffs;
        opening.RecordId = writeOff;
        frmPFSch editor(m_session, opening, this);
        if (editor.loaded())
            editor.exec();
    });
    // A failed offer skips the reading of the eaters and ends in the same message as a failed
    // reading.
    const std::optional<bool> eaters = offered ? DayMenuHasEaters(*m_session.db(), dayMenu) : std::nullopt;
    if (!eaters) {
        prompt.message(watch.told(failed), Prompt::Icon::Warning);
        return;
    }
    if (!*eaters) {
        prompt.message(u"Сначала введите количество питающихся."_s, Prompt::Icon::Warning);
        return;
    }
    m_opening.DialogResult = true;
    finish();
    // The editor has closed; the menu-requirement opens in its own window.
    Session& session = m_session;
    if (AgreeDayMenuDate(session, dayMenu))
        static_cast<void>(session.EnterDayMenuRequirement(dayMenu)); // refusals were told
}

// The common successful ending. The change mark is cleared first, so a close event that follows
// has nothing to ask.
void frmPFSch::finish()
{
    m_modified = false;
    m_opening.DocumentId = m_id;
    done(m_opening.DialogResult ? QDialog::Accepted : QDialog::Rejected);
}

// "Cancel" and Escape come here. It goes through close() instead of the base method, so that
// closeEvent() can ask about unsaved changes. An unconfirmed norm copy goes first and, once
// deleted, leaves nothing to ask about.
void frmPFSch::reject()
{
    dropUnconfirmedCopy();
    close();
}

// Decides whether the window may close. The base method is not called, as it would call reject()
// and so close() again. A window that did not load or has no changes closes without a question.
void frmPFSch::closeEvent(QCloseEvent* event)
{
    if (!m_modified || !m_loaded) {
        m_opening.DocumentId = m_id;
        event->accept();
        return;
    }
    switch (promptOf(m_session).ask(u"Сохранить изменения?"_s, Prompt::Buttons::YesNoCancel, Prompt::Icon::Warning)) {
    case Prompt::Answer::Yes:
        // The event is refused because OkClick() closes the window itself when everything
        // succeeds; if the save is refused, the window must stay.
        event->ignore();
        OkClick();
        return;
    case Prompt::Answer::No:
        dropUnconfirmedCopy();
        m_modified = false;
        m_opening.DocumentId = m_id;
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

// Watches the viewport, to fit the columns to each new width, and the list's keys. A handled key
// returns true and goes no further.
bool frmPFSch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        sizeColumns();
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Shift, Ctrl or Alt are left to the list. The keypad's own modifier is
        // not in the mask, so its Enter works like the main one.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        const bool lineKeys = toolbarAction(u"keyDel"_s)->isVisible();
        switch (key->key()) {
        case Qt::Key_Insert:
            AddLine();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (lineKeys)
                EditLine();
            // Consumed even when editing is off; otherwise Enter would travel on to the dialog and
            // press the default OK button.
            return true;
        case Qt::Key_F9:
            if (lineKeys)
                CopyLine();
            return true;
        case Qt::Key_Delete:
            if (lineKeys)
                DeleteLines();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
