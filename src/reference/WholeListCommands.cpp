/*
 * Carries out commands that work on a whole list at once, with the session's database and prompt.
 * RecomputeComposition puts the question and the closing message around RecomputeCards, which does
 * the calculation and can be called alone. The vitamin and norm commands ask, write and report a
 * failed write themselves, and their result tells the window whether to refresh.
 * EaterTypeOfOutputLine only reads, turning a list text back into an id.
 */
#include "reference/WholeListCommands.h"

#include "common/Prompt.h"
#include "nutrition/CardNutrients.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Without a prompt the answer is Cancel, which no caller takes as consent, so nothing is
// recomputed, changed or deleted unasked.
Prompt::Answer ask(Session& session, const QString& text, Prompt::Buttons buttons)
{
    return session.prompt ? session.prompt->ask(text, buttons, Prompt::Icon::Question) : Prompt::Answer::Cancel;
}

} // namespace

// Reads the ids and names of the cards, passes the ids to the calculator and matches the answers
// back by position. Without a database the result has ran set and nothing counted.
CompositionRecalcResult RecomputeCards(Session& session, const QList<qint64>& cards)
{
    CompositionRecalcResult result;
    result.ran = true;
    Database* db = session.db();
    if (!db)
        return result;
    QList<std::pair<qint64, QString>> todo;
    const QString sql = cards.isEmpty() ? u"SELECT id, cname FROM card_recipes ORDER BY id"_s
                                        : u"SELECT id, cname FROM card_recipes WHERE id = ?"_s;
    const auto read = [&todo](const QSqlQuery& q) { todo.append({ q.value(0).toLongLong(), q.value(1).toString() }); };
    if (cards.isEmpty()) {
        // When the list itself cannot be read there are no names to give, so a line of text stands
        // in for them.
        if (!Sql::forEachRow(*db, sql, {}, read))
            result.failed << u"(список технологических карт не прочитан)"_s;
    } else {
        // A card whose name could not be read is reported by its id.
        for (qint64 card : cards)
            if (!Sql::forEachRow(*db, sql, { card }, read))
                result.failed << QString::number(card);
    }
    // One reading of recipes and compositions for every card, one transaction around them all; the
    // cards are stored a batch per savepoint, so a failing card leaves the others stored.
    CardNutrientCalculator calculator(*db, session.prompt);
    // Every card: what the calculation reads at once (as the connection keeps it), not a card at a
    // time; a failed read fails each card, and each is named below.
    if (cards.isEmpty())
        static_cast<void>(calculator.preload());
    TransactionGuard tx(*db);
    QList<qint64> ids;
    for (const auto& item : todo)
        ids.append(item.first);
    // Progress is shown only when the whole book is recomputed, not for cards given by the caller.
    const auto values = calculator.CalcCardNutrients(ids, [&](int handled) {
        if (session.prompt && cards.isEmpty())
            session.prompt->status(u"Пересчитано "_s + QString::number(handled) + u" технологических карт"_s);
    });
    // A card counts as recomputed only if it has a result and that result was stored. Of three
    // cards with the second not stored, recomputed is 2 and failed holds one name.
    for (qsizetype i = 0; i < todo.size(); ++i) {
        if (!values[i] || !values[i]->stored)
            result.failed << todo[i].second;
        else
            ++result.recomputed;
    }
    // A failed commit undoes the cards already counted, so the tally starts over and every card is
    // named as failed. Clearing the list first keeps a card from being named twice.
    if (tx.active() && !tx.commit()) {
        result.failed.clear();
        result.recomputed = 0;
        for (const auto& item : todo)
            result.failed << item.second;
    }
    return result;
}

// An early return leaves ran false, which is how the caller learns that the book is the wrong one
// or the person cancelled.
CompositionRecalcResult RecomputeComposition(Session& session, WindowState code, qint64 selectedCard)
{
    if (code != WindowState::Recipes && code != WindowState::TechCards)
        return {};
    const Prompt::Answer answer = ask(session,
        u"Рассчитывать химический состав всех блюд? \"Да\" - все блюда, \"Нет\" - выделенное блюдо, \"Отмена\" - "
        "не рассчитывать."_s,
        Prompt::Buttons::YesNoCancel);
    if (answer != Prompt::Answer::Yes && answer != Prompt::Answer::No)
        return {};
    CompositionRecalcResult result;
    // An empty list means every card to RecomputeCards, so No without a selected dish must not
    // reach it.
    if (answer == Prompt::Answer::Yes)
        result = RecomputeCards(session, {});
    else if (selectedCard > 0)
        result = RecomputeCards(session, { selectedCard });
    // Set here as well, because No without a selected dish skips RecomputeCards and would
    // otherwise look like a cancelled command.
    result.ran = true;
    QString text = u"Расчет химического состава завершен."_s;
    if (code == WindowState::Recipes)
        text += u" Данные можно посмотреть в справочнике \"Технологические карты\"."_s;
    // A card that could not be recomputed is named, never passed over in silence.
    if (!result.failed.isEmpty())
        text += u"\n\nНе удалось рассчитать химический состав технологических карт: "_s + result.failed.join(u", "_s)
            + u"."_s;
    if (session.prompt)
        session.prompt->message(text, result.failed.isEmpty() ? Prompt::Icon::Information : Prompt::Icon::Warning);
    return result;
}

// The result says that the person agreed, not that the update succeeded: it is true without a
// database and after a failed UPDATE too.
bool IncludeAllVitamins(Session& session)
{
    if (ask(session, u"Включить в расчет все витамины?"_s, Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
        return false;
    Database* db = session.db();
    if (!db)
        return true;
    const Sql::FailureWatch watch(*db);
    if (!Sql::execute(*db, u"UPDATE vitamin SET ispCard = -1"_s) && session.prompt)
        session.prompt->message(watch.told(u"Не удалось включить витамины в расчет."_s), Prompt::Icon::Warning);
    return true;
}

// False only when the person did not confirm; a deletion that failed still returns true after its
// message.
bool DeleteAllNorms(Session& session, qint64 typeEating, const QString& typeText)
{
    const QString question = u"Удалить нормы для типа довольствующего  \""_s + typeText
        + u"\" полностью? Внимание: отменить удаление будет невозможно, все данные придется вводить заново. "
          "Продолжить?"_s;
    if (ask(session, question, Prompt::Buttons::OkCancel) != Prompt::Answer::Ok)
        return false;
    if (session.prompt)
        session.prompt->status(u"Идет удаление норм питания..."_s);
    Database* db = session.db();
    if (!db)
        return true;
    const Sql::FailureWatch watch(*db);
    bool ok = false;
    {
        TransactionGuard tx(*db);
        // NORMS_POINT goes first because its rows are found through norms; with norms emptied
        // first the subquery would find nothing and they would stay behind. The chain commits only
        // after both deletions succeeded, and the enclosing block ends the transaction before a
        // message is shown.
        ok = tx.active()
            && Sql::execute(*db,
                u"DELETE FROM NORMS_POINT WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?)"_s,
                { typeEating })
            && Sql::execute(*db, u"DELETE FROM norms WHERE id_type_eating = ?"_s, { typeEating }) && tx.commit();
    }
    if (!ok && session.prompt)
        session.prompt->message(
            watch.told(u"Не удалось удалить нормы питания. Данные не изменены."_s), Prompt::Icon::Warning);
    return true;
}

qint64 EaterTypeOfOutputLine(Session& session, const QString& typeText)
{
    Database* db = session.db();
    if (!db || typeText.isEmpty())
        return 0;
    // With the switch on, the query rebuilds the line's text from the short name, ". " and the
    // menu type, and needs an exact match, so this format must stay the same as the list's. A
    // switch that cannot be read counts as off.
    if (InfSwitch(db, u"tipAndtip"_s).value_or(false))
        return LookupValue(db,
            u"SELECT t.id FROM type_eating t JOIN type_menu m ON m.id = t.id_type_menu "
            "WHERE t.status <> 0 AND t.shname || '. ' || m.tname = ?"_s,
            u"id"_s, { typeText })
            .id();
    return LookupValue(db, u"SELECT id FROM type_eating WHERE status <> 0 AND shname = ?"_s, u"id"_s, { typeText })
        .id();
}
