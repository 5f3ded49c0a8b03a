/*
 * Completes typed text from a combo's items and lets only an item's text remain when the field is
 * left. AttachComboTypeAhead connects edits to ComboAutoComplete, while an event filter on the
 * line edit calls ComboBackspace and ComboValidate. Each of these checks the session's switch when
 * it runs.
 */
#include "widgets/ui/ComboTypeAhead.h"

#include "runstate/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The combo owns the filter, but the session is held by reference and must outlive the combo.
class TypeAheadFilter : public QObject {
public:
    TypeAheadFilter(QComboBox* combo, const Session& session)
        : QObject(combo)
        , m_combo(combo)
        , m_session(session)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Backspace && !(key->modifiers() & Qt::ShiftModifier))
                ComboBackspace(m_combo, m_session);
        } else if (event->type() == QEvent::FocusOut) {
            // Opening the combo's own list is no leaving.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                ComboValidate(m_combo, m_session);
        }
        // The key is passed on, so the line edit itself deletes what ComboBackspace has just
        // selected.
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_combo;
    const Session& m_session;
};

void choose(QComboBox* combo, int index)
{
    // As the person's own choice: the combo's selection handlers run.
    combo->setCurrentIndex(index);
    combo->setEditText(combo->itemText(index));
}

} // namespace

void ComboAutoComplete(QComboBox* combo, const Session& session)
{
    QLineEdit* edit = combo->lineEdit();
    if (!session.startup.TypeAheadEnabled || !edit)
        return;
    const QString typed = edit->text();
    if (typed.isEmpty())
        return;
    const qsizetype n = typed.size();
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (item.left(n).compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        // With "мо" typed and "Молоко" found, the selection runs from 6 back by 4: "локо" is
        // selected, the caret is at 2, and the next letter replaces the rest.
        choose(combo, i);
        // The caret stays after the typed part; the completed rest is selected.
        edit->setSelection(static_cast<int>(item.size()), -static_cast<int>(item.size() - n));
        return;
    }
}

void ComboBackspace(QComboBox* combo, const Session& session)
{
    QLineEdit* edit = combo->lineEdit();
    if (!session.startup.TypeAheadEnabled || !edit)
        return;
    const QString selected = edit->selectedText();
    if (selected == edit->text())
        return;
    const int length = static_cast<int>(selected.size());
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // Deleting only the completed rest would bring it straight back. With "локо" selected in
    // "Молоко", start 2 and length 4 become 1 and 5, leaving "М".
    edit->setSelection(qMax(0, start - 1), length + 1);
}

void ComboValidate(QComboBox* combo, const Session& session)
{
    if (!session.startup.TypeAheadEnabled || !combo->isEditable())
        return;
    const QString text = combo->currentText();
    // The match is exact, case included; completion has already put in the item's own spelling.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            choose(combo, i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

void AttachComboTypeAhead(QComboBox* combo, const Session& session)
{
    // This must come first, as it creates the line edit and Qt's own completer, which the next
    // line removes. Attach once per combo: a second filter would widen the selection twice.
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = combo->lineEdit();
    edit->installEventFilter(new TypeAheadFilter(combo, session));
    // textEdited fires only for the user's edits, so the text set by completion does not start
    // another one.
    QObject::connect(edit, &QLineEdit::textEdited, combo, [combo, &session] { ComboAutoComplete(combo, session); });
}
