#include "posting/Repost.h"

#include "common/Prompt.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqNeeds.h"
#include "menureq/MenuRequirement.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "sql/SqlRows.h"
#include "store/DocumentSum.h"
#include "store/LotIssue.h"
#include "store/LotMoney.h"
#include "store/RepostPending.h"
#include "store/RepostScope.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The refilled expense documents as the person knows them: number and date.
std::optional<QStringList> documentNames(Database& db, const QList<qint64>& documents)
{
    QStringList names;
    for (qint64 document : documents) {
        bool read = false;
        if (!Sql::forEachRow(db, QStringLiteral("SELECT \"№docum\", ddate FROM expence_docum WHERE id = ?"),
                { document }, [&](const QSqlQuery& q) {
                    read = true;
                    names << QStringLiteral("№ %1 от %2")
                                 .arg(q.value(0).toString(),
                                     Sql::toDate(q.value(1)).toString(QStringLiteral("dd.MM.yyyy")));
                }))
            return std::nullopt;
        if (!read)
            return std::nullopt;
    }
    return names;
}

// A line of an expense as it stood before the re-posting deleted it.
struct OldLine {
    qint64 document = 0;
    qint64 typeEating = 0;
    qint64 lot = 0;
    double quantity = 0;
};

// Grams by expense document, type of eaters and product.
using IssuedKey = std::tuple<qint64, qint64, qint64>;

// What `oldLines` issued of the documents, types of eaters and products of `shortages`, in grams: a
// line counts the product and unit its lot had when it was issued (`lotsBefore` for the lots the
// change gave another), the others' the ledger read are not read again.
std::optional<std::map<IssuedKey, double>> issuedBefore(Database& db, const QList<RepostShortage>& shortages,
    const std::vector<OldLine>& oldLines, const LotLedger& ledger,
    const QHash<qint64, std::pair<qint64, double>>& lotsBefore)
{
    std::map<IssuedKey, double> grams;
    QSet<qint64> documents;
    for (const RepostShortage& shortage : shortages) {
        documents.insert(shortage.document);
        for (const NotIssued& line : shortage.notIssued)
            grams[{ shortage.document, line.typeEating, line.productId }] = 0;
    }
    QHash<qint64, std::pair<qint64, double>> lots; // lot -> product, grams per unit
    QSet<qint64> lotSet;
    for (const OldLine& line : oldLines)
        if (documents.contains(line.document) && !lots.contains(line.lot)) {
            if (const auto was = lotsBefore.constFind(line.lot); was != lotsBefore.cend())
                lots.insert(line.lot, *was);
            else if (const auto known = ledger.productGrams(line.lot))
                lots.insert(line.lot, *known);
            else
                lotSet.insert(line.lot);
        }
    QVariantList params;
    const QString in = Sql::idMarks(QList<qint64>(lotSet.cbegin(), lotSet.cend()), params);
    if (!lotSet.isEmpty()
        && !Sql::forEachRow(db,
            QStringLiteral("SELECT s.id, s.id_product, ifnull(u.koef, 0) FROM storage s LEFT JOIN ed_izmer u ON u.id "
                           "= s.id_ed_izmer WHERE s.id IN (%1)")
                .arg(in),
            params, [&](const QSqlQuery& q) {
                lots.insert(q.value(0).toLongLong(), { q.value(1).toLongLong(), q.value(2).toDouble() });
            }))
        return std::nullopt;
    for (const OldLine& line : oldLines) {
        const auto lot = lots.constFind(line.lot);
        if (lot == lots.cend())
            continue;
        const auto key = grams.find({ line.document, line.typeEating, lot->first });
        if (key != grams.end())
            key->second += line.quantity * lot->second;
    }
    return grams;
}

// The totals of the documents the run refilled or emptied, once for the run, and of those whose line
// comes last on a lot whose lines moved (SaveDocumentSums). When the run kept every document as the file
// held it (nothing moved, each posted with every line on a lot), their totals are worked out from the
// lines the run held and the lots the ledger read: a line that cannot have left its lot at zero takes its
// own quantity x price, and only the lots where one may have are read again (their other lines; the held
// ones are given). The amount of every line of those documents goes into `lineAmounts` by the line's id.
bool saveTotals(Database& db, const LotLedger& ledger, const std::vector<HeldExpenseLine>& held, int roundingDigits,
    QHash<qint64, qint64>& lineAmounts)
{
    const QList<qint64> documents = ledger.documentsToTotal();
    const QList<qint64> moved = ledger.movedLots();
    const QHash<qint64, QList<qint64>>& kept = ledger.keptOnLots();
    if (!moved.isEmpty()
        || !std::all_of(documents.cbegin(), documents.cend(), [&](qint64 id) { return kept.contains(id); }))
        return SaveDocumentSums(db, WindowState::Expenses, documents, moved, roundingDigits, kept, &lineAmounts);
    QHash<qint64, qint64> totals;
    for (const qint64 id : documents)
        totals.insert(id, 0);
    std::vector<LotMoney::DraftLine> whole; // the lines on lots read again
    QHash<qint64, qint64> documentOf;
    lineAmounts.reserve(qsizetype(held.size()));
    for (const HeldExpenseLine& line : held) {
        const auto total = totals.find(line.document);
        if (total == totals.end())
            continue;
        if (const auto price = ledger.plainPrice(line.lot)) {
            const qint64 amount = LotMoney::kopecks(line.quantity, *price);
            *total += amount;
            lineAmounts.insert(line.id, amount);
        } else {
            whole.push_back({ line.id, line.lot, line.quantity, 0 });
            documentOf.insert(line.id, line.document);
        }
    }
    if (!whole.empty()) {
        // The documents to total are the held ones, kept as the run read them: their lines are given with
        // their days rather than read again with the lots' other lines.
        QVariantList params;
        const QString marks = Sql::idMarks(documents, params);
        QHash<qint64, std::string> dayOf;
        // The day as the lots' lines are read with it.
        if (!Sql::forEachRawRow(db,
                QStringLiteral("SELECT id, substr(ddate, 1, 10) FROM expence_docum WHERE id IN (%1)").arg(marks),
                params, [&](const Sql::RowReader& row) {
                    dayOf.insert(row.int64(0), std::string(row.utf8View(1).value_or(std::string_view())));
                }))
            return false;
        std::vector<LotMoney::KnownLine> known;
        known.reserve(held.size());
        for (const HeldExpenseLine& line : held)
            known.push_back(
                { line.lot, { LotMoney::Issue, line.id, line.document, dayOf.value(line.document), line.quantity } });
        const auto amounts = LotMoney::lineAmounts(db, LotMoney::Issue, whole, documents, known);
        if (!amounts)
            return false;
        for (const LotMoney::DraftLine& line : whole) {
            const qint64 amount = amounts->value(line.id);
            totals[documentOf.value(line.id)] += amount;
            lineAmounts.insert(line.id, amount);
        }
    }
    QList<std::pair<qint64, std::optional<qint64>>> stored;
    for (const qint64 id : documents)
        stored.append({ id, totals.value(id) });
    return StoreDocumentSums(db, WindowState::Expenses, stored, roundingDigits);
}

} // namespace

QString RepostDoneText()
{
    return QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена.");
}

QString RepostDeclinedText()
{
    return QStringLiteral("Поскольку перерасчет расходования партий продуктов не был выполнен, то остатки по складу по "
                          "партиям товаров могут быть некорректны. Общее количество оставшихся продуктов по всем "
                          "партиям остается верным.");
}

QString StatementFailureNote(const Database& db, quint64 since)
{
    const QString reason = Sql::failureReason(db, since);
    return reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
}

QString RepostFailedText(const Database& db, quint64 since)
{
    return QStringLiteral("Перерасчет остатков партий продуктов не выполнен: возникла ошибка при записи документов "
                          "расхода%1. Данные остались прежними.")
        .arg(StatementFailureNote(db, since));
}

std::optional<AskedRepost> SelectRepost(Session& session, const RepostRequest& request)
{
    Database& db = *session.db();
    const quint64 failures = Sql::statementFailures(db);
    AskedRepost asked;
    asked.from = request.from;
    // The same selection a new issue reads as refilled after it (RefilledAfterIssue).
    const auto approved = ApprovedMenuReqsFrom(db, request.from, request.excludedDayMenu);
    if (!approved) {
        session.prompt->message(RepostFailedText(db, failures), Prompt::Icon::Warning);
        return std::nullopt;
    }
    for (const ApprovedMenuReq& m : *approved)
        asked.items.append({ m.menuReq, m.dayMenu, m.store });
    return asked;
}

void AskRepostQuestions(Session& session, const RepostRequest& request, AskedRepost& asked)
{
    asked.agreed = false;
    if (asked.items.isEmpty())
        return;
    Prompt& prompt = *session.prompt;
    const QString date = QLocale(QLocale::Russian, QLocale::Russia).toString(request.from, QLocale::ShortFormat);
    asked.agreed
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
}

std::optional<AskedRepost> AskRepost(Session& session, const RepostRequest& request)
{
    auto asked = SelectRepost(session, request);
    if (asked)
        AskRepostQuestions(session, request, *asked);
    return asked;
}

std::optional<RepostedExpenses> RepostAsked(Session& session, const AskedRepost& asked, QString& refusal)
{
    Database& db = *session.db();
    if (asked.items.isEmpty())
        return RepostPending::clearFrom(db, asked.from) ? std::optional<RepostedExpenses>(RepostedExpenses {})
                                                        : std::nullopt;
    // The day stays pending, so that the next re-posting still starts from it.
    if (!asked.agreed)
        return RepostPending::record(db, asked.from) ? std::optional<RepostedExpenses>(RepostedExpenses {})
                                                     : std::nullopt;
    Prompt& prompt = *session.prompt;
    // Inside a caller's transaction, which the caller rolls back whole when the run fails, the run opens no
    // savepoint of its own: the engine would keep every page the run changes again, in a journal it walks
    // at the end of each statement.
    std::optional<TransactionGuard> guard;
    if (!db.inTransaction())
        guard.emplace(db);
    if (guard && !guard->active())
        return std::nullopt;
    // The old lines of every expense to re-post go first, so that a later one's old issue does not
    // hold lots that an earlier one may now take: the ledger counts them gone from the start, while
    // the file keeps them until their document is written, and keeps those of a document that comes
    // out the same. They are kept aside, so that only what the re-posting takes from a day is told short.
    // Read at once for every menu-requirement, then taken in the order of the run.
    QList<qint64> menuReqs;
    for (const RepostItem& item : asked.items)
        if (!menuReqs.contains(item.menuReq))
            menuReqs << item.menuReq;
    QHash<qint64, std::vector<HeldExpenseLine>> linesOf;
    if (!Sql::forEachIdChunk(menuReqs, [&](const QString& marks, const QVariantList& params) {
            return Sql::forEachRawRow(db,
                QStringLiteral("SELECT r.IDM, e.id_expence_docum, ifnull(e.id_type_eating, 0), e.id_storage, "
                               "e.quantity, typeof(e.id_storage) = 'integer', typeof(e.id_type_eating) = 'integer' "
                               "AND typeof(e.quantity) = 'real', e.id FROM menutr r CROSS JOIN expense e ON "
                               "e.id_expence_docum = r.id_ex WHERE r.IDM IN (%1)")
                    .arg(marks),
                params, [&](const Sql::RowReader& row) {
                    linesOf[row.int64(0)].push_back({ row.int64(7), row.int64(1), row.int64(3), row.real(4),
                        row.int64(2), row.int64(5) != 0, row.int64(6) != 0 });
                });
        }))
        return std::nullopt;
    std::vector<OldLine> oldLines;
    std::vector<HeldExpenseLine> held;
    QSet<qint64> heldDocuments;
    for (const RepostItem& item : asked.items) {
        auto lines = linesOf.find(item.menuReq);
        if (lines == linesOf.end() || lines->empty())
            continue;
        std::sort(lines->begin(), lines->end(),
            [](const HeldExpenseLine& a, const HeldExpenseLine& b) { return a.id < b.id; });
        // A document two menu-requirements share: its lines once, as one deletion took them.
        const qint64 document = lines->front().document;
        if (heldDocuments.contains(document))
            continue;
        heldDocuments.insert(document);
        for (const HeldExpenseLine& line : *lines) {
            oldLines.push_back({ line.document, line.typeEating, line.lot, line.quantity });
            held.push_back(line);
        }
    }
    // What each day asks for, read before anything is written (the run writes none of it), so that
    // the lots of every product of the run are read once, together, and followed day by day in memory.
    // The needs of every day in one read.
    QList<std::pair<qint64, qint64>> days;
    for (const RepostItem& item : asked.items)
        days.append({ item.dayMenu > 0 ? item.dayMenu : 0, item.dayMenu > 0 ? item.menuReq : 0 });
    auto needs = RepostNeeds(db, days);
    if (!needs)
        return std::nullopt;
    QList<qint64> products;
    QSet<qint64> productSet;
    for (const QList<IssueNeed>& ofDay : std::as_const(*needs))
        for (const IssueNeed& need : ofDay)
            if (!productSet.contains(need.productId)) {
                productSet.insert(need.productId);
                products << need.productId;
            }
    LotLedger ledger(db, asked.from, session.settings ? StartupSettings::roundingDigits(*session.settings) : 3);
    if (!ledger.hold(held) || !ledger.prepare(products))
        return std::nullopt;
    QList<qint64> documents;
    QList<qint64> documentOfItem(asked.items.size(), 0);
    RepostedExpenses done;
    int n = 0;
    bool ok = true;
    for (qsizetype i = 0; i < asked.items.size(); ++i) {
        const RepostItem& item = asked.items.at(i);
        prompt.progress(++n, int(asked.items.size()));
        if (item.dayMenu <= 0)
            continue;
        const auto expense
            = RepostMenuReqExpense(session, item.dayMenu, item.menuReq, item.store, &ledger, &needs->at(i));
        if (!expense) {
            ok = false;
            break;
        }
        documentOfItem[i] = expense->documentId;
        if (!documents.contains(expense->documentId))
            documents << expense->documentId;
        if (!expense->notIssued.isEmpty())
            done.shortages.append({ expense->documentId, expense->notIssued });
    }
    prompt.progress(0, 0);
    // The old lines of an expense the run did not write again go, as those of the others did. Then
    // the totals, once for the run: of every document refilled or emptied (one that came out the same
    // may still stand on lots whose price moved since), and of those whose line comes last on a lot
    // whose lines moved.
    QHash<qint64, qint64> lineAmounts;
    if (!ok || !ledger.deleteHeld() || !saveTotals(db, ledger, held, session.startup.RoundingDigits, lineAmounts)
        || !RepostPending::clearFrom(db, asked.from))
        return std::nullopt;
    done.totalled = ledger.documentsToTotal();
    // A menu-requirement priced at delivery prices costs what its lots now do: its journal shows the cost
    // its window does. Its needs are those the run issued, which it leaves as they were. The lines of a
    // posted expense the run totalled are priced as its total just priced them, each on a lot the ledger
    // read; the money of the others (drafts, a line on a lot the ledger did not read) is read together, the
    // lots they draw on once.
    QHash<qint64, std::vector<MenuReqPricedLine>> keptLines;
    {
        const QHash<qint64, QList<qint64>>& kept = ledger.keptOnLots();
        QSet<qint64> unknown;
        for (const HeldExpenseLine& line : held) {
            if (!kept.contains(line.document) || unknown.contains(line.document))
                continue;
            const auto lot = ledger.productGrams(line.lot);
            const auto amount = lineAmounts.constFind(line.id);
            if (!lot || amount == lineAmounts.cend()) {
                unknown.insert(line.document);
                keptLines.remove(line.document);
                continue;
            }
            keptLines[line.document].push_back({ line.typeEating, lot->first, lot->second, line.quantity, *amount });
        }
    }
    // The posted documents it wrote anew: their lines read back together by their documents.
    {
        QList<qint64> rewritten;
        for (const qint64 document : std::as_const(done.totalled))
            if (!ledger.keptOnLots().contains(document))
                rewritten << document;
        QList<qint64> posted;
        if (!Sql::forEachIdChunk(rewritten, [&](const QString& marks, const QVariantList& params) {
                return Sql::forEachRawRow(db,
                    QStringLiteral("SELECT id FROM expence_docum WHERE id IN (%1) AND ifnull(status, 0) <> 0")
                        .arg(marks),
                    params, [&](const Sql::RowReader& row) { posted << row.int64(0); });
            }))
            return std::nullopt;
        QHash<qint64, std::vector<MenuReqPricedLine>> written;
        for (const qint64 document : std::as_const(posted))
            written[document];
        QSet<qint64> unknown;
        if (!Sql::forEachIdChunk(posted, [&](const QString& marks, const QVariantList& params) {
                return Sql::forEachRawRow(db,
                    QStringLiteral("SELECT id_expence_docum, id, ifnull(id_type_eating, 0), CASE WHEN "
                                   "typeof(id_storage) = 'integer' THEN id_storage ELSE 0 END, ifnull(quantity, 0) "
                                   "FROM expense WHERE id_expence_docum IN (%1) ORDER BY id")
                        .arg(marks),
                    params, [&](const Sql::RowReader& row) {
                        const qint64 document = row.int64(0);
                        const auto lot = ledger.productGrams(row.int64(3));
                        const auto amount = lineAmounts.constFind(row.int64(1));
                        if (!lot || amount == lineAmounts.cend())
                            unknown.insert(document);
                        else
                            written[document].push_back(
                                { row.int64(2), lot->first, lot->second, row.real(4), *amount });
                    });
            }))
            return std::nullopt;
        for (auto it = written.begin(); it != written.end(); ++it)
            if (!unknown.contains(it.key()))
                keptLines.insert(it.key(), std::move(*it));
    }
    QList<MenuReqMoneyRequest> priced;
    QList<qint64> pricedMenuReqs;
    for (qsizetype i = 0; i < asked.items.size(); ++i) {
        const RepostItem& item = asked.items.at(i);
        if (item.dayMenu > 0) {
            const auto lines = keptLines.constFind(documentOfItem.at(i));
            priced.append({ item.dayMenu, item.menuReq, false, item.store, MenuReqIssueDigits(session), &needs->at(i),
                lines == keptLines.cend() ? nullptr : &*lines });
            pricedMenuReqs.append(item.menuReq);
        }
    }
    const QList<std::optional<double>> costs = SavedMenuReqCosts(db, priced);
    for (qsizetype i = 0; i < costs.size(); ++i)
        if (costs.at(i) && !StoreMenuReqCost(db, pricedMenuReqs.at(i), *costs.at(i), refusal))
            return std::nullopt;
    // A day short already before the re-posting (no lots for it then either) is not its doing:
    // only what it issues less of than the old lines did is told.
    if (!done.shortages.isEmpty()) {
        auto before = asked.issuedBefore ? std::optional<std::map<IssuedKey, double>>(std::map<IssuedKey, double>())
                                         : issuedBefore(db, done.shortages, oldLines, ledger, asked.lotsBefore);
        if (!before)
            return std::nullopt;
        if (asked.issuedBefore)
            for (const IssuedGrams& line : *asked.issuedBefore)
                (*before)[{ line.document, line.typeEating, line.product }] += line.grams;
        for (RepostShortage& shortage : done.shortages)
            shortage.notIssued.removeIf([&](const NotIssued& line) {
                const auto was = before->find({ shortage.document, line.typeEating, line.productId });
                const double issued = line.neededGrams - line.grams;
                return was == before->end() || was->second - issued <= 1e-6;
            });
        done.shortages.removeIf([](const RepostShortage& shortage) { return shortage.notIssued.isEmpty(); });
    }
    auto names = documentNames(db, documents);
    if (!names || (guard && !guard->commit()))
        return std::nullopt;
    done.documents = *names;
    return done;
}

bool KeepLotsBefore(Database& db, AskedRepost& asked, const QList<qint64>& lots)
{
    // As the old lines are counted: a lot's unit by its factor.
    return Sql::forEachIdChunk(lots, [&](const QString& in, const QVariantList& params) {
        return Sql::forEachRow(db,
            QStringLiteral("SELECT s.id, s.id_product, ifnull(u.koef, 0) FROM storage s LEFT JOIN ed_izmer u ON "
                           "u.id = s.id_ed_izmer WHERE s.id IN (%1)")
                .arg(in),
            params, [&](const QSqlQuery& q) {
                asked.lotsBefore.insert(q.value(0).toLongLong(), { q.value(1).toLongLong(), q.value(2).toDouble() });
            });
    });
}

bool KeepIssuedBefore(Database& db, AskedRepost& asked)
{
    QList<IssuedGrams> issued;
    QList<qint64> menuReqs;
    for (const RepostItem& item : asked.items)
        menuReqs << item.menuReq;
    if (!menuReqs.isEmpty()) {
        QVariantList params;
        const QString in = Sql::idMarks(menuReqs, params);
        // As RepostAsked counts the old lines: a lot's unit by its factor, a line whose lot is gone left out.
        if (!Sql::forEachRow(db,
                QStringLiteral("SELECT e.id_expence_docum, ifnull(e.id_type_eating, 0), s.id_product, "
                               "sum(e.quantity * ifnull(u.koef, 0)) FROM expense e JOIN storage s ON s.id = "
                               "e.id_storage LEFT JOIN ed_izmer u ON u.id = s.id_ed_izmer WHERE e.id_expence_docum IN "
                               "(SELECT id_ex FROM menutr WHERE IDM IN (%1)) GROUP BY 1, 2, 3")
                    .arg(in),
                params, [&](const QSqlQuery& q) {
                    issued.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                        q.value(3).toDouble() });
                }))
            return false;
    }
    asked.issuedBefore = issued;
    return true;
}

void ShowRepostShortages(Session& session, const QList<RepostShortage>& shortages)
{
    if (shortages.isEmpty())
        return;
    Database& db = *session.db();
    // A month of days short of several products is more than a message holds.
    constexpr int kShownLines = 30;
    QStringList lines;
    int more = 0;
    for (const RepostShortage& shortage : shortages) {
        // Only the lines shown are worded: a month short of many products counts the rest.
        const qsizetype shown = std::min(shortage.notIssued.size(), qsizetype(kShownLines - lines.size()));
        more += int(shortage.notIssued.size() - shown);
        if (shown == 0)
            continue;
        const auto name = documentNames(db, { shortage.document });
        const QString document = name && !name->isEmpty() ? name->first() : QString();
        for (const QString& line : NotIssuedLines(db, shortage.notIssued.first(shown)))
            lines << QStringLiteral("%1: %2").arg(document, line);
    }
    if (more > 0)
        lines << QStringLiteral("… и еще строк: %1").arg(more);
    session.prompt->message(QStringLiteral("Заново заполненные документы расхода выдают меньше, чем требуют "
                                           "меню-требования их дней (")
            + NotIssuedReason() + QStringLiteral("):\n") + lines.join(QLatin1Char('\n')),
        Prompt::Icon::Warning);
}
