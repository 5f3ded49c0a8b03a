/*
 * Runs the dish card's editor: fields, composition and heat-loss boxes, and the lists of
 * ingredients and outputs. Edits flow from the panels into the model, and showModel() brings the
 * model back to the screen after a load, a save or a deletion. Rows of the two lists are separate
 * records tied to the card's id, so the row commands first call EnsureCardSaved() and stop with
 * applyFocus() when it fails. The focused list decides which rows a toolbar or menu command acts
 * on. Closing passes through closeEvent(), which writes the outcome into the opening; that object
 * must outlive the window.
 */
#include "cards/ui/FrmSprav2.h"

#include "cards/CardFields.h"
#include "cards/ui/CardPanels.h"
#include "cards/ui/frmEditTech.h"
#include "common/Prompt.h"
#include "openings/CardEditorOpening.h"
#include "reference/RowDelete.h"
#include "runstate/Session.h"
#include "widgets/ui/ElidingHeaderView.h"
#include "widgets/ui/WindowRequests.h"
#include "widgets/ui/WindowSize.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Row of the cost field, which editSubRow() refreshes from the database.
constexpr int CostField = 8;
// The record id is kept in column 0 of a list item under this role; an id of 0 or less marks a
// line that is not the card's own row.
constexpr int IdRole = Qt::UserRole;

// Several rows can be selected, which DeleteRows() relies on. The custom menu policy is what makes
// the list emit customContextMenuRequested for connectLists().
QTreeWidget* makeList(QWidget* parent, const QString& name, const QStringList& captions)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    UseElidingHeader(list);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels(captions);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setMinimumHeight(160);
    return list;
}

// Rebuilds the list from nothing, so selection and current row are lost; callers that need them
// set them again afterwards.
void fill(QTreeWidget* list, const QList<EditorListRow>& rows)
{
    list->clear();
    for (const EditorListRow& row : rows) {
        auto* item = new QTreeWidgetItem(list, row.cells);
        item->setData(0, IdRole, row.id);
        // Bold covers the first two columns and leaves the others plain.
        if (row.bold) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            item->setFont(1, bold);
        }
    }
}

} // namespace

FrmSprav2::FrmSprav2(Session& session, CardEditorOpening& opening, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opening(opening)
    , m_model(session)
{
    setObjectName(u"FrmSprav2"_s);
    // Set before load(), so the model already has it while the card is being loaded.
    m_model.setPlanCellEaterType(opening.PlanCellEaterType);
    m_loaded = m_model.load(opening.RecordId, opening.PresetGroup.value_or(0), opening.CopyMode)
        == TechCardEditor::LoadStatus::Loaded;
    // On this path no controls exist; closeEvent() checks m_loaded for the same reason, and the
    // caller must check loaded().
    if (!m_loaded)
        return;
    RememberWindowSize(this, m_session.settings, u"FrmSprav2"_s, QSize(1100, 700));
    // The editor has no status line of its own: the list's behind it must not stay.
    if (m_session.prompt)
        m_session.prompt->status(u"Готово"_s);

    // The order matters: buildPanels() puts the finished toolbar into the layout, the connect
    // steps need the controls of both, and showModel() fills them last.
    QPushButton* recalc = buildToolbar();
    buildPanels();
    connectFields();
    connectCompositionPanels();
    connect(m_ok, &QPushButton::clicked, this, &FrmSprav2::Ok_Click);
    connect(recalc, &QPushButton::clicked, this, &FrmSprav2::cmdCallc_Click);
    connectLists();
    showModel();
    // A category still empty gets the focus first; with one already shown, work starts at the
    // following field.
    const auto* category = qobject_cast<QComboBox*>(m_fields->control(1));
    (category && category->currentText().isEmpty() ? m_fields->control(1) : m_fields->control(2))->setFocus();
    if (m_session.prompt)
        m_session.prompt->status(QString());
}

// The toolbar: the row commands, the save, the grams of the composition and its recalculation (returned).
QPushButton* FrmSprav2::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(u"Toolbar1"_s);
    // The key becomes the action's object name, by which toolbarCommand() finds the button again
    // for its log line.
    const std::pair<const char16_t*, const char16_t*> keys[]
        = { { u"keyAdd", u"Новая запись" }, { u"keyEdit", u"Изменить" }, { u"keyCopy", u"Копировать" },
              { u"keyDel", u"Удалить" }, { u"keyMemo", u"Изменить" } };
    for (const auto& [key, tip] : keys) {
        QAction* action = m_toolbar->addAction(QString::fromUtf16(tip));
        action->setObjectName(QString::fromUtf16(key));
        action->setToolTip(QString::fromUtf16(tip));
        // The handler captures its own string, as it runs long after this loop has ended.
        const QString name = QString::fromUtf16(key);
        connect(action, &QAction::triggered, this, [this, name] { toolbarCommand(name); });
    }
    m_ok = new QPushButton(u"Сохранить карту"_s, this);
    m_ok->setObjectName(u"Ok"_s);
    m_ok->setAutoDefault(false);
    m_toolbar->addWidget(m_ok);
    m_toolbar->addSeparator();
    m_toolbar->addWidget(new QLabel(u"Химический состав на:"_s, this));
    m_grams = new QLineEdit(this);
    m_grams->setObjectName(u"Text4"_s);
    m_grams->setMaximumWidth(70);
    // The window's event filter watches this box for the loss of focus, when the model checks the
    // grams.
    m_grams->installEventFilter(this);
    m_toolbar->addWidget(m_grams);
    auto* recalc = new QPushButton(u"Пересчитать"_s, this);
    recalc->setObjectName(u"cmdCallc"_s);
    recalc->setAutoDefault(false);
    m_toolbar->addWidget(recalc);
    return recalc;
}

// The card's fields, the composition and heat-loss panels over the recipe and output lists.
void FrmSprav2::buildPanels()
{
    m_fields = new CardFieldsPanel(this);
    m_fields->build(m_model.fields);
    const QStringList chemistryLabels = ChemistryCaptions(m_model.composition);
    QStringList lossLabels;
    for (int i = 0; i < m_model.composition.size(); ++i) {
        const QString caption = m_model.composition[i].caption;
        // The first four labels lose what follows the first comma, so a caption "X, г" becomes
        // "X"; the panel's title gives the unit as percent. Later captions stay whole, and the
        // label order matches the composition rows.
        lossLabels << (i >= 4 ? caption : caption.section(u',', 0, 0));
    }
    // Both panels have 13 boxes to a page and are built from the same composition rows, so a given
    // index falls on the same page in both.
    m_chemistry = new CompositionPanel(QString(), u"TextH"_s, u"Cmd1"_s, 13, this);
    m_chemistry->setObjectName(u"Frame3"_s);
    m_chemistry->build(chemistryLabels);
    m_losses = new CompositionPanel(u"Потери при тепловой обработке, %:"_s, u"TextP"_s, u"Cmd2"_s, 13, this);
    m_losses->setObjectName(u"Frame4"_s);
    m_losses->build(lossLabels);

    m_ingredients = makeList(this, u"Спр2"_s, { u""_s, u"Ингредиент"_s, u"Вес-брутто, г"_s, u"Вес-нетто, г"_s });
    m_outputs = makeList(this, u"Спр3"_s, { u"Тип довольствующихся"_s, u"Выход блюда, г"_s });

    auto* frames = new QHBoxLayout;
    frames->addWidget(m_fields, 2);
    frames->addWidget(m_chemistry, 1, Qt::AlignTop);
    frames->addWidget(m_losses, 1, Qt::AlignTop);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_ingredients, 2);
    lists->addWidget(m_outputs, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_toolbar);
    column->addLayout(frames);
    column->addLayout(lists);
}

// A change of the card shows in the caption.
void FrmSprav2::showEdited()
{
    setWindowTitle(m_model.caption());
}

// The card's fields: typing, choosing and leaving them, Enter to the next one, the memo's editor.
void FrmSprav2::connectFields()
{
    // Memo changes arrive here too, including a text put in by editMemo().
    connect(m_fields, &CardFieldsPanel::textEdited, this, [this](int i, const QString& text) {
        m_model.setFieldText(i, text);
        showEdited();
    });
    connect(m_fields, &CardFieldsPanel::choiceChanged, this, [this](int i, int position) {
        m_model.setFieldChoice(i, position);
        showEdited();
        // The choice must already be in the model here, as lossesEnabled() is read from it.
        if (i == m_model.culinaryField())
            m_losses->setBoxesEnabled(m_model.lossesEnabled());
    });
    connect(m_fields, &CardFieldsPanel::left, this, [this](int i) {
        const FieldDescriptor& d = m_model.fields.fields[i].d;
        // Asked again on leaving: the list is editable, and typing into it is not reported by
        // choiceChanged until the current item changes.
        if (i == m_model.culinaryField())
            m_losses->setBoxesEnabled(m_model.lossesEnabled());
        // Lists end here; the text checks below are for single-line text fields.
        if (d.kind != FieldKind::Text)
            return;
        const LeaveOutcome outcome = TechFieldLeft(d, m_model.fields.text(i), i == 2 || i == 3);
        // The corrected text goes into both the model and the box, since setText() on the panel
        // does not report a change.
        if (outcome.text != m_model.fields.text(i)) {
            m_model.setFieldText(i, outcome.text);
            m_fields->setText(i, outcome.text);
            showEdited();
        }
        // A warning takes precedence over a notice and pulls the focus back with the text
        // selected. A notice on its own lets the focus move on.
        if (!outcome.warning.isEmpty()) {
            if (m_session.prompt)
                m_session.prompt->message(outcome.warning, Prompt::Icon::Warning);
            if (auto* edit = qobject_cast<QLineEdit*>(m_fields->control(i))) {
                edit->setFocus();
                edit->selectAll();
            }
        } else if (!outcome.notice.isEmpty() && m_session.prompt) {
            m_session.prompt->message(outcome.notice, Prompt::Icon::Information);
        }
    });
    connect(m_fields, &CardFieldsPanel::enterPressed, this, [this](int i) {
        // Captions and memos are stepped over: a memo keeps Enter for its own line breaks, so the
        // walk through the fields would stop there.
        for (int next = i + 1; next < m_model.fields.count(); ++next)
            if (QWidget* c = m_fields->control(next); c && !qobject_cast<QPlainTextEdit*>(c))
                return c->setFocus();
        // The panel may have been left on a later page, where box 0 is hidden and could not take
        // the focus.
        m_chemistry->showPageOf(0);
        m_chemistry->box(0)->setFocus();
    });
    connect(m_fields, &CardFieldsPanel::memoDoubleClicked, this, &FrmSprav2::editMemo);
}

// The composition and heat-loss boxes and the grams of the composition.
void FrmSprav2::connectCompositionPanels()
{
    // One set of handlers serves both panels; the captured flag picks the composition or the loss
    // values in the model.
    for (CompositionPanel* panel : { m_chemistry, m_losses }) {
        const bool chemistry = panel == m_chemistry;
        connect(panel, &CompositionPanel::textEdited, this, [this, chemistry](int i, const QString& text) {
            if (chemistry)
                m_model.setChemistryText(i, text);
            else
                m_model.setLossText(i, text);
            showEdited();
        });
        connect(panel, &CompositionPanel::left, this, [this, panel, chemistry](int i) {
            // A copy of the model's text, so the comparison with the checked text does not depend
            // on later changes to the model.
            const QString text = chemistry ? m_model.chemistry[i].text : m_model.losses[i].text;
            const LeaveOutcome outcome = CompositionBoxLeft(text);
            if (outcome.text != text) {
                if (chemistry)
                    m_model.setChemistryText(i, outcome.text);
                else
                    m_model.setLossText(i, outcome.text);
                panel->setText(i, outcome.text);
                showEdited();
            }
            if (!outcome.warning.isEmpty()) {
                if (m_session.prompt)
                    m_session.prompt->message(outcome.warning, Prompt::Icon::Warning);
                // The box gets the focus back with its text selected, so the next typing replaces
                // the rejected value.
                panel->box(i)->setFocus();
                panel->box(i)->selectAll();
            }
        });
        connect(panel, &CompositionPanel::enterPressed, this, [this, panel, chemistry](int i) {
            // From box 12, Enter turns to page 1 and goes to box 13. After the last composition
            // box it goes on to the losses when they are enabled, and otherwise, as after the last
            // loss box, to the save button.
            if (i + 1 < panel->count()) {
                panel->showPageOf(i + 1);
                panel->box(i + 1)->setFocus();
            } else if (chemistry && m_losses->isEnabled() && m_model.lossesEnabled()) {
                m_losses->showPageOf(0);
                m_losses->box(0)->setFocus();
            } else {
                m_ok->setFocus();
            }
        });
    }
    // Typing only stores the text; the composition is shown anew once the box is left, in
    // eventFilter().
    connect(m_grams, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setGramsText(text);
        showEdited();
    });
}

// The recipe and output lists: the double click and the context menu of the row commands.
void FrmSprav2::connectLists()
{
    for (QTreeWidget* list : { m_ingredients, m_outputs }) {
        list->installEventFilter(this);
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] {
            // The card has to be saved before its rows can be worked on; when that fails, the
            // cursor goes to the place the model names.
            if (!m_model.EnsureCardSaved(false, false))
                return applyFocus();
            if (list->topLevelItemCount() > 0)
                EditRow(list);
            else
                AddRow(list);
        });
        connect(list, &QTreeWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            // The focus goes to this list first, because activeList() tells the two lists apart by
            // it when the chosen command runs.
            list->setFocus();
            QMenu menu(this);
            const std::pair<const char16_t*, const char16_t*> items[]
                = { { u"mnuDSS1", u"Новая строка" }, { u"mnuDSS2", u"Изменить (открыть)" },
                      { u"mnuDSS3", u"Копировать строку" }, { u"mnuDSS4", u"Удалить строку" } };
            // Keys stand in the same order as the menu items above; an item added to one array
            // needs its partner in the other.
            const QString itemKeys[] = { u"keyAdd"_s, u"keyEdit"_s, u"keyCopy"_s, u"keyDel"_s };
            int k = 0;
            for (const auto& [name, caption] : items) {
                QAction* action = menu.addAction(QString::fromUtf16(caption));
                action->setObjectName(QString::fromUtf16(name));
                const QString key = itemKeys[k++];
                connect(action, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
            }
            // exec() returns once the menu is closed, so the menu can live on the stack.
            menu.exec(list->viewport()->mapToGlobal(at));
        });
    }
}

// Writes the whole model into the controls without the panels reporting it as typing. Being built
// on fill(), it also drops the selection in both lists.
void FrmSprav2::showModel()
{
    setWindowTitle(m_model.caption());
    m_fields->display(m_model.fields);
    m_chemistry->display(m_model.chemistry);
    m_losses->display(m_model.losses);
    m_chemistry->setTitle(m_model.chemistryCaption());
    // An equal text is not set again, as that would move the cursor.
    if (m_grams->text() != m_model.grams.text)
        m_grams->setText(m_model.grams.text);
    m_losses->setBoxesEnabled(m_model.lossesEnabled());
    fillLists();
}

void FrmSprav2::fillLists()
{
    fill(m_ingredients, m_model.ingredients);
    fill(m_outputs, m_model.outputs);
}

// Reads the ingredients again before refilling; the outputs are shown as the model already holds
// them.
void FrmSprav2::activate()
{
    if (m_session.prompt)
        m_session.prompt->status(QString());
    m_model.FillIngredients();
    fillLists();
}

// Carries out the model's request after a refused save or close. Boxes on a hidden page cannot
// take the focus, so their page is shown first; with no request the focus stays where it is.
void FrmSprav2::applyFocus()
{
    const FocusRequest focus = m_model.takeFocus();
    QWidget* target = nullptr;
    switch (focus.where) {
    case CardFocus::Field:
        target = m_fields->control(focus.index);
        break;
    case CardFocus::Chemistry:
        m_chemistry->showPageOf(focus.index);
        target = m_chemistry->box(focus.index);
        break;
    case CardFocus::Loss:
        m_losses->showPageOf(focus.index);
        target = m_losses->box(focus.index);
        break;
    case CardFocus::Grams:
        target = m_grams;
        break;
    case CardFocus::None:
        break;
    }
    if (target)
        target->setFocus();
}

// Unlike a product card's OK, a successful save leaves the window open and shows the model afresh.
// The caption is renewed after a failure too.
void FrmSprav2::Ok_Click()
{
    const bool saved = m_model.save();
    if (saved)
        showModel();
    else
        applyFocus();
    setWindowTitle(m_model.caption());
}

// Works on a saved card: if EnsureCardSaved() fails, nothing is recalculated and the cursor goes
// where the model asks.
void FrmSprav2::cmdCallc_Click()
{
    if (!m_model.EnsureCardSaved(false, true))
        return applyFocus();
    m_model.Recalculate();
    m_chemistry->display(m_model.chemistry);
    setWindowTitle(m_model.caption());
}

// The outputs are the answer whenever the ingredients lack the focus, even if neither list has it;
// toolbarCommand() checks that case itself before adding a row.
QTreeWidget* FrmSprav2::activeList() const
{
    return m_ingredients->hasFocus() ? m_ingredients : m_outputs;
}

// Gives 0 when the list has no current row, which the callers treat like a line that cannot be
// opened.
qint64 FrmSprav2::currentId(QTreeWidget* list) const
{
    const QTreeWidgetItem* item = list->currentItem();
    return item ? item->data(0, IdRole).toLongLong() : 0;
}

// An id of 0 or less, or one not in the list, just clears the selection.
void FrmSprav2::select(QTreeWidget* list, qint64 id)
{
    list->clearSelection();
    for (int i = 0; id > 0 && i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->data(0, IdRole).toLongLong() == id) {
            list->setCurrentItem(item);
            list->scrollToItem(item);
            return;
        }
    }
}

// Shared by the toolbar and the context menu. Returns false for an unknown key and true otherwise,
// even when the command found nothing to do.
bool FrmSprav2::toolbarCommand(const QString& key)
{
    // The log names the button by its tool tip, whichever way the command came.
    const QAction* button = m_toolbar ? m_toolbar->findChild<QAction*>(key) : nullptr;
    m_session.log().write(u"Кнопка тулбара "_s + (button ? button->toolTip() : key) + u" ("_s + windowTitle() + u")"_s);
    QTreeWidget* list = activeList();
    if (key == u"keyAdd"_s) {
        // With neither list focused the command gets null, and AddRow() then does no more than
        // make sure the card is saved.
        AddRow(m_ingredients->hasFocus() || m_outputs->hasFocus() ? list : nullptr);
    } else if (key == u"keyEdit"_s) {
        EditRow(list);
    } else if (key == u"keyCopy"_s) {
        CopyRow(list);
    } else if (key == u"keyDel"_s) {
        // A line of a nested dish's own recipe or a heading is not the card's own row.
        if (list->currentItem() && currentId(list) <= 0)
            return true;
        DeleteRows(list);
    } else if (key == u"keyMemo"_s) {
        // The button works on the memo holding the window's focus; with the focus elsewhere it
        // does nothing.
        const int index = m_fields->indexOf(focusWidget());
        if (index >= 0 && qobject_cast<QPlainTextEdit*>(m_fields->control(index)))
            editMemo(index);
    } else {
        return false;
    }
    return true;
}

// A record id of 0 is passed on for a new row, as opposed to the positive ids of EditRow() and
// CopyRow().
void FrmSprav2::AddRow(QTreeWidget* list)
{
    if (!m_model.EnsureCardSaved(false, false))
        return applyFocus();
    if (list)
        editSubRow(list, 0, false);
}

// An empty list, a missing current row or a line with an id of 0 or less opens nothing, though the
// card has been saved by then.
void FrmSprav2::EditRow(QTreeWidget* list)
{
    if (!m_model.EnsureCardSaved(false, false))
        return applyFocus();
    if (list->topLevelItemCount() == 0)
        return;
    const qint64 id = currentId(list);
    if (id > 0)
        editSubRow(list, id, false);
}

void FrmSprav2::CopyRow(QTreeWidget* list)
{
    if (!m_model.EnsureCardSaved(false, false))
        return applyFocus();
    // Copying an ingredient needs a card id to attach the copy to; without one the person is told
    // to fill in the card first.
    if (list == m_ingredients && m_model.cardId() == 0) {
        if (m_session.prompt)
            m_session.prompt->message(u"Сначала заполните данные о технологической карте, после чего можно будет "
                                      "вводить ингредиенты."_s,
                Prompt::Icon::Warning);
        return;
    }
    if (list->topLevelItemCount() == 0) {
        if (m_session.prompt)
            m_session.prompt->message(u"Нет строк для копирования!"_s, Prompt::Icon::Warning);
        return;
    }
    // The copy starts from the current row, not from the whole selection; lines without a positive
    // id are passed over.
    const qint64 id = currentId(list);
    if (id > 0)
        editSubRow(list, id, true);
}

// Opens the record card for one row and then brings the editor up to date, whether or not the
// record card was accepted. A record id of 0 means a new row, and copy turns an existing id into
// the source of a new one.
void FrmSprav2::editSubRow(QTreeWidget* list, qint64 recordId, bool copy)
{
    CardRequest request;
    const bool recipes = list == m_ingredients;
    request.CurrentWindowState = recipes ? WindowState::Recipes : WindowState::Outputs;
    request.RecordId = recordId;
    request.CopyMode = copy;
    request.CardFromCardEditor = true;
    // The card's own id goes into several fields of the request, so the new row is tied to this
    // card for either list.
    request.PresetRecipeRow = m_model.cardId();
    request.PresetDish = m_model.cardId();
    request.ParentId = m_model.cardId();
    request.PresetIndex = m_model.cardId();
    const CardResult result = OpenRecordCard(m_session, request, this);
    // The record card may have recomputed the card's composition and cost.
    m_model.FillChemistry();
    m_chemistry->display(m_model.chemistry);
    bool found = false;
    const QVariantMap row
        = ReadCardRow(m_session.db(), u"SELECT cost FROM card_recipes WHERE id = ?"_s, m_model.cardId(), &found);
    if (found) {
        // The cost is read straight from the table, and value and baseline get the same text so
        // that the two do not differ after this refresh. If the card's row is not found, the field
        // stays as it was.
        const QString cost = StoredNumberText(row.value(u"cost"_s));
        m_model.fields.fields[CostField].value = cost;
        m_model.fields.fields[CostField].baseline = cost;
        m_fields->setText(CostField, cost);
    }
    if (recipes)
        m_model.FillIngredients();
    else
        m_model.FillOutputs();
    fillLists();
    // After an accepted record card its row is selected, after a cancelled one the row it was
    // opened for. A cancelled new row has id 0, so nothing gets selected.
    select(list, result.DialogResult ? result.RecordId : recordId);
    m_lastIngredients = recipes;
    list->setFocus();
}

// Describes the whole list to DeleteSelectedRows() and refreshes the editor if something was
// deleted. The list keeps the focus in either case.
void FrmSprav2::DeleteRows(QTreeWidget* list)
{
    if (!m_model.EnsureCardSaved(true, false)) {
        setWindowTitle(m_model.caption());
        return applyFocus();
    }
    if (list->topLevelItemCount() == 0)
        return;
    const bool recipes = list == m_ingredients;
    DeleteRequest request;
    request.code = recipes ? WindowState::Recipes : WindowState::Outputs;
    // Selected rows are passed as positions in request.rows, so each list row has to be added,
    // including those not selected.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        DeleteListRow row;
        row.id = item->data(0, IdRole).toLongLong();
        for (int c = 0; c < list->columnCount(); ++c)
            row.cells << item->text(c);
        request.rows << row;
        if (item->isSelected())
            request.selected << i;
    }
    // Stands at -1 when the list has no current row.
    request.focused = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    const DeleteResult result = DeleteSelectedRows(m_session, request);
    list->setFocus();
    if (!result.passRan || result.deleted == 0)
        return;
    // The model is told first, as showModel() then fills the lists from it.
    m_model.rowsDeleted(recipes);
    showModel();
    // The list is shorter now: with a first position of 4 and four rows left, min(4, 3) picks the
    // last row. An empty list gives -1 and nothing becomes current.
    const int position = std::min(result.firstPosition, list->topLevelItemCount() - 1);
    if (position >= 0) {
        list->setCurrentItem(list->topLevelItem(position));
        list->scrollToItem(list->topLevelItem(position));
    }
}

// Edits the memo's text in its own window; no text returned means no change. The result is set on
// the memo directly, because the panel's setText() would keep the change from reaching the model.
void FrmSprav2::editMemo(int index)
{
    auto* memo = qobject_cast<QPlainTextEdit*>(m_fields->control(index));
    if (!memo)
        return;
    const std::optional<QString> text = EditTechnologyText(m_session, memo->toPlainText(), this);
    if (!text)
        return;
    memo->setPlainText(*text); // the panel reports the change when it differs
}

// Ctrl+Enter saves and closes. close() is called even after a failed save, and closeEvent() then
// lets the model decide whether the window stays. The panels leave this key alone, as they take
// Enter only without Ctrl.
void FrmSprav2::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ctrl) {
        Ok_Click();
        close();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FrmSprav2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grams && event->type() == QEvent::FocusOut) {
        // When the model accepts the grams, the composition and its title are shown anew.
        // Otherwise the focus returns to the box with the cursor at the start.
        if (m_model.gramsLeft()) {
            m_chemistry->display(m_model.chemistry);
            m_chemistry->setTitle(m_model.chemistryCaption());
            setWindowTitle(m_model.caption());
        } else {
            m_grams->setFocus();
            m_grams->setCursorPosition(0);
        }
    }
    if ((watched == m_ingredients || watched == m_outputs) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* list = static_cast<QTreeWidget*>(watched);
        // Keys with a modifier are not row commands and go on to the list or the window.
        if (key->modifiers() != Qt::NoModifier)
            return QWidget::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Insert:
            AddRow(list);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditRow(list);
            return true;
        case Qt::Key_F9:
            CopyRow(list);
            return true;
        case Qt::Key_Delete:
            DeleteRows(list);
            return true;
        case Qt::Key_Escape:
            // If the model refuses the close, the window is still visible, and the focus passes to
            // the other list.
            close();
            if (isVisible())
                (list == m_ingredients ? m_outputs : m_ingredients)->setFocus();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each way of closing comes through here. A window whose card failed to load closes at once, since
// it has nothing to hand back.
void FrmSprav2::closeEvent(QCloseEvent* event)
{
    if (!m_loaded) {
        event->accept();
        return;
    }
    const auto handBack = [this] {
        // Without a chosen category the opening keeps the preset it had.
        if (const auto category = m_model.fields.key(1))
            m_opening.PresetGroup = *category;
        m_opening.RecordId = m_model.cardId();
        m_opening.DialogResult = m_model.dialogResult();
    };
    // Done before the question so the opening is current even when the window stays, and repeated
    // below because mayClose() may have changed the card's id or result.
    handBack();
    if (!m_model.mayClose()) {
        setWindowTitle(m_model.caption());
        applyFocus();
        event->ignore();
        return;
    }
    handBack();
    event->accept();
}
