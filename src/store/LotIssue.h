// The one rule by which products leave the store. For each product the lots are taken earliest
// sale-by date first, then the earliest lot date, then the lot entered first; a lot whose sale-by
// date lies before the day of the issue is never taken, and lots without a sale-by date come after
// every dated one. A new issue takes no more than a lot holds at that day and at every later day, so
// it never drives a balance below zero; the later expenses that the re-posting after it fills anew
// hold nothing back from it (the earlier day comes first, and they draw on what it leaves). A
// re-posting, which issues the days again in their order, reads each lot at each day only. What the
// lots cannot give is handed back as a shortfall, for the caller to show.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class Database;

// A lot as the issue sees it.
struct IssueLot {
    qint64 lotId = 0;
    qint64 productId = 0;
    // What the lot may still give, in its own unit.
    double available = 0;
    // Grams per unit of the lot's own unit.
    double koef = 1;
    // Invalid when the lot has none.
    QDate saleBy;
    QDate lotDate;
};

// One line of an issue: a quantity taken from one lot, in the lot's own unit.
struct IssueLine {
    qint64 lotId = 0;
    double quantity = 0;
};

namespace LotIssue {

// `x` rounded half to even to `digits` decimals, or, when that lies above `x`, cut down to them:
// what a lot holding `x` can give at that precision.
double notAbove(double x, int digits);

// The decimals of each product's quantities: its rule_okr - 1, or `defaultDigits` without a rule.
// nullopt when the products cannot be read (logged).
[[nodiscard]] std::optional<QHash<qint64, int>> productDigits(Database& db, int defaultDigits);

// Whether a lot with these sale-by date, lot date and id comes before the other in issue order.
bool issuedBefore(const QDate& saleBy, const QDate& lotDate, qint64 lotId, const QDate& otherSaleBy,
    const QDate& otherLotDate, qint64 otherLotId);

// The lots of `lots` that may be issued on `day`, in issue order.
QList<IssueLot> issueOrder(QList<IssueLot> lots, const QDate& day);

// Takes `grams` from the lots in their order and lowers their `available` by what each gives.
// Each quantity is rounded half to even to `digits` decimals of the lot's unit and is never more
// than the lot holds. `grams` below 0 count as 0. Returns the lines; `shortGrams` gets the grams
// that no lot could give (0 when the need is met).
QList<IssueLine> take(QList<IssueLot>& ordered, double grams, int digits, double& shortGrams);

} // namespace LotIssue

class RefilledLater;

// The lots of some products that may be issued on a day, read once and drawn on by several issues:
// what one issue takes is no longer there for the next.
class LotStock {
public:
    // Reads the lots of `products` counted on the issue's day (`refilled`'s; of `store` only when given)
    // for a new issue, in issue order, each with what it may give: what it holds that day and on every
    // later day, whichever is less (later documents already stand on it), the posted lines of the expense
    // documents `refilled` (those the issue's execution replaces or the re-posting after it fills anew)
    // counted on no day. A lot with
    // nothing to give is left out. nullopt when the lots cannot be read (logged).
    [[nodiscard]] static std::optional<LotStock> read(
        Database& db, std::optional<qint64> store, const QList<qint64>& products, const RefilledLater& refilled);

    // The lots of a product in issue order (empty for a product without lots).
    QList<IssueLot>& lotsOf(qint64 product) { return m_lots[product]; }

private:
    friend class LotLedger;
    // The same with what each lot holds that day only: a re-posting's, whose later days are issued after
    // it; the lots of a new issue read so would be held back by none of the later days, which the
    // re-posting may not refill.
    [[nodiscard]] static std::optional<LotStock> readAtDay(
        Database& db, const QDate& day, std::optional<qint64> store, const QList<qint64>& products);
    [[nodiscard]] static std::optional<LotStock> read(Database& db, const QDate& day, std::optional<qint64> store,
        const QList<qint64>& products, bool atDayOnly, const QList<qint64>& refilled);
    QHash<qint64, QList<IssueLot>> m_lots;
};

// A line of an expense document as the file holds it when a run of issues (a re-posting) starts.
struct HeldExpenseLine {
    qint64 id = 0;
    qint64 document = 0;
    qint64 lot = 0;
    double quantity = 0;
    qint64 typeEating = 0;
    // The lot id is a whole number: the running totals count the line.
    bool wholeLot = false;
    // Stored as an issue writes a line: whole-number lot and type of eaters, a decimal quantity.
    bool asIssued = false;
};

// The lots of the products issued by a run of issues over many days (a re-posting), read once and
// then kept in memory: each day's stock is worked out from the lots' running totals and their lines
// dated from the first day on, and every line the run writes into a posted document is added as it
// is written. Gives the same stock as LotStock::readAtDay on any day not before `from`, but that the
// lines the run writes into drafts count for the drafts it issues after them: drafts filled by one run
// claim no lot twice, though they move no stock.
class LotLedger {
public:
    LotLedger(Database& db, const QDate& from, int defaultDigits);

    // The stock on `day` as LotStock::readAtDay gives it, for an issue into expense document `document`:
    // a draft's issue also leaves what the run's earlier drafts took. An earlier day than `from` is read
    // from the file.
    [[nodiscard]] std::optional<LotStock> stock(
        const QDate& day, std::optional<qint64> store, const QList<qint64>& products, qint64 document);
    // Reads the lots of `products` at once, after hold() and before the run writes anything: a run
    // that knows the products of all its days reads their lots once, not day by day. False when they
    // cannot be read (logged).
    [[nodiscard]] bool prepare(const QList<qint64>& products);
    // The product of a lot read for the run and the grams of its unit; nullopt for a lot not read.
    [[nodiscard]] std::optional<std::pair<qint64, double>> productGrams(qint64 lot) const;
    // The price of a lot read for the run when none of its posted lines from the first day on can be the
    // one that leaves it at zero, so that each takes its own quantity x price (LotMoney): it holds more
    // than a trace now and each of those lines takes from it. nullopt for any other lot (or one not read),
    // whose amounts need every line of it. As the file stands after the run.
    [[nodiscard]] std::optional<double> plainPrice(qint64 lot) const;
    // The decimals of each product's quantities (LotIssue::productDigits), read once.
    [[nodiscard]] const QHash<qint64, int>* digits();
    // Lines just issued into expense document `document`: counted from its date on when it is posted.
    // `rewritten`: the file got them anew, the document's old lines deleted first (false: the held lines
    // it had were the same and stay).
    [[nodiscard]] bool written(qint64 document, const QList<IssueLine>& lines, bool rewritten = true);

    // The lines of the expense documents the run writes anew, as the file holds them at its start, in
    // the order a deletion of them all would take them (document by document in the run's order, each
    // in id order): counted as gone from the start, as if deleted then, while the file keeps them until
    // the run writes their document, so that a document that comes out the same need not be written
    // again. Before any stock is asked. False when their documents cannot be read (logged).
    [[nodiscard]] bool hold(const std::vector<HeldExpenseLine>& lines);
    // The held lines of `document` the file still holds, in id order; null when there are none.
    [[nodiscard]] const std::vector<HeldExpenseLine>* heldLines(qint64 document) const;
    // Whether the held lines of `document` may stand for the lines the run writes into it, when they
    // are the same: while every document before it in the run was kept, and its lines follow theirs,
    // so that the run's lines stand in the order of their ids as a run that writes every line gives.
    [[nodiscard]] bool mayKeep(qint64 document) const;
    // The run has deleted the held lines of `document`, or kept them as the lines it writes.
    void release(qint64 document, bool kept);
    // Deletes from the file the held lines of every document not released. False on failure (logged).
    [[nodiscard]] bool deleteHeld();

    // The documents whose totals the run moves: every document held and every one it issued into, in
    // the order of the run.
    [[nodiscard]] QList<qint64> documentsToTotal() const;
    // The lots whose posted lines the run moved: those of the held lines it deleted and those of the
    // lines it wrote anew.
    [[nodiscard]] QList<qint64> movedLots() const;
    // The posted documents the run kept as the file holds them, each line on a lot of a whole-number
    // id: the lots their lines stand on.
    [[nodiscard]] const QHash<qint64, QList<qint64>>& keptOnLots() const { return m_keptOnLots; }

private:
    struct Line {
        std::string day; // the document's date as stored; empty when it has none
        double quantity = 0;
        bool issue = true;
    };
    struct Lot {
        qint64 id = 0;
        qint64 product = 0;
        qint64 store = 0;
        qint64 unit = 0;
        std::string lotDate;
        QDate lotDay;
        QDate saleBy; // invalid when the lot has none
        double quantity = 0;
        double cost = 0;
        double issued = 0; // every posted line, whatever its date
        double writtenOff = 0;
        std::vector<Line> lines; // the posted lines dated on or after the first day, or undated
        std::vector<Line> drafts; // the lines the run wrote into drafts
    };
    // Whether expense document `document` is posted and its date as stored, read once for the run.
    struct DocumentState {
        bool posted = false;
        std::string day;
    };
    [[nodiscard]] std::optional<DocumentState> documentState(qint64 document);
    [[nodiscard]] bool load(const QList<qint64>& products);
    // A held line as the lot's totals and later lines count it.
    struct HeldOnLot {
        qint64 document = 0;
        bool posted = false;
        std::string day;
        double quantity = 0;
    };
    // Takes the held lines of a lot just read out of its totals (load() reads its later lines without them).
    void leaveOutHeld(Lot& lot) const;
    // The held lines of `document` are gone from the file.
    void forgetDeleted(qint64 document, const std::vector<HeldExpenseLine>& lines);

    Database& m_db;
    QDate m_from;
    int m_defaultDigits;
    std::optional<QHash<qint64, int>> m_digits;
    QHash<qint64, double> m_grams;
    bool m_gramsRead = false;
    // Whether the file has the totals' partial index of the lots still stocked; unset until asked.
    std::optional<bool> m_stockedIndex;
    // The lots read, which keep their places as more are read: each day's stock walks every lot of its
    // products through these, with no look-up by id.
    std::unordered_map<qint64, Lot> m_lots;
    QHash<qint64, std::vector<Lot*>> m_lotsOf; // the lots by product, for the products read
    QHash<qint64, std::vector<HeldExpenseLine>> m_held; // by document, while the file holds them
    QList<qint64> m_heldOrder; // the documents in the order of the run
    bool m_keeping = true; // no document of the run has been written anew
    qint64 m_lastKept = 0; // the id of the last line kept
    QHash<qint64, std::vector<HeldOnLot>> m_heldOnLot; // by lot, in the order of a deletion
    QHash<qint64, qint64> m_heldLines; // the held lines of m_heldOnLot of posted documents: id -> document
    QSet<qint64> m_deleted; // the held documents whose lines the file no longer holds
    QList<qint64> m_issuedInto; // the documents the run issued into, in its order
    QSet<qint64> m_moved; // the lots whose lines moved
    QSet<qint64> m_postedHeld; // the held documents posted when the run started
    QHash<qint64, QList<qint64>> m_keptOnLots;
    QHash<qint64, DocumentState> m_documents;
};
