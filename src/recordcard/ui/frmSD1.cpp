/*
 * Shows a CardModel as a modal dialog and carries what the person does back into it. The
 * constructor loads the model, and build() makes the controls and captions, which share the field
 * index of m_model.fields. A control's signal or a focus or key event goes to FieldEvents, which
 * works on the model, and sync() then writes the model back to the controls. While code fills
 * controls, m_building keeps their signals from counting as input. OK hands the model to the
 * saver, and the caller reads result() once the dialog has ended.
 */
#include "recordcard/ui/frmSD1.h"

#include "common/DateLimits.h"
#include "common/Prompt.h"
#include "recordcard/CardGeometry.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/RecordSaveService.h"
#include "runstate/Session.h"
#include "widgets/ui/ComboTypeAhead.h"
#include "widgets/ui/DateField.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"
#include "widgets/ui/WindowRequests.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A twip is 1/1440 inch, so at 96 pixels to the inch one pixel is 15 twips.
constexpr int TwipsPerPixel = 15;

// The division drops any remainder: 1215 twips give 81 pixels, and 680 would give 45 just as 675
// does.
int pixels(int twips)
{
    return twips / TwipsPerPixel;
}

const QString DateFormat = u"dd.MM.yyyy"_s;
const QString TimeFormat = u"HH:mm:ss"_s;

// A date or time typed as text, so that an empty value stays empty.
QLineEdit* nullableEdit(const QString& pattern, const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // The patterns passed in make each part optional, so an empty or half-typed text is accepted.
    // The validator only limits the characters and their order; the textEdited handlers decide
    // whether the text is a real date or time.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

// m_saver starts at the owned default, while a saver given to setSaver() is not owned and must
// outlive its use here. build() runs for a loaded card only; after a failed load the buttons stay
// null, so the card must not be shown or sent an OK.
frmSD1::frmSD1(Session& session, const CardRequest& request, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_defaultSaver(std::make_unique<RecordSaveService>(session))
    , m_saver(m_defaultSaver.get())
{
    setObjectName(u"frmSD1"_s);
    // Set before loading, so that a failed or cancelled card still reports the row it was asked
    // for.
    m_result.RecordId = request.RecordId;
    m_status = LoadCard(session, request, m_model);
    if (m_status == CardLoadStatus::Loaded)
        build();
}

// Defined here because the header only forward-declares RecordSaver, and the unique_ptr needs the
// full type to delete it.
frmSD1::~frmSD1() = default;

// The input of field `i`, wired to the card's events; null for a caption.
QWidget* frmSD1::makeControl(int i, QWidget* frame, QButtonGroup* choices, bool ownCaptions)
{
    const CardField& f = m_model.fields[i];
    switch (f.d.kind) {
    case FieldKind::Text:
    case FieldKind::Password: {
        auto* edit = new QLineEdit(f.value.toString(), frame);
        edit->setObjectName(u"Text1_%1"_s.arg(i));
        if (f.d.limit > 0)
            edit->setMaxLength(f.d.limit);
        edit->setReadOnly(f.d.locked);
        if (f.d.kind == FieldKind::Password)
            edit->setEchoMode(QLineEdit::Password);
        // textEdited comes from the person's typing and not from setText(), so what sync() writes
        // does not return here as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (!m_building) {
                FieldEvents::textChanged(m_model, i, text);
                sync(i);
            }
        });
        return edit;
    }
    case FieldKind::List: {
        auto* combo = new QComboBox(frame);
        combo->setObjectName(u"Cm1_%1"_s.arg(i));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const ListItem& item : f.items)
            combo->addItem(item.text, QVariant::fromValue<qint64>(item.data));
        combo->setCurrentIndex(f.value.toInt());
        // No entry is chosen, so the editor shows the text the field carries instead.
        if (combo->currentIndex() < 0)
            combo->setEditText(f.typedText);
        combo->setEnabled(!f.d.locked);
        // The card completes typed texts itself.
        combo->setCompleter(nullptr);
        // Unlike textEdited, this signal also fires when code calls setCurrentIndex(). Without the
        // m_building test, sync() and comboTyped() would report their own writes as choices made
        // by the person.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (!m_building) {
                FieldEvents::comboClicked(m_session, m_model, i, index);
                sync();
            }
        });
        connect(
            combo->lineEdit(), &QLineEdit::textEdited, this, [this, i](const QString& text) { comboTyped(i, text); });
        return combo;
    }
    case FieldKind::Check: {
        auto* box = new QCheckBox(ownCaptions ? f.d.caption : QString(), frame);
        box->setObjectName(u"Ch1_%1"_s.arg(i));
        box->setChecked(f.value.toBool());
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            if (!m_building) {
                FieldEvents::checkClicked(m_session, m_model, i, on);
                sync();
            }
        });
        return box;
    }
    case FieldKind::Date: {
        auto* edit = nullableEdit(u"[0-9]{0,2}\\.?[0-9]{0,2}\\.?[0-9]{0,4}"_s, u"дд.мм.гггг"_s, frame);
        edit->setObjectName(u"DT1_%1"_s.arg(i));
        edit->setText(f.value.toDate().isValid() ? f.value.toDate().toString(DateFormat) : QString());
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            const QDate d = TypedDate(text);
            // A text that does not parse yet is held back, and the model keeps its earlier date.
            // An empty text goes through, so that a date can be cleared.
            if (text.trimmed().isEmpty() || d.isValid())
                dateEdited(i, d);
        });
        return edit;
    }
    case FieldKind::Time: {
        auto* edit = nullableEdit(u"[0-9]{0,2}:?[0-9]{0,2}:?[0-9]{0,2}"_s, u"чч:мм:сс"_s, frame);
        edit->setObjectName(u"DT1_%1"_s.arg(i));
        edit->setText(f.value.toTime().isValid() ? f.value.toTime().toString(TimeFormat) : QString());
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // The seconds may be left out: 08:30 fails the full format and is read by the short
            // one. While 08:30:1 is being typed neither fits, so the model stays at 08:30 until
            // the second digit comes.
            QTime t = QTime::fromString(text, TimeFormat);
            if (!t.isValid())
                t = QTime::fromString(text, u"HH:mm"_s);
            if (text.trimmed().isEmpty() || t.isValid())
                dateEdited(i, t);
        });
        return edit;
    }
    case FieldKind::Memo: {
        auto* memo = new QPlainTextEdit(f.value.toString(), frame);
        memo->setObjectName(u"Text2_%1"_s.arg(i));
        memo->setReadOnly(f.d.locked);
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(pixels(675));
        connect(memo, &QPlainTextEdit::textChanged, this, [this, i, memo] {
            const int limit = m_model.fields[i].d.limit;
            // QPlainTextEdit has no length limit of its own, so a longer text is cut here.
            // setPlainText() fires textChanged again: with a limit of 100 and 130 characters
            // pasted, the inner call sees 100 and reports them, and the outer call must return
            // without reporting.
            if (limit > 0 && memo->toPlainText().size() > limit) {
                memo->setPlainText(memo->toPlainText().left(limit));
                return;
            }
            if (!m_building) {
                FieldEvents::textChanged(m_model, i, memo->toPlainText());
                sync(i);
            }
        });
        return memo;
    }
    case FieldKind::Choice: {
        auto* option = new QRadioButton(frame);
        option->setObjectName(u"Option1_%1"_s.arg(i));
        // The one group is exclusive across the card: pressing a button clears the others, and
        // only the pressed one emits clicked.
        choices->addButton(option);
        option->setChecked(f.value.toBool());
        connect(option, &QRadioButton::clicked, this, [this, i] {
            if (!m_building) {
                FieldEvents::optionClicked(m_model, i);
                sync();
            }
        });
        return option;
    }
    case FieldKind::Caption:
        break;
    }
    return nullptr;
}

// OK, Cancel and Help in a row under the fields.
QHBoxLayout* frmSD1::makeButtons()
{
    m_ok = new QPushButton(m_model.okCaption, this);
    m_ok->setObjectName(u"Ok"_s);
    m_cancel = new QPushButton(u"Отмена"_s, this);
    m_cancel->setObjectName(u"Cancel"_s);
    m_help = new QPushButton(u"Помощь"_s, this);
    m_help->setObjectName(u"Комманда2"_s);
    for (QPushButton* b : { m_ok, m_cancel, m_help }) {
        // Buttons in a QDialog are auto-default, so a plain Enter could press one. Here Enter
        // moves between fields and Ctrl+Enter saves.
        b->setAutoDefault(false);
        b->setMinimumWidth(pixels(1215));
    }
    connect(m_ok, &QPushButton::clicked, this, &frmSD1::Ok_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmSD1::Cancel_Click);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_session.prompt)
            OpenManualOnDesktop(m_session);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    return buttons;
}

// Tab order: the inputs in field order, then the buttons.
void frmSD1::orderTabs()
{
    QWidget* previous = nullptr;
    for (QWidget* c : m_controls) {
        if (!c)
            continue;
        if (previous)
            setTabOrder(previous, c);
        previous = c;
    }
    if (previous)
        setTabOrder(previous, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_help);
}

// Runs once, from the constructor, with m_building set from start to end so that filling the
// controls raises no field events.
void frmSD1::build()
{
    m_building = true;
    const WindowState mode = m_model.CardMode;
    const CardGeometry::CardPlacement placement = CardGeometry::place(mode, [&] {
        QList<FieldDescriptor> d;
        for (const CardField& f : m_model.fields)
            d << f.d;
        return d;
    }());

    auto* frame = new QFrame(this);
    frame->setObjectName(u"Frame1"_s);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(pixels(CardGeometry::RowHeight - 315));
    auto* choices = new QButtonGroup(this);
    // In these modes a check box carries its caption itself, and the separate label is left out
    // below.
    const bool ownCaptions = mode == WindowState::PrintParameters || mode == WindowState::PrintParametersCopy
        || mode == WindowState::DishDiets;

    for (int i = 0; i < m_model.fields.size(); ++i) {
        const CardField& f = m_model.fields[i];
        const CardGeometry::FieldPlace& p = placement.fields[i];
        // A layout column takes two grid columns, the label's and the input's: column 1 becomes
        // grid columns 2 and 3.
        const int gridColumn = p.column * 2;
        QWidget* control = makeControl(i, frame, choices, ownCaptions);
        QLabel* label = nullptr;
        if (p.hasLabel && !(ownCaptions && f.d.kind == FieldKind::Check)) {
            label = new QLabel(f.labelText(), frame);
            label->setObjectName(u"Label1_%1"_s.arg(i));
            label->setWordWrap(true);
            if (f.d.kind == FieldKind::Caption) {
                QFont bold = label->font();
                bold.setBold(true);
                label->setFont(bold);
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                grid->addWidget(label, p.row, gridColumn, 1, 2);
            } else {
                label->setAlignment(
                    (mode == WindowState::DishDiets ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                label->setMinimumWidth(pixels(p.label.width));
                // A memo's caption stands on its second row.
                grid->addWidget(label, p.row, gridColumn);
            }
        }
        if (control) {
            // makeControl() may already have disabled a locked list; setting f.enabled alone would
            // open it again.
            control->setEnabled(control->isEnabled() && f.enabled);
            control->installEventFilter(this);
            // A list's editor is an object of its own and needs the filter as well; fieldOf() maps
            // both objects to the same field.
            if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
                combo->lineEdit()->installEventFilter(this);
            if (f.d.kind != FieldKind::Check && f.d.kind != FieldKind::Choice)
                control->setMinimumWidth(pixels(p.input.width));
            // p.row is the lower of a memo's two rows: with p.row 5 the input starts in row 4 and
            // spans rows 4 and 5, the label standing in row 5.
            const int top = f.d.kind == FieldKind::Memo ? p.row - 1 : p.row;
            grid->addWidget(control, top, gridColumn + 1, f.d.kind == FieldKind::Memo ? 2 : 1, 1);
        }
        // A null is stored too where a field has no control or label; skipping it would shift the
        // index that fields, controls and labels share.
        m_controls << control;
        m_labels << label;
    }
    // The empty row after the last one takes any spare height, so the fields stay packed at the
    // top.
    grid->setRowStretch(grid->rowCount(), 1);

    QHBoxLayout* buttons = makeButtons();

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // The chain ends in the three buttons, so makeButtons() has to run first.
    orderTabs();

    setWindowTitle(m_model.windowCaption());
    m_building = false;
}

QWidget* frmSD1::FieldControl(int index) const
{
    // An index out of range gives null, so callers can pass a saver's focus field without checking
    // it first.
    if (index < 0 || index >= m_controls.size())
        return nullptr;
    return m_controls[index] ? m_controls[index] : m_labels[index];
}

QLabel* frmSD1::FieldLabel(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels[index] : nullptr;
}

int frmSD1::fieldOf(QObject* control) const
{
    for (int i = 0; i < m_controls.size(); ++i) {
        QWidget* c = m_controls[i];
        if (!c)
            continue;
        if (c == control)
            return i;
        // The editor inside a list counts as the list. Any object that belongs to no field gives
        // -1, which the callers test for.
        if (auto* combo = qobject_cast<QComboBox*>(c); combo && combo->lineEdit() == control)
            return i;
    }
    return -1;
}

void frmSD1::dateEdited(int index, const QVariant& value)
{
    if (m_building)
        return;
    FieldEvents::dateChanged(m_model, index, value);
    // The edited control is left out of the refresh. Otherwise a typed 08:30 would at once become
    // 08:30:00 under the cursor, while the seconds are still being typed.
    sync(index);
}

void frmSD1::comboTyped(int index, const QString& text)
{
    if (m_building)
        return;
    FieldEvents::comboTyped(m_session, m_model, index, text);
    sync(index);
    auto* combo = qobject_cast<QComboBox*>(m_controls.value(index));
    if (!combo || !combo->lineEdit())
        return;
    const CardField& f = m_model.fields[index];
    const int position = f.value.toInt();
    // setCurrentIndex() below would otherwise reach comboClicked() as if the person had picked the
    // entry; the flag goes back to its old value on leaving the function.
    const QScopedValueRollback quiet(m_building, true);
    combo->setCurrentIndex(position);
    if (position >= 0 && position < f.items.size()) {
        // The completed rest is selected, so that typing on overwrites it.
        const QString item = f.items[position].text;
        combo->lineEdit()->setText(item);
        // The negative length selects backwards from the end, which leaves the cursor after the
        // typed part. With "Мол" typed for "Молоко", the start is 6 and the length -3: "око" is
        // selected and the cursor stands at 3.
        combo->lineEdit()->setSelection(static_cast<int>(item.size()), -static_cast<int>(item.size() - text.size()));
    } else {
        // Moving the index to "none" empties the editor, so the typed text is put back.
        combo->lineEdit()->setText(text);
    }
}

void frmSD1::sync(int source)
{
    // The rollback restores the earlier value, not plain false, so a call made inside another
    // guarded stretch does not switch the signals on too early.
    const QScopedValueRollback quiet(m_building, true);
    for (int i = 0; i < m_model.fields.size() && i < m_controls.size(); ++i) {
        const CardField& f = m_model.fields[i];
        if (QLabel* label = m_labels[i]; label && f.d.kind != FieldKind::Check)
            label->setText(f.labelText());
        QWidget* c = m_controls[i];
        if (!c)
            continue;
        // A locked text or memo is read-only and can still be selected and copied. A combo box has
        // no such state, so a locked list is disabled.
        c->setEnabled(f.enabled && !(f.d.kind == FieldKind::List && f.d.locked));
        if (i == source)
            continue;
        // Texts and lists are rewritten only where they differ from the model, because a needless
        // write would lose the cursor and the selection.
        switch (f.d.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            if (auto* edit = qobject_cast<QLineEdit*>(c); edit && edit->text() != f.value.toString())
                edit->setText(f.value.toString());
            break;
        case FieldKind::Memo:
            if (auto* memo = qobject_cast<QPlainTextEdit*>(c); memo && memo->toPlainText() != f.value.toString())
                memo->setPlainText(f.value.toString());
            break;
        case FieldKind::List:
            if (auto* combo = qobject_cast<QComboBox*>(c)) {
                // Field events may have given the list other entries. It is refilled only when a
                // text or its data differs, as clear() also drops the current choice.
                bool same = combo->count() == f.items.size();
                for (int p = 0; same && p < f.items.size(); ++p)
                    same = combo->itemText(p) == f.items[p].text && combo->itemData(p).toLongLong() == f.items[p].data;
                if (!same) {
                    combo->clear();
                    for (const ListItem& item : f.items)
                        combo->addItem(item.text, QVariant::fromValue<qint64>(item.data));
                }
                // An invalid value means no choice. toInt() would turn it into 0, which is the
                // first entry.
                const int position = f.value.isValid() ? f.value.toInt() : -1;
                if (combo->currentIndex() != position)
                    combo->setCurrentIndex(position);
                if (position < 0 && combo->currentText() != f.typedText)
                    combo->setEditText(f.typedText);
            }
            break;
        case FieldKind::Check:
        case FieldKind::Choice:
            // Qt ignores setChecked(false) on the checked button of an exclusive group; the choice
            // moves when the loop sets true on another button.
            if (auto* button = qobject_cast<QAbstractButton*>(c))
                button->setChecked(f.value.toBool());
            break;
        case FieldKind::Date:
        case FieldKind::Time:
            if (auto* edit = qobject_cast<QLineEdit*>(c)) {
                QString text;
                if (f.d.kind == FieldKind::Date && f.value.toDate().isValid())
                    text = f.value.toDate().toString(DateFormat);
                else if (f.d.kind == FieldKind::Time && f.value.toTime().isValid())
                    text = f.value.toTime().toString(TimeFormat);
                if (edit->text() != text)
                    edit->setText(text);
            }
            break;
        case FieldKind::Caption:
            break;
        }
    }
    setWindowTitle(m_model.windowCaption());
}

void frmSD1::focusLeft(int index)
{
    // The checks may open a message, which moves the focus and could bring a second leave event in
    // the middle of the first; m_leaving stops that. m_refocusPending does the same while the
    // focus is on its way back to a refused field.
    if (m_leaving || m_refocusPending || index < 0 || index >= m_model.fields.size())
        return;
    const QScopedValueRollback guard(m_leaving, true);
    FieldEvents::Reaction r;
    switch (m_model.fields[index].d.kind) {
    case FieldKind::Text:
    case FieldKind::Password:
        r = FieldEvents::textLeft(m_session, m_model, index);
        break;
    case FieldKind::List:
        r = FieldEvents::comboLeft(m_session, m_model, index);
        break;
    case FieldKind::Date:
        // A text that is no date gives way to the date the field holds, and the person is told so
        // (the text goes first: the message takes the focus).
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(index)); edit && m_session.prompt) {
            const QString typed = edit->text().trimmed();
            // An empty text is a cleared date and no mistake; the edit handler has already passed
            // it to the model.
            if (!typed.isEmpty() && !TypedDate(typed).isValid()) {
                const QDate kept = m_model.fields[index].value.toDate();
                edit->setText(kept.isValid() ? kept.toString(DateFormat) : QString());
                m_session.prompt->message(
                    DateLimits::notADateText(typed, m_model.fields[index].d.caption, kept), Prompt::Icon::Warning);
            }
        }
        r = FieldEvents::dateLeft(m_session, m_model, index);
        break;
    case FieldKind::Time:
        r = FieldEvents::dateLeft(m_session, m_model, index);
        break;
    default:
        return;
    }
    // No source is given, so the field just left is rewritten as well: a typed 08:30 now shows as
    // 08:30:00, and an unfinished time gives way to the one the model holds.
    sync();
    if (r.refocus) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(index));
        if (!edit)
            return;
        m_refocusPending = true;
        // The focus change is still under way, so setFocus() waits for the event loop. The flag is
        // cleared last: the returning focus then counts neither as a new entry nor as leaving the
        // field in between. With `edit` as context, the call is dropped if the card is destroyed
        // first.
        QTimer::singleShot(0, edit, [this, edit, whole = r.selectWhole] {
            edit->setFocus();
            if (whole)
                edit->selectAll();
            else
                edit->setCursorPosition(0);
            m_refocusPending = false;
        });
        return;
    }
    // The question took the click on OK that moved the focus out of the field.
    if (r.questionAsked && QApplication::focusWidget() == m_ok) {
        m_ok->setDown(false);
        // Also posted, so that the focus change ends before the save. By then the card may be
        // hidden or already saved, and in that case no second save may start.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !m_result.DialogResult)
                Ok_Click();
        });
    }
}

// Enter walks down the card this way: from field 2 to field 3, or to field 4 when 3 is a caption
// or a check box. Past the last field the focus goes to OK; a disabled or hidden target leaves it
// where it is.
void frmSD1::NextField(int index)
{
    const int last = m_model.lastIndex();
    int j = index + 1;
    if (j > last) {
        m_ok->setFocus();
        return;
    }
    const auto skipped = [&](int k) {
        const QWidget* c = m_controls[k];
        return !c || qobject_cast<const QCheckBox*>(c);
    };
    if (skipped(j))
        ++j;
    // Tested again because the skip can step past the last field.
    if (j > last) {
        m_ok->setFocus();
        return;
    }
    if (QWidget* c = m_controls[j]; c && c->isEnabled() && c->isVisible())
        c->setFocus();
}

// Turns focus changes and keys on the fields into card events. The filter sees a key before the
// control does, and returning true keeps the key from the control.
bool frmSD1::eventFilter(QObject* watched, QEvent* event)
{
    // A list's line edit shares the list's focus: its events count once, through the list.
    const bool ownControl = [&] {
        const int index = fieldOf(watched);
        return index >= 0 && m_controls[index] == watched;
    }();
    if (event->type() == QEvent::FocusIn && !m_building && ownControl) {
        const int index = fieldOf(watched);
        // A focus that focusLeft() sends back is no new entry: the timer there sets the selection
        // itself, and the entry event must not run again.
        if (!m_refocusPending) {
            const FieldKind kind = m_model.fields[index].d.kind;
            if (auto* edit = qobject_cast<QLineEdit*>(watched);
                edit && (kind == FieldKind::Text || kind == FieldKind::Password))
                edit->selectAll();
            if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
                memo->selectAll();
            FieldEvents::textEntered(m_session, m_model, index);
            sync();
        }
    } else if (event->type() == QEvent::FocusOut && !m_building && ownControl) {
        // A list's own popup or another window (a message box) taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            focusLeft(fieldOf(watched));
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int index = fieldOf(watched);
        if (index >= 0 && !m_building) {
            const FieldKind kind = m_model.fields[index].d.kind;
            if (kind == FieldKind::List) {
                auto* combo = qobject_cast<QComboBox*>(m_controls[index]);
                if (combo && key->key() == Qt::Key_Backspace && !(key->modifiers() & Qt::ShiftModifier))
                    ComboBackspace(combo, m_session);
                FieldEvents::comboKeyDown(m_session, m_model, index);
                sync(index);
            } else if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
                && (kind == FieldKind::Text || kind == FieldKind::Password || kind == FieldKind::Memo)) {
                // The change mark comes before the key takes the character away.
                const QString text = kind == FieldKind::Memo
                    ? qobject_cast<QPlainTextEdit*>(m_controls[index])->toPlainText()
                    : qobject_cast<QLineEdit*>(m_controls[index])->text();
                // This passes the text as it is before the deletion. The control's own signal
                // brings the shortened text afterwards, so only the title needs refreshing here.
                FieldEvents::textChanged(m_model, index, text);
                setWindowTitle(m_model.windowCaption());
            }
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric pad carries KeypadModifier. Left in, it would fail the plain Enter
        // test and be swallowed as Enter with a modifier.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier && index >= 0) {
            const FieldKind kind = m_model.fields[index].d.kind;
            // A memo needs Enter for a new line, so the key is passed on to the control.
            if (kind == FieldKind::Memo || kind == FieldKind::Choice)
                return false;
            NextField(index);
            return true;
        }
        if (enter && mods == Qt::ControlModifier) {
            // A list is left first, so that its typed text is settled before the save.
            if (index >= 0 && m_model.fields[index].d.kind == FieldKind::List)
                focusLeft(index);
            Ok_Click();
            return true;
        }
        // Enter with Shift or Alt is consumed, so neither the control nor the dialog acts on it.
        if (enter && mods != Qt::NoModifier)
            return true;
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            Cancel_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSD1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on each show event, so a find card hidden after a search starts at its first field
    // again when it is shown.
    activate();
}

void frmSD1::activate()
{
    const WindowState mode = m_model.CardMode;
    // A copy counts as new: it has a source id, but its own row is not yet written.
    const bool fresh = m_model.request.RecordId == 0 || m_model.request.CopyMode;
    const auto focus = [&](int i) {
        if (QWidget* c = FieldControl(i); c && c->isEnabled())
            c->setFocus();
    };
    switch (mode) {
    case WindowState::Search:
        m_model.CardChanged = false;
        focus(0);
        break;
    case WindowState::PlanMenu:
        focus(3);
        break;
    case WindowState::Recipes:
        if (fresh)
            focus(3);
        else
            focus(m_model.RecipeLineIsNested || m_model.RecipeLineIsComment ? 5 : 4);
        break;
    case WindowState::VitaminContents:
        focus(fresh ? 1 : 2);
        break;
    case WindowState::Norms:
        // The focus goes to the first of fields 1 and 2 still without a value, else to field 3.
        // QList::value() gives a default field for a missing index, so a shorter card does no
        // harm.
        if (!m_model.fields.value(1).key() && m_model.fields.value(1).typedText.isEmpty())
            focus(1);
        else if (m_model.fields.value(2).value.toString().isEmpty())
            focus(2);
        else
            focus(3);
        break;
    case WindowState::MenuReqLines:
        if (m_model.request.MenuReqCellEaterType == 0)
            ComputeCellShares(m_session, m_model);
        break;
    case WindowState::DayMenus:
        if (m_model.request.RecordId != 0)
            focus(4);
        break;
    default:
        break;
    }
}

void frmSD1::Ok_Click()
{
    if (!m_saver)
        return;
    SaveOutcome outcome;
    // An OK with nothing to write needs nothing of its opener: nothing is asked, nothing re-posted.
    const bool writes = m_model.CardChanged || m_model.request.RecordId <= 0 || m_model.request.CopyMode;
    // The opener may wrap the save in work of its own: it is handed the save as a callback and
    // returns whether the result stands. A card with nothing to write goes straight to the saver.
    if (m_model.request.SaveThrough && writes) {
        const bool kept = m_model.request.SaveThrough([&] {
            outcome = m_saver->save(m_model);
            return outcome.saved;
        });
        // Saved, then taken back by the opener (it told why): the card stays open with what was typed.
        if (outcome.saved && !kept) {
            outcome.saved = false;
            // Marked as changed again, so that the next OK counts as a write and closing the card
            // asks first.
            m_model.CardChanged = true;
        }
    } else {
        outcome = m_saver->save(m_model);
    }
    // A refused write leaves the card for viewing only.
    if (m_model.CardReadOnly) {
        // The sync() below carries this to the controls. The buttons are not fields and stay
        // usable, so the card can still be closed.
        for (CardField& f : m_model.fields)
            f.enabled = false;
    }
    // The save completes typed list entries; the find card adds its pattern to its list.
    sync();
    if (!outcome.saved) {
        // A refusal keeps everything typed.
        if (QWidget* c = FieldControl(outcome.focusField); c && c->isEnabled())
            c->setFocus();
        return;
    }
    m_model.CardChanged = false;
    if (m_model.CardMode == WindowState::Search) {
        // The find card is kept, with its patterns and options, for the next search.
        hide();
        Q_EMIT findRequested();
        return;
    }
    // Filled on this path only, so until a save succeeds the result keeps just the requested id.
    m_result = outcome.result;
    QDialog::accept();
}

bool frmSD1::mayClose()
{
    const WindowState mode = m_model.CardMode;
    if (!m_model.CardChanged || mode == WindowState::PrintParameters || mode == WindowState::Search
        || mode == WindowState::PrintParametersCopy)
        return true;
    // Without a prompt the answer counts as Cancel, so a changed card stays open and loses
    // nothing.
    const Prompt::Answer answer = m_session.prompt
        ? m_session.prompt->ask(u"Сохранить изменения?"_s, Prompt::Buttons::YesNoCancel, Prompt::Icon::Warning)
        : Prompt::Answer::Cancel;
    switch (answer) {
    case Prompt::Answer::Yes:
        // The save closes the card when it succeeds; a refused save keeps it open with the data.
        Ok_Click();
        return false;
    case Prompt::Answer::No:
        // Clearing the mark keeps a repeated close from asking again.
        m_model.CardChanged = false;
        return true;
    default:
        return false;
    }
}

void frmSD1::Cancel_Click()
{
    reject();
}

void frmSD1::reject()
{
    // Cancel, Escape and the window's close button all end here, as QDialog routes a close to
    // reject(). A set DialogResult means that a save has already accepted the card, and a late
    // reject must not turn that into a cancel.
    if (mayClose() && !m_result.DialogResult)
        QDialog::reject();
}

CardResult openRecordCard(Session& session, const CardRequest& request, QWidget* parent)
{
    CardResult result;
    result.RecordId = request.RecordId;
    // Set before the card is constructed, because the constructor already runs the loader on this
    // session.
    session.CurrentWindowState = request.CurrentWindowState;
    frmSD1 card(session, request, parent);
    // A card that failed to load is never shown; the caller gets back the requested id with an
    // otherwise default result.
    if (card.loadStatus() != CardLoadStatus::Loaded)
        return result;
    card.exec();
    // Copied out because the card, which owns the result, is destroyed on return. The code from
    // exec() is not used.
    result = card.result();
    return result;
}

void InstallRecordCardWindow()
{
    InstallRecordCard(&openRecordCard);
}
