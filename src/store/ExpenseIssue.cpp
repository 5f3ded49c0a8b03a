/*
 * Turns needs of products into lines taken from lots and writes them as rows of an expense
 * document. takeNeeds does the arithmetic both for a plan that is only returned and for an issue
 * that is written, so the two follow one rule. Both IssueToExpense overloads end in
 * issueToExpense, which gets its lots and digits either from the database or from a LotLedger; a
 * ledger also tells which lines the document held before and is told the outcome. Needs that the
 * lots can't cover come back as NotIssued entries, which the last functions turn into a message.
 */
#include "store/ExpenseIssue.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotIssue.h"
#include "store/RepostScope.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

Q_LOGGING_CATEGORY(lcExpenseIssue, "edokron.store.issue")

namespace {

// The distinct products of `needs`, in their order.
QList<qint64> productsOf(const QList<IssueNeed>& needs)
{
    QList<qint64> products;
    QSet<qint64> listed;
    // The set answers whether a product was met; the list keeps the order of first appearance,
    // which a set alone would lose.
    for (const IssueNeed& need : needs)
        if (!listed.contains(need.productId)) {
            listed.insert(need.productId);
            products << need.productId;
        }
    return products;
}

// The needs served one after the other from `stock`, each product's quantities to its digits.
PlannedIssue takeNeeds(
    LotStock& stock, const QHash<qint64, int>& digits, const QList<IssueNeed>& needs, int defaultDigits)
{
    PlannedIssue planned;
    // The order of the needs decides who goes short, as they all draw on the same `stock`. With
    // 500 g in the lots and two needs of 300 g of one product, the first gets 300 g, the second
    // 200 g and a NotIssued entry of 100 g out of 300 g (before rounding to the product's digits).
    for (const IssueNeed& need : needs) {
        double shortGrams = 0;
        const QList<IssueLine> lines = LotIssue::take(
            stock.lotsOf(need.productId), need.grams, digits.value(need.productId, defaultDigits), shortGrams);
        for (const IssueLine& line : lines)
            planned.lines.append({ line, need.typeEating });
        // A need served in part leaves both its lines and an entry here; one without a usable lot
        // leaves the entry alone.
        if (shortGrams > 0)
            planned.notIssued.append({ need.typeEating, need.productId, shortGrams, need.grams });
    }
    return planned;
}

} // namespace

std::optional<PlannedIssue> PlanIssue(Database& db, std::optional<qint64> store, const QList<IssueNeed>& needs,
    int defaultDigits, const RefilledLater& refilled)
{
    auto stock = LotStock::read(db, store, productsOf(needs), refilled);
    const auto digits = LotIssue::productDigits(db, defaultDigits);
    if (!stock || !digits)
        return std::nullopt;
    return takeNeeds(*stock, *digits, needs, defaultDigits);
}

namespace {

// One of `ledger` and `refilled` must be given: without a ledger, `refilled` is dereferenced
// unchecked. `day` is used only to ask the ledger for its stock. The steps change the expense rows
// one after another, so after nullopt the caller has to roll its transaction back.
std::optional<QList<NotIssued>> issueToExpense(Database& db, qint64 document, const QDate& day,
    std::optional<qint64> store, const QList<IssueNeed>& needs, int defaultDigits, LotLedger* ledger,
    const RefilledLater* refilled)
{
    const QList<qint64> products = productsOf(needs);
    auto stock
        = ledger ? ledger->stock(day, store, products, document) : LotStock::read(db, store, products, *refilled);
    if (!stock)
        return std::nullopt;
    // Keeps the digits read here alive while `digits` points into them; with a ledger the pointer
    // leads to the ledger's own table.
    std::optional<QHash<qint64, int>> ownDigits;
    const QHash<qint64, int>* digits = nullptr;
    if (ledger) {
        digits = ledger->digits();
    } else {
        ownDigits = LotIssue::productDigits(db, defaultDigits);
        digits = ownDigits ? &*ownDigits : nullptr;
    }
    if (!digits)
        return std::nullopt;
    const PlannedIssue planned = takeNeeds(*stock, *digits, needs, defaultDigits);
    const QList<PlannedIssueLine>& written = planned.lines;
    // A document a run writes anew whose lines come out as the file holds them keeps them: deleted and
    // written again they would be the same lines.
    bool write = true;
    // Without a ledger, or when it has no held lines for the document, nothing is deleted and the
    // new lines are simply added.
    if (const std::vector<HeldExpenseLine>* held = ledger ? ledger->heldLines(document) : nullptr) {
        // The rows stay only if the ledger allows it and both lists agree in length, order, lot,
        // quantity and type of eaters. The same two lots in swapped order already count as a
        // change, and quantities are compared exactly.
        write = !ledger->mayKeep(document)
            || !std::equal(held->cbegin(), held->cend(), written.cbegin(), written.cend(),
                [](const HeldExpenseLine& was, const PlannedIssueLine& is) {
                    return was.asIssued && was.lot == is.issue.lotId && was.quantity == is.issue.quantity
                        && was.typeEating == is.typeEating;
                });
        if (write && !Sql::execute(db, QStringLiteral("DELETE FROM expense WHERE id_expence_docum = ?"), { document }))
            return std::nullopt;
        // The ledger hears whether the old rows stayed before it is told about the new ones by
        // written() below.
        ledger->release(document, !write);
    }
    // Many lines to a statement: each statement that fires the totals' triggers inside an enclosing
    // transaction costs the engine a walk over its statement journal, which a re-posting of many days
    // makes long.
    QVariantList values;
    values.reserve(write ? written.size() * 4 : 0);
    // Four values per row, in the order of the columns named in the INSERT; the 4 passed to
    // insertRows must change with them. When the old rows are kept the list stays empty.
    for (qsizetype i = 0; write && i < written.size(); ++i)
        values << written[i].issue.lotId << written[i].issue.quantity << document << written[i].typeEating;
    if (!Sql::insertRows(db,
            QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) VALUES "), 4,
            values, 100)) {
        qCWarning(lcExpenseIssue) << "the issue lines were not written";
        // The old lines may already be deleted at this point; only the caller's rollback brings
        // them back.
        return std::nullopt;
    }
    if (ledger) {
        QList<IssueLine> lines;
        lines.reserve(written.size());
        for (const PlannedIssueLine& line : written)
            lines.append(line.issue);
        // Told for kept lines too, with `write` false, so the ledger learns what the document
        // takes in either case.
        if (!ledger->written(document, lines, write))
            return std::nullopt;
    }
    return planned.notIssued;
}

} // namespace

std::optional<QList<NotIssued>> IssueToExpense(Database& db, qint64 document, std::optional<qint64> store,
    const QList<IssueNeed>& needs, int defaultDigits, const RefilledLater& refilled)
{
    return issueToExpense(db, document, refilled.day(), store, needs, defaultDigits, nullptr, &refilled);
}

std::optional<QList<NotIssued>> IssueToExpense(Database& db, qint64 document, const QDate& day,
    std::optional<qint64> store, const QList<IssueNeed>& needs, int defaultDigits, LotLedger& ledger)
{
    return issueToExpense(db, document, day, store, needs, defaultDigits, &ledger, nullptr);
}

QStringList NotIssuedLines(Database& db, const QList<NotIssued>& notIssued)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QStringList lines;
    for (const NotIssued& item : notIssued) {
        // The type of eaters has no link to the product: its id is bound straight into the join,
        // which is why it comes before the product's id in the values.
        auto q = Sql::select(db,
            QStringLiteral("SELECT p.pname, e.ename, e.koef, t.shname FROM products p "
                           "LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer LEFT JOIN type_eating t ON t.id = ? "
                           "WHERE p.id = ?"),
            { item.typeEating, item.productId });
        QString name, unit = QStringLiteral("г"), type;
        // Stays in grams unless the product's unit has a weight above 0. With a koef of 1000, 1500
        // g become 1.5 of that unit; a missing product, a missing unit or a null koef leaves 1500
        // and the gram sign.
        double quantity = item.grams;
        if (q && q->next()) {
            name = q->value(0).toString();
            type = q->value(3).toString();
            if (q->value(2).toDouble() > 0) {
                quantity = item.grams / q->value(2).toDouble();
                unit = q->value(1).toString();
            }
        }
        // One arg() call with all four texts replaces the markers in a single pass, so a percent
        // sign with a digit inside a product's name is left as it is.
        lines << QStringLiteral("%1 (%2): %3 %4").arg(name, type, ru.toString(Rounding::roundEven(quantity, 3)), unit);
    }
    return lines;
}

QString NotIssuedReason()
{
    return QStringLiteral("нет партий с годным сроком реализации или их остатка не хватает");
}

void ShowNotIssued(Database& db, Prompt& prompt, const QList<NotIssued>& notIssued)
{
    if (notIssued.isEmpty())
        return;
    prompt.message(QStringLiteral("Не выдано со склада: ") + NotIssuedReason() + QStringLiteral(".\n")
            + NotIssuedLines(db, notIssued).join(QLatin1Char('\n')),
        Prompt::Icon::Warning);
}
