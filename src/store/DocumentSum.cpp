#include "store/DocumentSum.h"

#include "common/Rounding.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "sql/TableRegistry.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>
#include <map>
#include <set>
#include <utility>

Q_LOGGING_CATEGORY(lcDocumentSum, "edokron.store.documentsum")

using namespace Qt::StringLiterals;

namespace {

struct DocumentKind {
    WindowState header = WindowState::Receipts;
    WindowState lines = WindowState::StockLots;
    // Issued from lots: 1 an issue, 2 a write-off (LotMoney::LineKind); 0 priced by its own lines.
    int lotKind = 0;
};

std::optional<DocumentKind> kindOf(WindowState kind)
{
    switch (kind) {
    case WindowState::Expenses:
        return DocumentKind { WindowState::ExpenseDocuments, WindowState::Expenses, LotMoney::Issue };
    case WindowState::Receipts:
        return DocumentKind { WindowState::Receipts, WindowState::StockLots, 0 };
    case WindowState::WriteOffs:
        return DocumentKind { WindowState::WriteOffs, WindowState::WriteOffLines, LotMoney::WriteOff };
    case WindowState::Orders:
        return DocumentKind { WindowState::Orders, WindowState::OrderLines, 0 };
    default:
        return std::nullopt;
    }
}

WindowState editorKind(int lotKind)
{
    return lotKind == LotMoney::WriteOff ? WindowState::WriteOffs : WindowState::Expenses;
}

bool storeSum(Database& db, const QString& header, qint64 documentId, std::optional<qint64> kopecks, int roundingDigits)
{
    // A coarser rounding setting than the kopeck still rounds the stored total.
    QVariant sum;
    if (kopecks) {
        const double total = LotMoney::money(*kopecks);
        sum = roundingDigits < 2 ? Rounding::roundEven(total, roundingDigits) : total;
    }
    return Sql::execute(db, u"UPDATE %1 SET \"SUM\" = ? WHERE id = ?"_s.arg(header), { sum, documentId });
}

// The totals of documents issued from lots, of one kind, each the sum of its lines' amounts (LotMoney);
// the lots they draw on are read once for them all, with `alsoLots`, and kept in `drawn` when given; or
// taken from `given` when the caller holds them (every lot of the documents' lines). The lines' amounts are
// added to `lineAmounts` when given.
bool saveLotPricedSums(Database& db, int lotKind, const QList<qint64>& documents, int roundingDigits,
    const QList<qint64>& alsoLots = {}, QHash<qint64, LotMoney::Lot>* drawn = nullptr,
    const QHash<qint64, LotMoney::Lot>* given = nullptr, QHash<qint64, qint64>* lineAmounts = nullptr)
{
    if (documents.isEmpty() && alsoLots.isEmpty())
        return true;
    const DocumentKind kind = *kindOf(editorKind(lotKind));
    const QString header = TableRegistry::TableNames(kind.header);
    const QString lines = TableRegistry::TableNames(kind.lines);
    std::vector<LotMoney::DraftLine> drafts;
    std::map<qint64, std::vector<qint64>> linesOf;
    for (qsizetype i = 0; i < documents.size(); i += 500) {
        const QList<qint64> chunk = documents.mid(i, 500);
        QVariantList params;
        for (const qint64 id : chunk)
            linesOf[id];
        const QString marks = Sql::idMarks(chunk, params);
        if (!Sql::forEachRawRow(db,
                u"SELECT u.id_%1, u.id, CASE WHEN typeof(u.id_storage) = 'integer' THEN u.id_storage ELSE 0 END, "
                u"ifnull(u.quantity, 0), ifnull(s.cost, 0) FROM %2 u LEFT JOIN storage s ON s.id = u.id_storage "
                u"WHERE u.id_%1 IN (%3)"_s.arg(header, lines, marks),
                params, [&](const Sql::RowReader& row) {
                    linesOf[row.int64(0)].push_back(row.int64(1));
                    drafts.push_back({ row.int64(1), row.int64(2), row.real(3), row.real(4) });
                }))
            return false;
    }
    std::optional<QHash<qint64, LotMoney::Lot>> read;
    if (given) {
        read = *given;
    } else {
        QList<qint64> lots = alsoLots;
        QSet<qint64> seen(alsoLots.cbegin(), alsoLots.cend());
        for (const LotMoney::DraftLine& line : drafts)
            if (line.lot > 0 && !seen.contains(line.lot)) {
                seen.insert(line.lot);
                lots << line.lot;
            }
        read = lots.isEmpty() ? std::optional<QHash<qint64, LotMoney::Lot>>(QHash<qint64, LotMoney::Lot>())
                              : LotMoney::read(db, { std::nullopt, std::nullopt, std::nullopt, lots });
    }
    if (!read)
        return false;
    const QHash<qint64, qint64> amounts = LotMoney::lineAmounts(*read, lotKind, drafts);
    if (drawn)
        *drawn = std::move(*read);
    if (lineAmounts)
        lineAmounts->insert(amounts);
    for (const auto& [document, ids] : linesOf) {
        qint64 total = 0;
        for (const qint64 id : ids)
            total += amounts.value(id);
        if (!storeSum(db, header, document, ids.empty() ? std::nullopt : std::optional<qint64>(total), roundingDigits))
            return false;
    }
    return true;
}

// The totals of the documents whose line comes last on one of `lots`, but for those of `done` (of kind
// `doneKind`), whose totals are stored already: the line that leaves a lot at zero takes what remains of
// it, so a change of the lines before it moves that document's total. The lots are read unless
// `readAlready` holds them.
bool saveLastOnLots(Database& db, const QList<qint64>& lots, int doneKind, const QSet<qint64>& done, int roundingDigits,
    const QHash<qint64, LotMoney::Lot>* readAlready = nullptr)
{
    if (lots.isEmpty())
        return true;
    std::optional<QHash<qint64, LotMoney::Lot>> read;
    if (!readAlready) {
        read = LotMoney::read(db, { std::nullopt, std::nullopt, std::nullopt, lots });
        if (!read)
            return false;
        readAlready = &*read;
    }
    std::set<std::pair<int, qint64>> others;
    for (const qint64 id : lots)
        if (const auto found = readAlready->constFind(id); found != readAlready->cend() && !found->lines.empty()) {
            const LotMoney::Line& last = found->lines.back();
            if (last.kind != doneKind || !done.contains(last.document))
                others.insert({ last.kind, last.document });
        }
    for (const int lotKind : { int(LotMoney::Issue), int(LotMoney::WriteOff) }) {
        QList<qint64> ids;
        for (const auto& [k, id] : others)
            if (k == lotKind)
                ids << id;
        if (!saveLotPricedSums(db, lotKind, ids, roundingDigits))
            return false;
    }
    return true;
}

// The lots the lines of a document draw on, or a receipt's own lots.
std::optional<QList<qint64>> lotsOf(
    Database& db, const QString& lines, const QString& header, qint64 documentId, bool receipt)
{
    QList<qint64> lots;
    const QString sql = receipt
        ? u"SELECT id FROM storage WHERE id_receipt = ?"_s
        : u"SELECT DISTINCT id_storage FROM %1 WHERE id_%2 = ? AND typeof(id_storage) = 'integer'"_s.arg(lines, header);
    if (!Sql::forEachRawRow(db, sql, { documentId }, [&](const Sql::RowReader& row) { lots << row.int64(0); }))
        return std::nullopt;
    return lots;
}

} // namespace

bool RefreshDocumentSumsOnLots(Database& db, const QList<qint64>& lots, int roundingDigits)
{
    if (lots.isEmpty())
        return true;
    // Every document with a line on the lots, drafts too: their lines are priced by the lot as well.
    for (const int lotKind : { int(LotMoney::Issue), int(LotMoney::WriteOff) }) {
        const DocumentKind kind = *kindOf(editorKind(lotKind));
        const QString header = TableRegistry::TableNames(kind.header);
        const QString lines = TableRegistry::TableNames(kind.lines);
        QList<qint64> documents;
        QSet<qint64> seen;
        if (!Sql::forEachIdChunk(lots, [&](const QString& marks, const QVariantList& params) {
                return Sql::forEachRawRow(db,
                    u"SELECT DISTINCT id_%1 FROM %2 WHERE id_storage IN (%3) AND id_%1 IS NOT NULL"_s.arg(
                        header, lines, marks),
                    params, [&](const Sql::RowReader& row) {
                        if (!seen.contains(row.int64(0))) {
                            seen.insert(row.int64(0));
                            documents << row.int64(0);
                        }
                    });
            }))
            return false;
        if (!saveLotPricedSums(db, lotKind, documents, roundingDigits))
            return false;
    }
    return true;
}

bool SaveUnpostedDocumentSum(Database& db, WindowState kind, qint64 documentId, int roundingDigits)
{
    const auto document = kindOf(kind);
    if (!document || document->lotKind == 0)
        return SaveDocumentSum(db, kind, documentId, roundingDigits);
    // No lot holds a posted line of the document: none of its lines is told apart by the lot rule.
    const QHash<qint64, LotMoney::Lot> noPostedLines;
    return saveLotPricedSums(db, document->lotKind, { documentId }, roundingDigits, {}, nullptr, &noPostedLines);
}

bool SaveDocumentSum(Database& db, WindowState kind, qint64 documentId, int roundingDigits)
{
    if (kind == WindowState::DayMenus)
        return true;
    const auto document = kindOf(kind);
    if (!document) {
        qCWarning(lcDocumentSum) << "no document total for kind" << stateNumber(kind);
        return false;
    }
    // Table names come from the program's own registry, never from input.
    const QString header = TableRegistry::TableNames(document->header);
    const QString lines = TableRegistry::TableNames(document->lines);
    if (document->lotKind == 0) {
        // Each line's sum to the kopeck, the total the sum of those, as the lists and forms show it.
        std::optional<qint64> total;
        if (!Sql::forEachRawRow(db,
                u"SELECT ifnull(quantity, 0), ifnull(cost, 0) FROM %1 WHERE id_%2 = ?"_s.arg(lines, header),
                { documentId }, [&](const Sql::RowReader& row) {
                    total = total.value_or(0) + LotMoney::kopecks(row.real(0), row.real(1));
                }))
            return false;
        if (!storeSum(db, header, documentId, total, roundingDigits))
            return false;
        if (kind != WindowState::Receipts)
            return true;
        // A lot's quantity or price moves the amounts of every line drawn on it.
        const auto lots = lotsOf(db, lines, header, documentId, true);
        return lots && RefreshDocumentSumsOnLots(db, *lots, roundingDigits);
    }
    // The lots the lines draw on, read once: for the lines' amounts, and for the documents whose
    // totals follow.
    const auto lots = lotsOf(db, lines, header, documentId, false);
    if (!lots)
        return false;
    QHash<qint64, LotMoney::Lot> drawn;
    if (!saveLotPricedSums(db, document->lotKind, { documentId }, roundingDigits, *lots, &drawn))
        return false;
    // The line that leaves a lot at zero may be another document's (one dated later): its total follows.
    return saveLastOnLots(db, *lots, document->lotKind, { documentId }, roundingDigits, &drawn);
}

bool SaveDocumentSums(Database& db, WindowState kind, const QList<qint64>& documents, const QList<qint64>& movedLots,
    int roundingDigits, const QHash<qint64, QList<qint64>>& postedOnLots, QHash<qint64, qint64>* lineAmounts)
{
    const auto document = kindOf(kind);
    if (!document || document->lotKind == 0) {
        qCWarning(lcDocumentSum) << "no totals at once for kind" << stateNumber(kind);
        return false;
    }
    // The lines of the documents known to stand on given lots are found through those lots' read; the
    // others' are read by document. The lots are read once for all, and for the moved lots.
    QList<qint64> byLines, lots = movedLots;
    QSet<qint64> seen(movedLots.cbegin(), movedLots.cend());
    QHash<qint64, qint64> known; // document -> its total in kopecks
    for (const qint64 id : documents) {
        const auto on = postedOnLots.constFind(id);
        if (on == postedOnLots.cend()) {
            byLines << id;
            continue;
        }
        known.insert(id, 0);
        for (const qint64 lot : *on)
            if (!seen.contains(lot)) {
                seen.insert(lot);
                lots << lot;
            }
    }
    QHash<qint64, LotMoney::Lot> drawn;
    if (!saveLotPricedSums(db, document->lotKind, byLines, roundingDigits, lots, &drawn, nullptr, lineAmounts))
        return false;
    for (const LotMoney::Lot& lot : std::as_const(drawn))
        for (const LotMoney::Line& line : lot.lines)
            if (line.kind == document->lotKind)
                if (const auto total = known.find(line.document); total != known.end()) {
                    *total += line.amount;
                    if (lineAmounts)
                        lineAmounts->insert(line.id, line.amount);
                }
    const QString header = TableRegistry::TableNames(document->header);
    for (const qint64 id : documents)
        if (const auto total = known.constFind(id);
            total != known.cend() && !storeSum(db, header, id, *total, roundingDigits))
            return false;
    return saveLastOnLots(
        db, movedLots, document->lotKind, QSet<qint64>(documents.cbegin(), documents.cend()), roundingDigits, &drawn);
}

bool StoreDocumentSums(
    Database& db, WindowState kind, const QList<std::pair<qint64, std::optional<qint64>>>& totals, int roundingDigits)
{
    const auto document = kindOf(kind);
    if (!document) {
        qCWarning(lcDocumentSum) << "no totals for kind" << stateNumber(kind);
        return false;
    }
    const QString header = TableRegistry::TableNames(document->header);
    for (const auto& [id, kopecks] : totals)
        if (!storeSum(db, header, id, kopecks, roundingDigits))
            return false;
    return true;
}

bool RefreshTotalsAfterStatus(
    Database& db, WindowState kind, const QList<qint64>& documents, int roundingDigits, const QList<qint64>& totalled)
{
    const auto document = kindOf(kind);
    if (!document || document->lotKind == 0) {
        for (const qint64 id : documents)
            if (!SaveDocumentSum(db, kind, id, roundingDigits))
                return false;
        return true;
    }
    if (documents.isEmpty())
        return true;
    const QString header = TableRegistry::TableNames(document->header);
    const QString lines = TableRegistry::TableNames(document->lines);
    QList<qint64> lots;
    QSet<qint64> seen;
    for (const qint64 id : documents) {
        const auto own = lotsOf(db, lines, header, id, false);
        if (!own)
            return false;
        for (const qint64 lot : *own)
            if (!seen.contains(lot)) {
                seen.insert(lot);
                lots << lot;
            }
    }
    // A lot gives its lines by day (LotMoney), so the documents' lines come after every posted line of an
    // earlier day, whose amount they cannot move. An undated document's lines come before every dated
    // line: then every posted line on the lots follows.
    const LotRule::Movement& changed = LotRule::movements().at(document->lotKind - 1);
    std::optional<QString> first;
    bool undated = false;
    if (!Sql::forEachIdChunk(documents, [&](const QString& marks, const QVariantList& params) {
            return Sql::forEachRawRow(db,
                u"SELECT substr(ifnull(%1, ''), 1, 10) FROM %2 WHERE id IN (%3)"_s.arg(
                    changed.date, changed.document, marks),
                params, [&](const Sql::RowReader& row) {
                    const QString day = row.text(0);
                    if (day.isEmpty())
                        undated = true;
                    else if (!first || day < *first)
                        first = day;
                });
        }))
        return false;
    const QSet<qint64> done(totalled.cbegin(), totalled.cend());
    for (const int lotKind : { int(LotMoney::Issue), int(LotMoney::WriteOff) }) {
        const LotRule::Movement& m = LotRule::movements().at(lotKind - 1);
        // The documents themselves too: a line on no lot is priced by its own.
        QList<qint64> ids;
        QSet<qint64> listed;
        if (lotKind == document->lotKind) {
            ids = documents;
            listed = QSet<qint64>(documents.cbegin(), documents.cend());
        }
        if (!Sql::forEachIdChunk(lots, [&](const QString& marks, const QVariantList& params) {
                PostedLines posted(m, PostedLines::Lead::Lines);
                posted.lotsIn(marks, params);
                if (!undated && first)
                    posted.from(*first, PostedLines::Undated::Left);
                const PostedLines::Query q = posted.select(u"DISTINCT l."_s + m.link);
                return Sql::forEachRawRow(db, q.sql, q.params, [&](const Sql::RowReader& row) {
                    const qint64 id = row.int64(0);
                    if (!listed.contains(id) && !(lotKind == LotMoney::Issue && done.contains(id))) {
                        listed.insert(id);
                        ids << id;
                    }
                });
            }))
            return false;
        if (!saveLotPricedSums(db, lotKind, ids, roundingDigits))
            return false;
    }
    return true;
}
