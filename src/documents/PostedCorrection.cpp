#include "documents/PostedCorrection.h"

#include "common/Database.h"
#include "common/NumberInput.h"
#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLayout.h"
#include "menureq/Repost.h"
#include "store/LotBalances.h"
#include "store/RepostPending.h"

#include <QHash>
#include <QSqlQuery>

namespace {

const QString kFailed = QStringLiteral("Строки документа не изменены: не удалось перепровести склад. Данные остались "
                                       "прежними.");

// The lots the document's lines hold: a receipt's own lots, the lots an expense or write-off draws on.
std::optional<QList<qint64>> documentLots(Database& db, WindowState kind, qint64 id)
{
    QString sql;
    switch (kind) {
    case WindowState::Receipts:
        sql = QStringLiteral("SELECT id FROM storage WHERE id_receipt = ? ORDER BY id");
        break;
    case WindowState::Expenses:
        sql = QStringLiteral("SELECT DISTINCT id_storage FROM expense WHERE id_expence_docum = ? ORDER BY id_storage");
        break;
    default:
        sql = QStringLiteral(
            "SELECT DISTINCT id_storage FROM spisanie_point WHERE id_spisanie = ? ORDER BY id_storage");
        break;
    }
    QList<qint64> lots;
    if (!Sql::forEachRow(db, sql, { id }, [&](const QSqlQuery& q) { lots << q.value(0).toLongLong(); }))
        return std::nullopt;
    return lots;
}

// The lowest balance of each counted lot from `day` on; lots that do not count are left out.
std::optional<QHash<qint64, double>> lowestBalances(Database& db, const QList<qint64>& lots, const QDate& day)
{
    LotBalanceOptions options;
    options.date = day;
    const LotBalances balances(db);
    QHash<qint64, double> lowest;
    for (qint64 lot : lots) {
        const auto l = balances.lowestFrom(options, lot);
        if (!l)
            return std::nullopt;
        if (l->counted)
            lowest.insert(lot, Rounding::roundEven(l->balance, 6));
    }
    return lowest;
}

// The first lot that went below zero and lower than it was: its product and balance.
struct Overdrawn {
    QString product;
    double balance = 0;
};

std::optional<std::optional<Overdrawn>> overdrawn(
    Database& db, const QHash<qint64, double>& before, const QHash<qint64, double>& after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.value() >= 0 || it.value() >= before.value(it.key(), 0))
            continue;
        const LookupResult product = LookupValue(&db,
            QStringLiteral("SELECT p.pname FROM storage s JOIN products p ON p.id = s.id_product WHERE s.id = ?"),
            QStringLiteral("pname"), { it.key() });
        if (product.failed())
            return std::nullopt;
        return std::optional<Overdrawn>(Overdrawn { product.text(), it.value() });
    }
    return std::optional<Overdrawn>();
}

} // namespace

bool ChangeDocumentLines(Session& session, const LineChangeRequest& request, const std::function<bool()>& change)
{
    if (!Documents::MovesStock(request.kind) || request.documentId <= 0)
        return change();
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const Documents::Layout layout = Documents::LayoutOf(request.kind, QString());
    auto header = Sql::select(db,
        QStringLiteral("SELECT status, %1 FROM %2 WHERE id = ?").arg(layout.dateField, layout.headerTable),
        { request.documentId });
    if (!header) {
        prompt.message(QStringLiteral("Не удалось прочитать состояние документа."), Prompt::Icon::Warning);
        return false;
    }
    if (!header->next() || !Sql::toBool(header->value(0)))
        return change();
    const QDate day = Sql::toDate(header->value(1));
    const auto pending = RepostPending::earliest(db);
    LookupResult ownDayMenu;
    if (request.kind == WindowState::Expenses)
        ownDayMenu = LookupValue(&db,
            QStringLiteral("SELECT m.ID_day_menu FROM menutr r JOIN menutm m ON m.IDM = r.IDM WHERE r.id_ex = ? "
                           "ORDER BY m.IDTM"),
            QStringLiteral("ID_day_menu"), { request.documentId });
    if (!day.isValid() || !pending || ownDayMenu.failed()) {
        prompt.message(QStringLiteral("Не удалось прочитать состояние документа."), Prompt::Icon::Warning);
        return false;
    }

    // Asked, and the windows closed, before anything is written: a window closing may save its own
    // work, which a refused correction must not take back with it.
    RepostRequest repost;
    repost.from = pending->isValid() && *pending < day ? *pending : day;
    if (ownDayMenu.id() > 0)
        repost.excludedDayMenu = ownDayMenu.id();
    repost.closeWindows = request.closeWindows;
    const auto asked = AskRepost(session, repost);
    if (!asked)
        return false;

    TransactionGuard guard(db);
    const auto lotsBefore = guard.active() ? documentLots(db, request.kind, request.documentId) : std::nullopt;
    const auto before = lotsBefore ? lowestBalances(db, *lotsBefore, day) : std::nullopt;
    if (!before) {
        prompt.message(kFailed, Prompt::Icon::Warning);
        return false;
    }
    if (!change())
        return false;
    const auto reposted = RepostAsked(session, *asked);
    const auto lotsAfter = reposted ? documentLots(db, request.kind, request.documentId) : std::nullopt;
    const auto after = lotsAfter ? lowestBalances(db, *lotsAfter, day) : std::nullopt;
    const auto below = after ? overdrawn(db, *before, *after) : std::nullopt;
    if (!below) {
        guard.rollback();
        prompt.message(reposted ? kFailed : RepostFailedText(), Prompt::Icon::Warning);
        return false;
    }
    if (*below) {
        guard.rollback();
        prompt.message(QStringLiteral("Строки документа не изменены: остаток партии продукта \"%1\" стал бы меньше "
                                      "нуля (%2). Данные остались прежними.")
                           .arg((*below)->product, NumberInput::regionalText((*below)->balance)),
            Prompt::Icon::Warning);
        return false;
    }
    if (!guard.commit()) {
        prompt.message(kFailed, Prompt::Icon::Warning);
        return false;
    }
    if (asked->items.isEmpty())
        return true;
    if (!asked->agreed) {
        prompt.message(RepostDeclinedText(), Prompt::Icon::Information);
        return true;
    }
    QString text = RepostDoneText();
    if (!reposted->isEmpty())
        text += QStringLiteral(" Заново заполнены документы расхода: ") + reposted->join(QStringLiteral(", "))
            + QLatin1Char('.');
    prompt.message(text, Prompt::Icon::Information);
    return true;
}
