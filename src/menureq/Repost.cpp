/*
 * Re-posts the expense documents of menu-requirements from a given day on, after a change that
 * affects which stock lots they draw from. The affected menu-requirements are first read into a
 * list, oldest first; after two confirmations, one transaction deletes their old expense lines and
 * writes the expenses again in that order. A pending mark kept through RepostPending ties the runs
 * together: it is recorded when the user declines, cleared when a run succeeds or finds nothing to
 * do, and read to choose the start day of a later run.
 */
#include "menureq/Repost.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "menureq/MenuReqExpense.h"
#include "store/RepostPending.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {

// One row of the selection query. The day menu and store are 0 when the menu-requirement has no
// menutm row or the column there is null.
struct Selected {
    qint64 menuReq = 0;
    qint64 dayMenu = 0;
    qint64 store = 0;
};

// Needs `selected` in posting order, since each expense is written against the stock left by those
// before it. It returns false at the first failure, before the commit is reached.
bool repostAll(Session& session, const QList<Selected>& selected, const QDate& from)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    // The old lines of every expense to re-post go first, so that a later one's old issue does not
    // hold lots that an earlier one may now take.
    for (const Selected& s : selected) {
        if (!Sql::execute(db,
                QStringLiteral(
                    "DELETE FROM expense WHERE id_expence_docum IN (SELECT id_ex FROM menutr WHERE IDM = ?)"),
                { s.menuReq }))
            return false;
    }
    int n = 0;
    for (const Selected& s : selected) {
        // Counted before the skip below, so the progress still reaches the full total when some
        // entries have no day menu.
        prompt.progress(++n, int(selected.size()));
        if (s.dayMenu <= 0)
            continue;
        if (!RepostMenuReqExpense(session, s.dayMenu, s.menuReq, s.store))
            return false;
    }
    // The pending mark is cleared inside the same transaction as the new expenses, so it cannot
    // disappear unless they are committed too.
    return RepostPending::clearFrom(db, from) && guard.commit();
}

} // namespace

RepostOutcome RepostAfterChange(Session& session, const RepostRequest& request)
{
    // Whatever the outcome, the open reference window shows the stock as the run left it.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    QList<Selected> selected;
    QString sql = QStringLiteral("SELECT r.IDM, ifnull(m.ID_day_menu, 0), ifnull(m.IDSkl, 0) FROM menutr r ");
    QVariantList params;
    // The placeholder in this join stands before the one for the date in the WHERE clause, so the
    // day menu has to be added to `params` first.
    if (request.excludedDayMenu) {
        sql += QStringLiteral("JOIN menutm m ON m.IDM = r.IDM AND m.ID_day_menu <> ? ");
        params << *request.excludedDayMenu;
    } else {
        // Joining only the row with the lowest IDTM gives one result per menu-requirement however
        // many menutm rows it has; the left join keeps those with none.
        sql += QStringLiteral("LEFT JOIN menutm m ON m.IDTM = (SELECT min(IDTM) FROM menutm WHERE IDM = r.IDM) ");
    }
    // Oldest first, ties by IDM: requirement 9 of 10 May is posted before requirement 7 of 12 May,
    // so the earlier day takes its lots first.
    sql += QStringLiteral("WHERE r.date >= ? AND r.status <> 0 ORDER BY r.date, r.IDM");
    params << Sql::dateValue(request.from);
    const QString failed = QStringLiteral(
        "Перерасчет остатков партий продуктов не выполнен: возникла ошибка при записи документов расхода. "
        "Данные остались прежними.");
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
            selected.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong() });
        })) {
        prompt.message(failed, Prompt::Icon::Warning);
        return RepostOutcome::Failed;
    }
    if (selected.isEmpty()) {
        if (!RepostPending::clearFrom(db, request.from))
            return RepostOutcome::Failed;
        return RepostOutcome::NothingToRepost;
    }
    const QString date = QLocale(QLocale::Russian, QLocale::Russia).toString(request.from, QLocale::ShortFormat);
    // The conditions short-circuit: the second question appears only after a yes to the first, and
    // windows are closed only after both. A `closeWindows` that returns false counts as a refusal;
    // an empty one is no obstacle.
    const bool agreed
        = prompt.ask(QStringLiteral("Изменения этого документа затрагивают партионный учет продуктов на складе. Сейчас "
                                    "программа будет заново заполнять и утверждать документы по расходу продуктов (на "
                                    "основании утвержденных меню-требований), начиная с даты ")
                  + date + QStringLiteral(". Это может занять несколько минут. Выполнить?"),
              Prompt::Buttons::YesNo, Prompt::Icon::Question)
            == Prompt::Answer::Yes
        && prompt.ask(QStringLiteral("Внимание: документы \"Расход\" будут заполнены заново. Если Вы вручную "
                                     "корректировали эти документы то изменения, внесенные вручную, начиная с даты ")
                   + date
                   + QStringLiteral(" будут потеряны. (Меню-требования, заказ, приход, списание остаются без "
                                    "изменений.) Выполнить?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Question)
            == Prompt::Answer::Yes
        && (!request.closeWindows || request.closeWindows());
    if (!agreed) {
        // The day stays pending, so that the next re-posting still starts from it.
        static_cast<void>(RepostPending::record(db, request.from));
        prompt.message(QStringLiteral("Поскольку перерасчет расходования партий продуктов не был выполнен, то остатки "
                                      "по складу по партиям товаров могут быть некорректны. Общее количество "
                                      "оставшихся продуктов по всем партиям остается верным."),
            Prompt::Icon::Information);
        return RepostOutcome::Declined;
    }
    const bool done = repostAll(session, selected, request.from);
    // Reset on success and failure alike, before either message is shown.
    prompt.progress(0, 0);
    if (!done) {
        prompt.message(failed, Prompt::Icon::Warning);
        return RepostOutcome::Failed;
    }
    prompt.message(
        QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена."), Prompt::Icon::Information);
    return RepostOutcome::Reposted;
}

RepostOutcome RepostPendingChanges(
    Session& session, const std::function<bool()>& closeWindows, const std::function<void()>& refreshWindows)
{
    const auto day = RepostPending::earliest(*session.db());
    if (!day) {
        session.prompt->message(QStringLiteral("Перерасчет остатков партий продуктов не выполнен: возникла ошибка при "
                                               "записи документов расхода. Данные остались прежними."),
            Prompt::Icon::Warning);
        return RepostOutcome::Failed;
    }
    // An invalid date means that no day is pending, unlike the empty optional above, which is a
    // failure. RepostAfterChange is not reached here, so the refresh it would do on leaving is
    // called directly.
    if (!day->isValid()) {
        if (refreshWindows)
            refreshWindows();
        return RepostOutcome::NothingToRepost;
    }
    // With no day menu excluded, the left join variant of the query is used.
    return RepostAfterChange(session, { *day, std::nullopt, closeWindows, refreshWindows });
}
