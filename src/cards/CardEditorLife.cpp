/*
 * Carries a card's editing state from load to save for the editors derived from it. While
 * m_loading is set, the setters store values without marking the card. startLoad() sets that flag
 * and clears it only when the row is missing, so after a successful start the derived editor has
 * to clear it.
 */
#include "cards/CardEditorLife.h"

#include "common/SystemErrors.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"

using namespace Qt::StringLiterals;

CardEditorLife::CardEditorLife(Session& session)
    : m_session(session)
    , m_db(session.db())
    , m_focus(session)
{
}

// A new card starts with m_changed set but no star added here, so both are tested: its first edit
// still adds the star.
void CardEditorLife::MarkChanged()
{
    if (!(m_caption.contains(QLatin1Char('*')) && m_changed))
        m_caption += u" *"_s;
    m_changed = true;
}

void CardEditorLife::setFieldText(int index, const QString& text)
{
    if (index < 0 || index >= fields.count())
        return;
    CardField& f = fields.fields[index];
    f.value = text;
    // Going back to the loaded value does not remove a mark set earlier.
    if (!m_loading && f.changed())
        MarkChanged();
}

void CardEditorLife::setFieldChoice(int index, int position)
{
    if (index < 0 || index >= fields.count())
        return;
    CardField& f = fields.fields[index];
    f.value = position;
    if (!m_loading && f.changed())
        MarkChanged();
}

void CardEditorLife::setChemistryText(int index, const QString& text)
{
    if (index < 0 || index >= chemistry.size())
        return;
    chemistry[index].text = text;
    if (!m_loading && chemistry[index].changed())
        MarkChanged();
}

FocusRequest CardEditorLife::takeFocus()
{
    return m_focus.take();
}

bool CardEditorLife::startLoad(const QString& sql, qint64 id, bool copy)
{
    m_loading = true;
    // A copy needs a row to copy from: with id 0 the request is ignored and the card is simply
    // new.
    m_copy = copy && id > 0;
    m_dialogResult = false;
    m_changed = m_copy || id <= 0;
    if (id <= 0)
        return true;
    bool found = false;
    m_row = ReadCardRow(m_db, sql, id, &found);
    if (found)
        return true;
    if (m_session.prompt)
        m_session.prompt->message(CardTexts::notFound(m_copy), Prompt::Icon::Warning);
    m_loading = false;
    return false;
}

bool CardEditorLife::writeInTransaction(const std::function<bool(QString& error)>& write)
{
    QString error;
    bool ok = false;
    // Counted before the write, so that the message below names a failure of this save and not an
    // older one.
    const quint64 failuresBefore = Sql::statementFailures(*m_db);
    {
        // The commit is tried only after `write` succeeded. The block ends the transaction before
        // the message is shown, so it is not held open while the person reads.
        TransactionGuard tx(*m_db);
        ok = tx.active() && write(error) && tx.commit();
    }
    if (!ok && m_session.prompt) {
        // The engine's number and its reason in Russian (a full disk named as such), never its English.
        const auto failure = Sql::statementFailureSince(*m_db, failuresBefore);
        // Only the low byte of the code is shown: 2067 would appear as 19.
        const QString reason = failure
            ? QString::number(failure->code & 0xff) + u" "_s + SystemErrors::engineReason(failure->code, failure->text)
            : SystemErrors::reasonIn(error, u"ошибка базы данных"_s);
        m_session.prompt->message(CardTexts::saveFailed(reason), Prompt::Icon::Warning);
    }
    return ok;
}

void CardEditorLife::endSave()
{
    m_copy = false;
    m_dialogResult = true;
    m_saved = true;
}

Prompt::Answer CardEditorLife::askBeforeClose() const
{
    return m_session.prompt
        ? m_session.prompt->ask(CardTexts::closeQuestion(), Prompt::Buttons::YesNoCancel, Prompt::Icon::Warning)
        : Prompt::Answer::Cancel;
}
