/*
 * Lays out a card's fields and its paged composition boxes, shows the values handed in and reports
 * typing, choices, leaving and Enter as signals carrying a row index. The panels hold no copy of
 * the model: build() creates the controls, display() and setText() write into them, and the
 * editor's slots store what the signals bring. A control's position in the lists equals its row in
 * the model's table, and signals, event filters and editors rely on that match. build() has to
 * come first, as the other calls reach just the controls that exist.
 */
#include "cards/ui/CardPanels.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Enter on the keypad counts too, as its keypad modifier is not tested. With Shift, Ctrl or Alt
// held the key passes on, which leaves Ctrl+Enter to the window.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

CardFieldsPanel::CardFieldsPanel(QWidget* parent)
    : QGroupBox(parent)
{
    setObjectName(u"Frame1"_s);
    // build() casts layout() to QFormLayout without a check, so the layout is set here.
    new QFormLayout(this);
}

// Appends one entry to m_controls for each table row, captions included, to keep list position and
// row index equal.
void CardFieldsPanel::build(const EditorFields& fields)
{
    auto* form = static_cast<QFormLayout*>(layout());
    m_controls.clear();
    for (int i = 0; i < fields.count(); ++i) {
        const FieldDescriptor& d = fields.fields[i].d;
        QWidget* control = nullptr;
        switch (d.kind) {
        case FieldKind::List: {
            auto* combo = new QComboBox(this);
            combo->setObjectName(u"Cm1_%1"_s.arg(i));
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (const ListItem& item : fields.fields[i].items)
                combo->addItem(item.text, item.data);
            // Connected after the items are in: the first item added to an empty combo becomes
            // current and would be reported as a choice.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int position) {
                if (!m_showing)
                    Q_EMIT choiceChanged(i, position);
            });
            control = combo;
            break;
        }
        case FieldKind::Memo: {
            auto* memo = new QPlainTextEdit(this);
            memo->setObjectName(u"Text2_%1"_s.arg(i));
            memo->setFixedHeight(memo->fontMetrics().height() * 3);
            memo->setTabChangesFocus(true);
            // textChanged also fires when the program sets the text, hence the m_showing check.
            connect(memo, &QPlainTextEdit::textChanged, this, [this, i, memo] {
                if (!m_showing)
                    Q_EMIT textEdited(i, memo->toPlainText());
            });
            // Mouse events of a text edit arrive at its viewport, so the double click has to be
            // caught there.
            memo->viewport()->installEventFilter(this);
            control = memo;
            break;
        }
        case FieldKind::Caption: {
            auto* label = new QLabel(d.caption, this);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            form->addRow(label);
            // A caption has no control, but its null entry keeps the later indexes in step; the
            // jump also skips the shared code below, which dereferences the control.
            m_controls << nullptr;
            continue;
        }
        default: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(u"Text1_%1"_s.arg(i));
            if (d.limit > 0)
                edit->setMaxLength(d.limit);
            // textEdited fires for typing but not for setText(), so no m_showing check is needed.
            connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) { Q_EMIT textEdited(i, text); });
            control = edit;
            break;
        }
        }
        // A table width of 2 gives at least 300 pixels.
        control->setMinimumWidth(d.width * 150);
        control->installEventFilter(this);
        form->addRow(d.caption, control);
        m_controls << control;
    }
    display(fields);
}

void CardFieldsPanel::display(const EditorFields& fields)
{
    // Silences the list and memo handlers while values are written; otherwise showing a card would
    // mark it as edited.
    m_showing = true;
    for (int i = 0; i < fields.count() && i < m_controls.size(); ++i) {
        const CardField& f = fields.fields[i];
        if (auto* combo = qobject_cast<QComboBox*>(m_controls[i])) {
            // A negative value leaves no item current, and the text typed into the list is shown
            // instead.
            combo->setCurrentIndex(f.value.toInt());
            if (f.value.toInt() < 0)
                combo->setEditText(f.typedText);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_controls[i])) {
            // Setting an equal text again would still move the cursor, so it is skipped.
            if (memo->toPlainText() != f.value.toString())
                memo->setPlainText(f.value.toString());
        } else if (auto* edit = qobject_cast<QLineEdit*>(m_controls[i])) {
            if (edit->text() != f.value.toString())
                edit->setText(f.value.toString());
        }
    }
    m_showing = false;
}

int CardFieldsPanel::indexOf(const QObject* control) const
{
    for (int i = 0; i < m_controls.size(); ++i) {
        if (!m_controls[i])
            continue;
        if (m_controls[i] == control)
            return i;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(m_controls[i]); memo && memo->viewport() == control)
            return i;
    }
    return -1;
}

// Works for line edits and memos; a list or a caption is left untouched.
void CardFieldsPanel::setText(int index, const QString& text)
{
    m_showing = true;
    if (auto* edit = qobject_cast<QLineEdit*>(control(index)))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control(index)))
        memo->setPlainText(text);
    m_showing = false;
}

// Leaving is reported but not consumed, so the control still handles its own focus loss. A memo
// keeps Enter for new lines and does not report being left; its double click is consumed.
bool CardFieldsPanel::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (index >= 0) {
        if (event->type() == QEvent::FocusOut && !qobject_cast<QPlainTextEdit*>(control(index)))
            Q_EMIT left(index);
        else if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QPlainTextEdit*>(control(index))) {
            Q_EMIT memoDoubleClicked(index);
            return true;
        } else if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))
            && !qobject_cast<QPlainTextEdit*>(control(index))) {
            Q_EMIT enterPressed(index);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

CompositionPanel::CompositionPanel(
    const QString& title, const QString& prefix, const QString& buttons, int pageSize, QWidget* parent)
    : QGroupBox(title, parent)
    , m_prefix(prefix)
    , m_pageSize(pageSize)
{
    auto* column = new QVBoxLayout(this);
    m_grid = new QWidget(this);
    new QGridLayout(m_grid);
    column->addWidget(m_grid);
    auto* pager = new QHBoxLayout;
    m_back = new QPushButton(u"<"_s, this);
    m_next = new QPushButton(u">"_s, this);
    m_back->setObjectName(buttons + u"_0"_s);
    m_next->setObjectName(buttons + u"_1"_s);
    for (QPushButton* b : { m_back, m_next }) {
        b->setAutoDefault(false);
        // The page buttons do not take the focus, neither by click nor by Tab.
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        pager->addWidget(b);
    }
    column->addLayout(pager);
    column->addStretch();
    connect(m_back, &QPushButton::clicked, this, [this] { turn(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { turn(true); });
}

// Meant to be called once: boxes are appended, and the signals carry the index within this call.
void CompositionPanel::build(const QStringList& labels)
{
    auto* grid = static_cast<QGridLayout*>(m_grid->layout());
    for (int i = 0; i < labels.size(); ++i) {
        auto* label = new QLabel(labels[i], m_grid);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(m_grid);
        box->setObjectName(m_prefix + u"_%1"_s.arg(i));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { Q_EMIT textEdited(i, text); });
        // Pages share the grid rows: with 12 to a page, boxes 0 and 12 both sit in row 0, and
        // showPage() hides one of them.
        grid->addWidget(label, i % m_pageSize, 0);
        grid->addWidget(box, i % m_pageSize, 1);
        m_labels << label;
        m_boxes << box;
    }
    const bool pages = labels.size() > m_pageSize;
    m_back->setVisible(pages);
    m_next->setVisible(pages);
    m_page = 0;
    showPage();
}

void CompositionPanel::display(const QList<CompositionBox>& boxes)
{
    m_showing = true;
    for (int i = 0; i < boxes.size() && i < m_boxes.size(); ++i)
        if (m_boxes[i]->text() != boxes[i].text)
            m_boxes[i]->setText(boxes[i].text);
    m_showing = false;
}

void CompositionPanel::setText(int index, const QString& text)
{
    if (QLineEdit* b = box(index))
        b->setText(text);
}

// With 24 boxes, 12 to a page, page 1 is the last: 12 * 2 < 24 is false, so the page stays.
void CompositionPanel::turn(bool next)
{
    if (!next && m_page > 0)
        --m_page;
    else if (next && m_pageSize * (m_page + 1) < m_boxes.size())
        ++m_page;
    else
        return;
    showPage();
}

// An index outside the list or on the current page changes nothing. Callers turn the page before
// focusing a box, since a hidden box cannot take the focus.
void CompositionPanel::showPageOf(int index)
{
    if (index < 0 || index >= m_boxes.size() || index / m_pageSize == m_page)
        return;
    m_page = index / m_pageSize;
    showPage();
}

void CompositionPanel::showPage()
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        const bool shown = i / m_pageSize == m_page;
        m_boxes[i]->setVisible(shown);
        m_labels[i]->setVisible(shown);
    }
}

// The page buttons stay enabled, so disabled values can still be paged through.
void CompositionPanel::setBoxesEnabled(bool enabled)
{
    for (QLineEdit* b : m_boxes)
        b->setEnabled(enabled);
    for (QLabel* l : m_labels)
        l->setEnabled(enabled);
}

bool CompositionPanel::eventFilter(QObject* watched, QEvent* event)
{
    const int index = static_cast<int>(m_boxes.indexOf(qobject_cast<QLineEdit*>(watched)));
    if (index >= 0) {
        if (event->type() == QEvent::FocusOut)
            Q_EMIT left(index);
        else if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
            Q_EMIT enterPressed(index);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
