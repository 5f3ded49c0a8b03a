/*
 * Refuses a change that would take a lot below zero, by comparing each followed lot's balances day
 * by day before and after the writes. RepostLotCheck::before must run ahead of the change, because
 * refusal compares with the courses it keeps. PendingMoveCheck puts the same check on balances
 * taken with the refilled expenses' lines set aside. RepostChecked joins the refill, the check and
 * the lots' money inside the caller's transaction, and TellRepost reports the outcome. In the
 * checks, a missing value means a failed read, and an empty list or text means nothing was found.
 */
#include "posting/RepostCheck.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "sql/SqlRows.h"
#include "store/LotRule.h"
#include "store/LotTotals.h"
#include "store/PostedLines.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

QString dayText(const QVariant& value)
{
    return Sql::toDate(value).toString(QStringLiteral("dd.MM.yyyy"));
}

// "<kind> № <number> от <day>", the number left out when the document has none.
QString documentName(const QString& kind, const QVariant& number, const QVariant& day)
{
    const QString n = number.toString().trimmed();
    return kind + (n.isEmpty() ? QString() : QStringLiteral(" № ") + n) + QStringLiteral(" от ") + dayText(day);
}

std::optional<QList<qint64>> ids(Database& db, const QString& sql, const QVariantList& params)
{
    QList<qint64> out;
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) { out << q.value(0).toLongLong(); }))
        return std::nullopt;
    return out;
}

// The lots that posted lines dated from `from` on draw on, but for the lines of expense documents
// `refilled`. Only these can go below zero through a re-posting: it issues each refilled day from
// what the lot holds that day, so a lot falls short only on the day of a document it does not refill.
std::optional<QList<qint64>> lotsOtherLinesDrawOn(Database& db, const QList<qint64>& refilled, const QDate& from)
{
    QStringList parts;
    QVariantList params;
    for (const LotRule::Movement& m : LotRule::movements()) {
        PostedLines lines(m);
        lines.from(Sql::dateValue(from), PostedLines::Undated::Left);
        // The refilled ids belong to expense documents, so they are left out of the issued
        // movement alone; in another movement the same number would mean a different document.
        if (m.total == QLatin1String("issued"))
            lines.exceptDocuments(refilled);
        const PostedLines::Query q = lines.select(QStringLiteral("l.id_storage"));
        parts << q.sql;
        // Parameters are added in the order of the query parts, since the joined statement binds
        // them by position. UNION ALL may repeat a lot across movements; the outer DISTINCT drops
        // the repeats.
        params += q.params;
    }
    return ids(db,
        QStringLiteral("SELECT DISTINCT id_storage FROM (%1) ORDER BY 1")
            .arg(parts.join(QStringLiteral(" UNION ALL "))),
        params);
}

// A lot that the change would take below zero on `day`, lower than it was, with the documents of
// that day that it could not cover.
struct Overdrawn {
    qint64 lot = 0;
    QString product;
    QDate day;
    double balance = 0;
    QList<LotDocument> documents;
};

// The overdrawn lot of the earliest day, then of the first product by name; none when the change
// keeps every lot as high as it was or at zero and above (the lots of `atZero` at zero and above,
// whatever they were).
std::optional<std::optional<Overdrawn>> firstOverdrawn(Database& db, const QHash<qint64, LotCourse>& before,
    const QHash<qint64, LotCourse>& after, const QSet<qint64>& atZero)
{
    QList<Overdrawn> found;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const LotCourse& course = it.value();
        if (course.days.empty())
            continue;
        // A lot with no earlier course counts as having stood at 0, which gives it a floor of 0.
        const auto was = before.constFind(it.key());
        const double lowestBefore
            = was != before.cend() && !was->days.empty() ? Rounding::roundEven(was->lowest(), 6) : 0;
        // A lot already below zero may stay there but not sink further. With an earlier lowest of
        // -2 the floor is -2, so -1.5 passes and -3 is reported; with an earlier lowest of 5 the
        // floor is 0. For a lot in atZero the floor is 0 even after -2, so -1.5 is reported too.
        const double floor = atZero.contains(it.key()) ? 0.0 : std::min(0.0, lowestBefore);
        for (const LotDayBalance& d : course.days) {
            // Rounding to six decimals keeps the residue of floating-point sums from being taken
            // for a shortage: -0.0000001 becomes zero and passes.
            const double balance = Rounding::roundEven(d.balance, 6);
            if (balance >= floor)
                continue;
            found.append({ it.key(), QString(), d.day, balance, d.documents });
            // One day per lot is enough, the first in its course under the floor; a deeper fall on
            // a later day is not reported.
            break;
        }
    }
    // The outer optional is set and the inner one empty: the check was made and found nothing. A
    // bare nullopt is kept for a failed read.
    if (found.isEmpty())
        return std::optional<Overdrawn>();
    for (Overdrawn& o : found) {
        const LookupResult product = LookupValue(&db,
            QStringLiteral("SELECT p.pname FROM storage s JOIN products p ON p.id = s.id_product WHERE s.id = ?"),
            QStringLiteral("pname"), { o.lot });
        if (product.failed())
            return std::nullopt;
        o.product = product.text();
    }
    // The lot id settles ties of day and product name, so the same data gives the same refusal
    // each time.
    std::sort(found.begin(), found.end(), [](const Overdrawn& a, const Overdrawn& b) {
        if (a.day != b.day)
            return a.day < b.day;
        const int byName = QString::localeAwareCompare(a.product, b.product);
        if (byName != 0)
            return byName < 0;
        return a.lot < b.lot;
    });
    return std::optional<Overdrawn>(found.first());
}

// A lot as the person finds it in the stock list: where it came from and its sale-by date.
std::optional<QString> lotText(Database& db, qint64 lot)
{
    std::optional<QString> text;
    // The LEFT JOIN keeps a lot that has no receipt. A non-zero status marks an opening balance,
    // described by the lot's own date if it has one; any other lot is described by its receipt, as
    // in "приход № 12 от 05.03.2024, годен до 20.03.2024".
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT ifnull(s.status, 0) <> 0, s.rddate, r.\"№docum\", r.rdate, s.date_realization "
                           "FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt WHERE s.id = ?"),
            { lot }, [&](const QSqlQuery& q) {
                QString t = q.value(0).toBool() ? QStringLiteral("начальный остаток")
                        + (q.value(1).toString().isEmpty() ? QString() : QStringLiteral(" от ") + dayText(q.value(1)))
                                                : documentName(QStringLiteral("приход"), q.value(2), q.value(3));
                if (!q.value(4).isNull() && !q.value(4).toString().isEmpty())
                    t += QStringLiteral(", годен до ") + dayText(q.value(4));
                text = t;
            }))
        return std::nullopt;
    return text.value_or(QString());
}

// The document of that day the lot could not cover: one the re-posting does not fill anew first.
std::optional<QString> documentText(Database& db, const QList<LotDocument>& documents, const QList<qint64>& refilled)
{
    if (documents.isEmpty())
        return QString();
    // The kind is tested before the id because write-offs and expenses are numbered in separate
    // tables: write-off 7 qualifies even when expense 7 is among the refilled. When every document
    // of the day is a refilled expense, the first one is named.
    auto chosen = std::find_if(documents.cbegin(), documents.cend(),
        [&](const LotDocument& d) { return d.kind == LotDocument::Kind::WriteOff || !refilled.contains(d.id); });
    if (chosen == documents.cend())
        chosen = documents.cbegin();
    const bool writeOff = chosen->kind == LotDocument::Kind::WriteOff;
    std::optional<QString> text;
    if (!Sql::forEachRow(db,
            writeOff ? QStringLiteral("SELECT \"№docum\", wdate FROM spisanie WHERE id = ?")
                     : QStringLiteral("SELECT \"№docum\", ddate FROM expence_docum WHERE id = ?"),
            { chosen->id }, [&](const QSqlQuery& q) {
                text = documentName(
                    writeOff ? QStringLiteral("Списание") : QStringLiteral("Расход"), q.value(0), q.value(1));
            }))
        return std::nullopt;
    return text.value_or(QString());
}

// The lots' money could not be counted after the re-posting: the change is not kept, and why is said.
QString MoneyUncountedText(const Database& db, quint64 since, const QString& lead)
{
    return lead
        + QStringLiteral(": не удалось пересчитать суммы партий продуктов%1. Данные остались прежними.")
              .arg(StatementFailureNote(db, since));
}

std::optional<QString> overdrawnText(
    Database& db, const Overdrawn& o, const QList<qint64>& refilled, const QString& lead)
{
    const auto lot = lotText(db, o.lot);
    const auto document = documentText(db, o.documents, refilled);
    if (!lot || !document)
        return std::nullopt;
    // The multi-argument arg() fills all the places in one pass, so a "%1" inside a product name
    // is left as text. For a balance of -2 the sentence reads: остаток партии продукта "Молоко"
    // (приход № 12 от 05.03.2024) стал бы меньше нуля (-2) на 07.03.2024.
    QString text = lead
        + QStringLiteral(": остаток партии продукта \"%1\" (%2) стал бы меньше нуля (%3) на %4")
              .arg(
                  o.product, *lot, TypedNumbers::regionalText(o.balance), o.day.toString(QStringLiteral("dd.MM.yyyy")));
    if (!document->isEmpty())
        text += QStringLiteral(": партии не хватит на документ «%1»").arg(*document);
    return text + QStringLiteral(". Данные остались прежними.");
}

} // namespace

namespace RepostCheck {

// A receipt is traced through the lots that name it, an expense or write-off through its lines,
// and a stock lot is its own answer. An id of zero or less, or another kind of window, gives an
// empty list and not a failure.
std::optional<QList<qint64>> DocumentLots(Database& db, WindowState kind, qint64 id)
{
    if (id <= 0)
        return QList<qint64>();
    switch (kind) {
    case WindowState::Receipts:
        return ids(db, QStringLiteral("SELECT id FROM storage WHERE id_receipt = ? ORDER BY id"), { id });
    case WindowState::Expenses:
        return ids(db,
            QStringLiteral("SELECT DISTINCT id_storage FROM expense WHERE id_expence_docum = ? ORDER BY id_storage"),
            { id });
    case WindowState::WriteOffs:
        return ids(db,
            QStringLiteral("SELECT DISTINCT id_storage FROM spisanie_point WHERE id_spisanie = ? ORDER BY id_storage"),
            { id });
    case WindowState::StockLots:
        return QList<qint64> { id };
    default:
        return QList<qint64>();
    }
}

std::optional<QList<qint64>> RefilledDocuments(Database& db, const AskedRepost& asked)
{
    QList<qint64> menuReqs;
    // An item with no day menu has no link to follow to an expense, so it is passed over. Each
    // menu-requirement is taken once, to bind its id a single time.
    for (const RepostItem& item : asked.items)
        if (item.dayMenu > 0 && !menuReqs.contains(item.menuReq))
            menuReqs << item.menuReq;
    if (menuReqs.isEmpty())
        return QList<qint64>();
    QVariantList params;
    const QString in = Sql::idMarks(menuReqs, params);
    return ids(db,
        QStringLiteral("SELECT DISTINCT id_ex FROM menutr WHERE IDM IN (%1) AND id_ex IS NOT NULL ORDER BY id_ex")
            .arg(in),
        params);
}

} // namespace RepostCheck

// Adds to m_lots and never replaces it, so the second call, from refusal, keeps the lots seen
// before the change and joins those used now. If a document's line moved from lot 4 to lot 9, both
// are then compared.
bool RepostLotCheck::follow(Database& db, const AskedRepost& asked)
{
    const auto own = RepostCheck::DocumentLots(db, m_kind, m_document);
    if (!own)
        return false;
    m_lots += *own;
    // Without agreement no expense is refilled, so only the document's own lots can change.
    if (asked.agreed) {
        const auto refilled = RepostCheck::RefilledDocuments(db, asked);
        const auto drawn = refilled ? lotsOtherLinesDrawOn(db, *refilled, asked.from) : std::nullopt;
        if (!drawn)
            return false;
        m_lots += *drawn;
    }
    // std::unique removes only neighbouring repeats, so the list has to be sorted first.
    std::sort(m_lots.begin(), m_lots.end());
    m_lots.erase(std::unique(m_lots.begin(), m_lots.end()), m_lots.end());
    return true;
}

// Gathers the lots that must end at zero or above. It runs before and after the refill, so the set
// holds both the lots the expenses left and those they moved onto. It only tightens the floor: a
// lot missing from m_lots is not checked for being here.
bool RepostLotCheck::touch(Database& db, const AskedRepost& asked)
{
    if (!m_atZero || !asked.agreed)
        return true;
    const auto refilled = RepostCheck::RefilledDocuments(db, asked);
    if (!refilled)
        return false;
    if (refilled->isEmpty())
        return true;
    QVariantList params;
    const QString in = Sql::idMarks(*refilled, params);
    // Straight from the document's index, each line's lot put in the set: a month's lines made the
    // engine sort them all for DISTINCT.
    return Sql::forEachRawRow(db,
        QStringLiteral("SELECT id_storage FROM expense WHERE id_expence_docum IN (%1) AND id_storage IS NOT NULL")
            .arg(in),
        params, [&](const Sql::RowReader& row) { m_touched.insert(row.int64(0)); });
}

bool RepostLotCheck::before(Database& db, const AskedRepost& asked)
{
    // Cleared so that a check used again does not carry over the lots of an earlier run.
    m_lots.clear();
    m_touched.clear();
    if (!follow(db, asked) || !touch(db, asked))
        return false;
    auto courses = LotDays::from(db, m_lots, asked.from);
    if (!courses)
        return false;
    m_before = std::move(*courses);
    return true;
}

// Three results: no value when something could not be read, an empty text when the change may
// stand, otherwise the sentence to show the person.
std::optional<QString> RepostLotCheck::refusal(Database& db, const AskedRepost& asked, const QString& lead)
{
    // The lots the change and the re-posting moved onto are followed too.
    const auto refilled = RepostCheck::RefilledDocuments(db, asked);
    if (!refilled || !follow(db, asked) || !touch(db, asked))
        return std::nullopt;
    const auto after = LotDays::from(db, m_lots, asked.from);
    const auto below = after ? firstOverdrawn(db, m_before, *after, m_touched) : std::nullopt;
    if (!below)
        return std::nullopt;
    if (!*below)
        return QString();
    // When the re-posting was declined no expense is filled anew, so the list is passed empty and
    // any expense of the day may be named as the one not covered.
    return overdrawnText(db, **below, asked.agreed ? *refilled : QList<qint64>(), lead);
}

// Deletes the refilled expenses' lines, runs the step on what remains, then puts the lines back by
// rolling back. The step is skipped if the deletion fails.
bool PendingMoveCheck::withoutRefilled(Database& db, const std::function<bool()>& step)
{
    TransactionGuard aside(db);
    bool ok = aside.active();
    if (ok && !m_refilled.isEmpty()) {
        QVariantList params;
        const QString in = Sql::idMarks(m_refilled, params);
        ok = Sql::execute(db, QStringLiteral("DELETE FROM expense WHERE id_expence_docum IN (%1)").arg(in), params);
    }
    ok = ok && step();
    // Rolled back on success too, so a step may keep its result only in memory; whatever it wrote
    // to the database would be undone.
    aside.rollback();
    return ok;
}

bool PendingMoveCheck::before(Session& session)
{
    Database& db = *session.db();
    const auto selected = SelectRepost(session, { m_asked.from, std::nullopt, {} });
    if (!selected)
        return false;
    m_asked.items = selected->items;
    const auto refilled = RepostCheck::RefilledDocuments(db, m_asked);
    if (!refilled)
        return false;
    // Kept for refusal, so that both sides of the comparison leave out the lines of the same
    // documents.
    m_refilled = *refilled;
    return withoutRefilled(db, [&] { return m_check.before(db, m_asked); });
}

std::optional<QString> PendingMoveCheck::refusal(Database& db, const QString& lead)
{
    std::optional<QString> text;
    if (!withoutRefilled(db, [&] {
            text = m_check.refusal(db, m_asked, lead);
            // A text that could not be worked out counts as a failed step, while an empty text,
            // meaning no refusal, counts as success.
            return text.has_value();
        }))
        return std::nullopt;
    return text;
}

QString RefusedMoneyText(const QString& lead, const QString& refusal)
{
    return lead + QStringLiteral(": ") + refusal;
}

// Needs check.before to have run already in the caller's transaction. It tells the person the
// reason for each failure itself and rolls nothing back, so on nullopt the caller must roll back
// and need not speak again.
std::optional<RepostedExpenses> RepostChecked(
    Session& session, const AskedRepost& asked, RepostLotCheck& check, const QString& lead)
{
    Database& db = *session.db();
    const quint64 failures = Sql::statementFailures(db);
    QString refusedMoney;
    const auto reposted = RepostAsked(session, asked, refusedMoney);
    const auto refusal = reposted ? check.refusal(db, asked, lead) : std::nullopt;
    // Reached by a failed refill, by refused money and by a check that could not be read. Only
    // refused money leaves a reason in refusedMoney; the others get the general failure text.
    if (!refusal) {
        session.prompt->message(
            refusedMoney.isEmpty() ? RepostFailedText(db, failures) : RefusedMoneyText(lead, refusedMoney),
            Prompt::Icon::Warning);
        return std::nullopt;
    }
    if (!refusal->isEmpty()) {
        session.prompt->message(*refusal, Prompt::Icon::Warning);
        return std::nullopt;
    }
    // The money of the lots the change and the re-posting moved is counted with them, so that the
    // statements read it kept.
    const quint64 counted = Sql::statementFailures(db);
    if (!LotTotals::settle(db)) {
        session.prompt->message(MoneyUncountedText(db, counted, lead), Prompt::Icon::Warning);
        return std::nullopt;
    }
    return reposted;
}

// Says nothing when there was nothing to re-post, and for a declined re-posting only that it was
// declined. It speaks of finished work, so it belongs after the commit.
void TellRepost(Session& session, const AskedRepost& asked, const RepostedExpenses& reposted, bool namesDocuments)
{
    if (asked.items.isEmpty())
        return;
    Prompt& prompt = *session.prompt;
    if (!asked.agreed) {
        prompt.message(RepostDeclinedText(), Prompt::Icon::Information);
        return;
    }
    QString text = RepostDoneText();
    if (namesDocuments && !reposted.documents.isEmpty())
        text += QStringLiteral(" Заново заполнены документы расхода: ") + reposted.documents.join(QStringLiteral(", "))
            + QLatin1Char('.');
    prompt.message(text, Prompt::Icon::Information);
    ShowRepostShortages(session, reposted.shortages);
}
