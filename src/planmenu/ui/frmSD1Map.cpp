/*
 * Builds and runs a modal dialog that picks one dish for a plan-menu cell, together with its day,
 * meal and output. build() creates the widgets, connects the signals and fills the two lists.
 * After that, typing in the search box refills the found list, ChooseDish copies a found row into
 * the one-dish list above, and ApplyOutput recalculates that row. The upper list is the record of
 * the choice: chosenDish() reads its current row, and Ok_Click passes that to DishPickerOk. Both
 * lists are filled by fill() and share m_selectedRow, so a caller that refills one must consider
 * the other's remembered row.
 */
#include "planmenu/ui/frmSD1Map.h"

#include "common/Prompt.h"
#include "openings/CardEditorOpening.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "widgets/Prerequisites.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/ListFiller.h"
#include "widgets/ui/ListViews.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every cell of a row carries the card id under this role, so an index in any column is enough to
// find the dish.
constexpr int CardRole = Qt::UserRole + 1;
// Must stay the position of "Выход, г" in columns(), since the output text is read back from the
// list by this index.
constexpr int OutputColumn = 6;

// The column's width is the list width divided by the divisor; 0 means that no width is set.
struct PickerColumn {
    QString caption;
    int divisor;
    int alignment; // 0 left, 2 centre
};

// The order here is tied to the texts that fill() builds, to OutputColumn and to the column
// indexes hidden in makeList. Moving a column means changing all of them.
const QList<PickerColumn>& columns()
{
    static const QList<PickerColumn> list = {
        { QString(), 0, 0 },
        { u"Блюдо"_s, 3, 0 },
        { u"Белки, г"_s, 8, 2 },
        { u"Жиры, г"_s, 8, 2 },
        { u"Углеводы, г"_s, 8, 2 },
        { u"Калории, ккал"_s, 8, 2 },
        { u"Выход, г"_s, 8, 2 },
        { u"id"_s, 0, 0 },
    };
    return list;
}

// Null gives an empty cell rather than a zero. Fifteen significant digits drop binary noise, so
// 0.1 + 0.2 shows as "0,3", and the point becomes a decimal comma.
QString number(const QVariant& v)
{
    if (v.isNull())
        return QString();
    return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
}

QTreeView* makeList(QWidget* parent, const QString& name)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(name);
    UseElidingHeader(view);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<ListColumn> cols;
    for (const PickerColumn& c : columns())
        cols.append({ c.caption, c.alignment });
    SetListColumns(view, { cols });
    // The blank first column and the id column are hidden only after SetListColumns has set the
    // columns up. The id stays in the model, though the code reads it through CardRole.
    view->setColumnHidden(0, true);
    view->setColumnHidden(7, true);
    view->show();
    return view;
}

} // namespace

// The session is kept by reference and must outlive the dialog, while the request is copied. The
// opener may be null.
frmSD1Map::frmSD1Map(Session& session, const DishPickerRequest& request, WindowOpener* opener, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_request(request)
    , m_opener(opener)
{
    setObjectName(u"frmSD1Map"_s);
    build();
}

// Called once, from the constructor. It tolerates a session without a database: the widgets are
// still made, with empty captions and empty dish lists.
void frmSD1Map::build()
{
    Database* db = m_session.db();
    setWindowTitle(db ? PickerCaption(*db, m_request.AnalysisMenuType) : QString());
    auto* layout = new QVBoxLayout(this);

    m_eaters = new QLabel(db ? PickerEaterLabel(*db, m_request.PlanCellEaterType) : QString(), this);
    m_eaters->setObjectName(u"Label4"_s);
    QFont bold = m_eaters->font();
    bold.setBold(true);
    m_eaters->setFont(bold);
    layout->addWidget(m_eaters);

    auto* cell = new QGridLayout;
    m_day = new QComboBox(this);
    m_day->setObjectName(u"Cm1_0"_s);
    m_meal = new QComboBox(this);
    m_meal->setObjectName(u"Cm1_1"_s);
    cell->addWidget(new QLabel(u"День"_s, this), 0, 0);
    cell->addWidget(m_day, 0, 1);
    cell->addWidget(new QLabel(u"Прием пищи"_s, this), 0, 2);
    cell->addWidget(m_meal, 0, 3);
    layout->addLayout(cell);
    ListFilters filters;
    ListArguments days;
    days.param = m_request.AnalysisMenuType;
    // Selects the request's value, or the first entry when the key is not positive or not in the
    // list, or nothing when the list is empty. Key 7 missing from a list of five gives index 0.
    const auto preselect = [](QComboBox* combo, qint64 key) {
        const int at = key > 0 ? combo->findData(key) : -1;
        combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
    };
    const auto tell = [this](const QString& of) {
        if (m_session.prompt)
            m_session.prompt->message(ListReadFailedText(of), Prompt::Icon::Warning);
    };
    // A failed read is reported but does not stop the dialog from opening.
    if (!FillList(m_day, db, ListCode::ListMenuDays, filters, days))
        tell(u"плановых дней"_s);
    preselect(m_day, m_request.PlanCellDay);
    if (!FillList(m_meal, db, ListCode::ListMeals, filters))
        tell(u"приемов пищи"_s);
    preselect(m_meal, m_request.PlanCellMeal);

    auto* chosenFrame = new QGroupBox(u"Выбранное блюдо:"_s, this);
    chosenFrame->setObjectName(u"Frame2"_s);
    auto* chosenLayout = new QVBoxLayout(chosenFrame);
    m_chosen = makeList(chosenFrame, u"Спр"_s);
    m_chosen->setMaximumHeight(m_chosen->sizeHintForRow(0) * 3 + 40);
    chosenLayout->addWidget(m_chosen);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(new QLabel(u"Выход выбранного блюда, г:"_s, chosenFrame));
    m_output = new QLineEdit(chosenFrame);
    m_output->setObjectName(u"Text1"_s);
    m_apply = new QPushButton(u"Изменить"_s, chosenFrame);
    m_apply->setObjectName(u"Cmd"_s);
    outputRow->addWidget(m_output);
    outputRow->addWidget(m_apply);
    outputRow->addStretch();
    chosenLayout->addLayout(outputRow);
    layout->addWidget(chosenFrame);

    auto* searchFrame = new QGroupBox(u"Поиск блюда:"_s, this);
    searchFrame->setObjectName(u"Frame3"_s);
    auto* searchLayout = new QVBoxLayout(searchFrame);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(u"Параметры поиска:"_s, searchFrame));
    m_byName = new QRadioButton(u"По наименованию блюда"_s, searchFrame);
    m_byName->setObjectName(u"Opt1_0"_s);
    // Checked before the signals are connected, so this does not start a search.
    m_byName->setChecked(true);
    m_byProduct = new QRadioButton(u"По продукту"_s, searchFrame);
    m_byProduct->setObjectName(u"Opt1_1"_s);
    options->addWidget(m_byName);
    options->addWidget(m_byProduct);
    options->addStretch();
    searchLayout->addLayout(options);
    m_search = new QLineEdit(searchFrame);
    m_search->setObjectName(u"Txt"_s);
    // The hint shows only while the box is empty and is never searched for.
    m_search->setPlaceholderText(u"Введите наименование"_s);
    searchLayout->addWidget(m_search);
    m_found = makeList(searchFrame, u"LV"_s);
    m_found->setContextMenuPolicy(Qt::CustomContextMenu);
    searchLayout->addWidget(m_found, 1);
    m_leftOut = new QLabel(searchFrame);
    m_leftOut->setObjectName(u"LeftOut"_s);
    m_leftOut->setWordWrap(true);
    m_leftOut->hide();
    searchLayout->addWidget(m_leftOut);
    m_choose = new QPushButton(u"Выбрать"_s, searchFrame);
    m_choose->setObjectName(u"Cmd1"_s);
    searchLayout->addWidget(m_choose, 0, Qt::AlignLeft);
    layout->addWidget(searchFrame, 1);

    auto* buttons = new QHBoxLayout;
    auto* importCard = new QPushButton(u"Импорт технологичеcкой карты из XML"_s, this);
    importCard->setObjectName(u"Command1"_s);
    // The import of a single card is not part of the program yet.
    importCard->setEnabled(false);
    auto* newCard = new QPushButton(u"Новая карта"_s, this);
    newCard->setObjectName(u"cmdAddCard"_s);
    newCard->setEnabled(m_opener && m_opener->canOpen(WindowState::TechCardEditor));
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"Ok"_s);
    auto* cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"Cancel"_s);
    auto* help = new QPushButton(u"Помощь"_s, this);
    help->setObjectName(u"Комманда2"_s);
    // Without auto-default a plain Enter on a focused button does not click it. The key goes on to
    // keyPressEvent, which moves the focus instead.
    for (QPushButton* b : { importCard, newCard, ok, cancel, help }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_apply->setAutoDefault(false);
    m_choose->setAutoDefault(false);
    layout->addLayout(buttons);
    // Integer division gives 733 by 564 pixels.
    resize(10995 / 15, 8460 / 15);

    connect(m_choose, &QPushButton::clicked, this, &frmSD1Map::ChooseDish);
    connect(m_found, &QTreeView::doubleClicked, this, &frmSD1Map::ChooseDish);
    // Remembers the clicked row so that fill() can select the same position again after a refill.
    // Moving with the keyboard does not update it, but ChooseDish reads the view's current index
    // and so still follows the keyboard.
    connect(m_found, &QTreeView::clicked, this, [this](const QModelIndex& i) { m_selectedRow = i.row(); });
    connect(m_found, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = m_found->indexAt(at);
        // A right click on a row makes it current first, so the menu acts on the row under the
        // pointer. On empty space the former current row stays the target.
        if (i.isValid())
            m_found->setCurrentIndex(i);
        QMenu menu(this);
        QAction* select = menu.addAction(u"Выбрать блюдо"_s);
        select->setObjectName(u"mnuSelect"_s);
        select->setEnabled(m_found->currentIndex().isValid());
        connect(select, &QAction::triggered, this, &frmSD1Map::ChooseDish);
        menu.exec(m_found->viewport()->mapToGlobal(at));
    });
    connect(m_apply, &QPushButton::clicked, this, &frmSD1Map::ApplyOutput);
    connect(m_search, &QLineEdit::textChanged, this, &frmSD1Map::refreshFound);
    // The two radio buttons share a parent and exclude each other, so this one toggles whichever
    // of them is clicked. Connecting the second as well would run each search twice.
    connect(m_byName, &QRadioButton::toggled, this, &frmSD1Map::refreshFound);
    connect(ok, &QPushButton::clicked, this, &frmSD1Map::Ok_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });
    connect(newCard, &QPushButton::clicked, this, &frmSD1Map::addCard);
    m_output->installEventFilter(this);
    m_found->installEventFilter(this);

    // Without a type of eaters there is no output to set, so the box is read-only and the button
    // is off. ApplyOutput and checkOutputBox test the same condition themselves.
    const bool eaters = m_request.PlanCellEaterType != 0;
    m_output->setReadOnly(!eaters);
    m_apply->setEnabled(eaters);
    if (db) {
        // The chosen list goes first, because filling the found list asks chosenDish() which row
        // to make bold.
        fill(m_chosen, PickerDishes(*db, m_request, { DishQueryKind::Chosen, m_request.PlanCellDish, 0, {}, false }));
        refreshFound();
    }
    if (m_chosen->model()->rowCount() > 0)
        m_chosen->setCurrentIndex(m_chosen->model()->index(0, 1));
    // With no chosen dish the index is invalid and its data is empty, which leaves the box blank.
    m_output->setText(m_chosen->model()->index(0, OutputColumn).data().toString());
    m_search->setFocus();
}

// Replaces all rows of one of the two lists. Rows of nullopt are treated as an empty list, so old
// rows never stay visible. With outputOverride, each row shows that number in the output column in
// place of the dish's own.
void frmSD1Map::fill(
    QTreeView* view, const std::optional<QList<PickerDish>>& rows, std::optional<qint64> outputOverride)
{
    // The cast is unchecked: the view must already hold a QStandardItemModel. Removing the rows,
    // unlike clearing the model, keeps the column headers.
    auto* model = static_cast<QStandardItemModel*>(view->model());
    model->removeRows(0, model->rowCount());
    // Only the found list marks the chosen dish; in the chosen list the mark would say nothing.
    const std::optional<qint64> chosen = view == m_found ? chosenDish() : std::nullopt;
    int chosenRow = -1;
    for (const PickerDish& dish : rows.value_or(QList<PickerDish>())) {
        const QStringList texts = { QString(), dish.label, number(dish.protein), number(dish.fat),
            number(dish.carbohydrates), number(dish.calories),
            outputOverride ? QString::number(*outputOverride) : number(dish.output), QString::number(dish.card) };
        QList<QStandardItem*> items;
        const bool bold = chosen && *chosen == dish.card;
        for (const QString& t : texts) {
            auto* item = new QStandardItem(t);
            item->setData(dish.card, CardRole);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            items.append(item);
        }
        // Taken before the append, when the row count equals the index the new row is about to
        // get.
        if (bold)
            chosenRow = model->rowCount();
        model->appendRow(items);
    }
    // The viewport can have no width yet, in which case the view's own is used. At 800 pixels the
    // dish column gets 800 / 3 = 266 and each number column 100, 766 in all; no column set here
    // goes below 17.
    const int width = view->viewport()->width() > 0 ? view->viewport()->width() : view->width();
    for (int i = 0; i < columns().size(); ++i) {
        if (columns().at(i).divisor > 0)
            view->setColumnWidth(i, std::max(width / columns().at(i).divisor, 17));
    }
    // The remembered row may lie beyond a shorter list: row 7 in a list of three becomes row 0.
    // This changes the shared field even when the chosen list is the one being filled.
    if (m_selectedRow >= model->rowCount())
        m_selectedRow = 0;
    // Column 1 is used because column 0 is hidden.
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(m_selectedRow, 1));
    // Done after the selection, so the bold row is what ends up in view even when another row is
    // current.
    if (view == m_found && chosenRow >= 0)
        view->scrollTo(model->index(chosenRow, 1));
}

// nullopt means that the upper list has no current row, as when no dish has been chosen.
std::optional<qint64> frmSD1Map::chosenDish() const
{
    const QModelIndex i = m_chosen->currentIndex();
    if (!i.isValid())
        return std::nullopt;
    return i.data(CardRole).toLongLong();
}

// Runs on each change of the search text and of the search mode, so every keystroke reads the
// database again.
void frmSD1Map::refreshFound()
{
    Database* db = m_session.db();
    if (!db)
        return;
    const QString text = m_search->text();
    // An empty box lists all dishes rather than searching for an empty text. The last value is
    // true for a search by product.
    DishQuery query { text.isEmpty() ? DishQueryKind::All : DishQueryKind::Search, 0, 0, text, !m_byName->isChecked() };
    fill(m_found, PickerDishes(*db, m_request, query));
    // A dish of no diet is not offered: say so, or a new card just seems lost.
    const QString note = PickerLeftOutNote(*db, m_request).value_or(QString());
    m_leftOut->setText(note);
    m_leftOut->setVisible(!note.isEmpty());
}

// Reached from the button, a double click, the context menu and Enter in the found list. It
// changes only the dialog; Ok_Click hands the choice on.
void frmSD1Map::ChooseDish()
{
    Database* db = m_session.db();
    const QModelIndex i = m_found->currentIndex();
    if (!db || !i.isValid())
        return;
    const qint64 dish = i.data(CardRole).toLongLong();
    m_output->setText(m_found->model()->index(i.row(), OutputColumn).data().toString());
    // Filling the one-dish list would reset the remembered row to 0. With row 5 clicked, the next
    // refill of the found list would then jump to the top, so the value is put back afterwards.
    const int keep = m_selectedRow;
    fill(m_chosen, PickerDishes(*db, m_request, { DishQueryKind::Chosen, dish, 0, {}, false }));
    m_selectedRow = keep;
    // The chosen dish's row is bold in the found list.
    auto* model = static_cast<QStandardItemModel*>(m_found->model());
    // The bold is changed in place instead of refilling, which keeps the list's selection and
    // scroll position. Writing it on every row also clears the mark of the dish chosen before.
    for (int r = 0; r < model->rowCount(); ++r) {
        const bool bold = model->item(r, 0)->data(CardRole).toLongLong() == dish;
        for (int c = 0; c < model->columnCount(); ++c) {
            QFont f = model->item(r, c)->font();
            f.setBold(bold);
            model->item(r, c)->setFont(f);
        }
    }
}

void frmSD1Map::ApplyOutput()
{
    Database* db = m_session.db();
    const auto dish = chosenDish();
    if (!db || !dish || m_request.PlanCellEaterType == 0)
        return;
    // Text that gives no number counts as 0 grams.
    const qint64 grams = TypedOutput(m_output->text()).value_or(0);
    // The grams go in twice: into the query for the dish's figures, and as the text of the output
    // column, which Ok_Click later reads from this row.
    fill(m_chosen,
        PickerDishes(*db, m_request, { DishQueryKind::ChosenWithOutput, *dish, static_cast<int>(grams), {}, false }),
        grams);
}

// Called when the output box loses the focus. A blank box is accepted, and without a prompt
// nothing is checked or altered.
void frmSD1Map::checkOutputBox()
{
    if (m_request.PlanCellEaterType == 0 || !m_session.prompt)
        return;
    QString text = m_output->text();
    text.replace(u'.', u',');
    const auto value = TypedOutput(text);
    // Returns before the text is written back, so the user finds the negative value as typed and
    // can correct it.
    if (value && *value < 0) {
        m_session.prompt->message(u"Вы ввели отрицательное значение! Измените значение."_s, Prompt::Icon::Warning);
        m_output->setFocus();
        return;
    }
    m_output->setText(text);
    // Unlike a negative number, unreadable text is replaced with 0, and the cursor is put in front
    // of it.
    if (!value && !text.trimmed().isEmpty()) {
        m_session.prompt->message(u"Введите целое число. Здесь можно вводить только цифры!"_s, Prompt::Icon::Warning);
        m_output->setText(u"0"_s);
        m_output->setFocus();
        m_output->setCursorPosition(0);
    }
}

// Opens the card editor for a new card, adds the result to the dishes of the request's menu type
// and then searches for it by name.
void frmSD1Map::addCard()
{
    if (!m_opener || !m_opener->canOpen(WindowState::TechCardEditor) || !m_session.db()
        || !EnsureFilled(m_session, WindowState::TechCards, [this] { m_opener->OpenTableWindow(); }))
        return;
    CardEditorOpening opening;
    // The new card gets an output for the cell's type of eaters when it is saved.
    opening.PlanCellEaterType = m_request.PlanCellEaterType;
    OpenCardEditor(m_session, *m_opener, opening);
    m_session.CurrentWindowState = WindowState::PlanMenu;
    Database* db = m_session.db();
    if (!db)
        return;
    const qint64 card = opening.DialogResult ? opening.RecordId : 0;
    // Created before the write, so that the message can give the reason of a failure that happens
    // in it.
    const Sql::FailureWatch watch(*db);
    if (!JoinNewCardToMenuType(*db, m_request.AnalysisMenuType, card) && m_session.prompt)
        m_session.prompt->message(
            watch.told(u"Не удалось добавить новое блюдо в список блюд диеты."_s), Prompt::Icon::Warning);
    // The mode is switched before the text is set, so that the card's name is not looked up as a
    // product. A cancelled editor clears the box, which brings back the full list.
    m_byName->setChecked(true);
    m_search->setText(card > 0
            ? LookupValue(db, u"SELECT cname FROM card_recipes WHERE id = ?"_s, u"cname"_s, { card }).text()
            : QString());
    // The two setters refresh the list only if they change something. When the mode was already by
    // name and the text stays the same, this call is what shows the new card.
    refreshFound();
}

void frmSD1Map::focusOn(PickerFocus focus)
{
    switch (focus) {
    case PickerFocus::DishList:
        m_found->setFocus();
        break;
    case PickerFocus::Day:
        m_day->setFocus();
        break;
    case PickerFocus::Meal:
        m_meal->setFocus();
        break;
    case PickerFocus::Output:
        m_output->setFocus();
        break;
    case PickerFocus::None:
        break;
    }
}

// Gathers the choice and leaves the decision to DishPickerOk. The output is passed both as the row
// shows it and as typed, since the two differ when the typed value has not been applied.
void frmSD1Map::Ok_Click()
{
    PickerChoice choice;
    choice.dish = chosenDish();
    choice.day = ItemKey(m_day);
    choice.meal = ItemKey(m_meal);
    const QModelIndex at = m_chosen->currentIndex();
    if (at.isValid())
        choice.outputCell = m_chosen->model()->index(at.row(), OutputColumn).data().toString();
    choice.typedOutput = m_output->text();
    const PickerOkOutcome outcome = DishPickerOk(m_session, m_request, choice);
    // The dialog stays open with its entries intact, and the focus goes to the field the outcome
    // names.
    if (!outcome.close) {
        focusOn(outcome.focus);
        return;
    }
    // Stored before the dialog closes, because the caller reads result() afterwards. Closing
    // through Cancel leaves it at its default.
    m_result = outcome.result;
    if (m_result.DialogResult)
        accept();
    else
        reject();
}

bool frmSD1Map::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed, not consumed: the line edit still has to process its loss of
    // focus.
    if (watched == m_output && event->type() == QEvent::FocusOut)
        checkOutputBox();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter
            = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
        // Returning true keeps this Enter from reaching keyPressEvent, which would move the focus
        // on. Ctrl+Enter does not match here and can still act as OK.
        if (enter && watched == m_found) {
            ChooseDish();
            return true;
        }
        // Enter is consumed even when the button is disabled, so the focus stays in the box either
        // way.
        if (enter && watched == m_output) {
            if (m_apply->isEnabled())
                ApplyOutput();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys that the focused widget and eventFilter did not take. Ctrl+Enter confirms,
// plain Enter steps to the next field like Tab, and the rest, such as Escape, keeps its QDialog
// meaning.
void frmSD1Map::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers().testFlag(Qt::ControlModifier)) {
        Ok_Click();
        return;
    }
    if (enter && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
