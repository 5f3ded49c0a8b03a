// The money of the lots and of the lines drawn from them: the one rule every document total, statement,
// journal, book, waybill, report and export adds up, so that the same money is the same kopeck in each.
//
// A lot has one amount, its quantity x its price to the kopeck (half a kopeck up, as RoundToKopeck), and
// so has every posted line issued or written off from it. The line that leaves the lot at zero takes what
// remains of the lot's amount instead, so that a used-up lot is worth exactly 0.00. A lot's value at a date
// is its amount less the amounts of its lines up to that date. Every higher figure is a sum of these
// amounts, never a quantity x price taken again.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Database;

namespace LotMoney {

// quantity x price in whole kopecks.
[[nodiscard]] qint64 kopecks(double quantity, double cost);
// Whole kopecks as a sum of money.
[[nodiscard]] double money(qint64 kopecks);

// Which movement a line is: the index + 1 of its kind in LotRule::movements() (1 an issue, 2 a write-off).
enum LineKind : int { Issue = 1, WriteOff = 2 };

// One posted line out of a lot.
struct Line {
    int kind = Issue;
    qint64 id = 0; // the line's row id within its kind
    qint64 document = 0;
    std::string day; // the document's day, ISO text; empty when it has none
    double quantity = 0; // in the lot's unit
    qint64 amount = 0; // in kopecks, given by assign()
    bool ending = false; // the line that leaves the lot at zero
};

// The column of a lot that keeps its own amount beside its price: set only where the lot's money is not
// its quantity x price (an opening lot carried from a period that had drawn on it, worth what was left of
// it to the kopeck); empty everywhere else, and absent from older files, which read as before.
inline const QString OwnAmountColumn = QStringLiteral("sum_ost");
// The amount kept in that column, whole kopecks; nullopt when it is empty.
[[nodiscard]] std::optional<qint64> ownAmount(bool isNull, double stored);
// True when the file's lots have that column; false in a file without it (or when it cannot be told).
[[nodiscard]] bool hasOwnAmounts(Database& db);
// The column of the lots that `alias` names, as a query reads it: NULL in a file without it.
[[nodiscard]] QString ownAmountOf(Database& db, const QString& alias);

// A lot and its posted lines.
struct Lot {
    double quantity = 0;
    double cost = 0;
    std::vector<Line> lines; // in the order the lot is drawn on: by day, kind, line
    std::optional<qint64> own = std::nullopt; // its own amount, when it keeps one
    qint64 amount() const { return own ? *own : kopecks(quantity, cost); }
};

// Puts the lot's lines in the order it is drawn on (day, then issues before write-offs, then line) and
// gives each its amount: its own quantity x price, except the line after which the lot holds nothing,
// which takes the lot's amount less the lines before it.
void assign(Lot& lot);

// Which posted lines read() takes.
struct LineFilter {
    // Only lines of documents dated up to this day (undated ones are left out); every line when empty.
    // The lines after a day never change the amounts up to it.
    std::optional<QDate> upTo;
    std::optional<qint64> store;
    std::optional<qint64> product;
    // Only these lots, when any are given.
    QList<qint64> lots;
    // With `lots`: those of them that have no such line as well (of the store and product asked for).
    bool everyLot = false;
    // Without `upTo`: only lines of dated documents, whatever their date (as a day past every date takes them).
    bool dated = false;
    // The issue lines of these documents are left out (their caller knows them).
    QList<qint64> exceptIssueDocuments = {};
};

// The lots that have posted lines under the filter (every named lot with `everyLot`), each with its lines
// and their amounts; nullopt when the read fails (logged).
[[nodiscard]] std::optional<QHash<qint64, Lot>> read(Database& db, const LineFilter& filter);

// A lot as its caller read it already: its id, own quantity and price.
struct LotColumns {
    qint64 id = 0;
    double quantity = 0;
    double cost = 0;
    std::optional<qint64> own = std::nullopt;
};

// The given lots (in any order) that have posted lines dated up to `upTo` (every line when nullopt), one
// by one in the order of their ids, each with those lines and their amounts as read() gives them. For many
// lots: each kind's lines are read once by their documents' dates, where read() asks by lot; the lots' own
// columns are the ones given. With `dated` and no `upTo`, only the lines of dated documents. false when a
// read fails (logged).
[[nodiscard]] bool forEachLot(Database& db, const std::optional<QDate>& upTo, const std::vector<LotColumns>& lots,
    const std::function<void(qint64 id, const Lot& lot)>& each, bool dated = false);

// A posted line already read, with its lot and the lot's own quantity and price as read with it.
struct LotLine {
    qint64 lot = 0;
    double lotQuantity = 0;
    double lotCost = 0;
    Line line;
    std::optional<qint64> lotOwn = {};
};

// Gives their amounts to the posted lines of a period already read (each with its lot, kind, id and
// day). For each kind `known` names, the lines hold every posted line of their lots whose document is
// dated within the period; of the rest only the other posted lines of those lots dated up to the period's
// end are read (by lot, those of the period's own documents passed over without a look at them), and
// each lot's lines take their amounts in order as assign() gives them. false when a read fails (logged).
[[nodiscard]] bool assignPeriodLines(
    Database& db, const QDate& from, const QDate& to, const bool (&known)[3], std::vector<LotLine>& lines);

// What the lot is worth after its lines (read() gives those up to a day): its amount less theirs. As the
// lot rule reads a balance, a kind of line whose quantities add to 0 or less takes nothing from it.
[[nodiscard]] qint64 valueAfter(const Lot& lot);
// What its lines of one kind dated before `day` (ISO text; every line when empty) take from the lot: the sum
// of their amounts, or nothing when their quantities add to 0 or less.
[[nodiscard]] qint64 drawn(const Lot& lot, int kind, std::string_view day = {});
// What the lot is worth after its lines dated before `day`, by the rule of valueAfter.
[[nodiscard]] qint64 valueBefore(const Lot& lot, std::string_view day);

// The amounts of given lines: a posted line's by the rule above, any other (a draft's, a line on no
// lot) its own quantity x price. Keyed by the line's row id within its kind.
struct DraftLine {
    qint64 id = 0;
    qint64 lot = 0;
    double quantity = 0;
    double cost = 0;
};
[[nodiscard]] std::optional<QHash<qint64, qint64>> lineAmounts(
    Database& db, int kind, const std::vector<DraftLine>& lines);
// The same where the caller knows the posted issue lines of some documents: every line of those documents
// on the lots of `lines`, each with its lot, is given in `known` and not read again.
struct KnownLine {
    qint64 lot = 0;
    Line line;
};
[[nodiscard]] std::optional<QHash<qint64, qint64>> lineAmounts(Database& db, int kind,
    const std::vector<DraftLine>& lines, const QList<qint64>& knownDocuments, const std::vector<KnownLine>& known);
// The same from lots read() gave already, among them every lot of `lines`.
[[nodiscard]] QHash<qint64, qint64> lineAmounts(
    const QHash<qint64, Lot>& lots, int kind, const std::vector<DraftLine>& lines);

} // namespace LotMoney
