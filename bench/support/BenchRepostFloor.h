// The plain re-posting of the stock from a day on, the floor of the benchmarks of a re-posting: each
// step done once and plainly, in memory, with the file read and written through SQLite's own statements.
#pragma once

#include "store/ExpenseIssue.h"
#include "store/LotMoney.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>
#include <string>
#include <vector>

class Database;

// The latest delivery price per gram of each of `products` as of `day`, plainly: for each product one
// statement over the running totals' lots newest day first (through their index of counted lots by
// product and day), stopped at the first row of an earlier day: the highest cost over the grams of the
// lot's own unit (`unitGrams`, read once by the caller, a null read as 0) among the lots of that last day
// on or before `day` (in `store`; 0 every store). None when no lot of that day has a cost and a unit of
// some grams.
QHash<qint64, double> BenchLatestDeliveryPrices(Database& db, const QDate& day, qint64 store,
    const QList<qint64>& products, const QHash<qint64, double>& unitGrams);

// The re-posting from a day on done the plain way, in memory.
struct RepostFloor {
    struct Item {
        qint64 menuReq = 0;
        qint64 document = 0;
        qint64 store = 0;
        QDate day;
        QList<IssueNeed> needs;
    };
    struct Line {
        qint64 lot = 0;
        double quantity = 0;
        qint64 typeEating = 0;
        bool operator==(const Line&) const = default;
    };
    // A posted line of a lot, outside the month's documents.
    struct Posted {
        std::string day; // empty when its document has none
        int kind = LotMoney::Issue;
        qint64 id = 0;
        double quantity = 0;
    };
    struct Lot {
        qint64 product = 0;
        qint64 store = 0;
        std::string lotDate;
        QDate lotDay, saleBy;
        double quantity = 0, koef = 0, cost = 0;
        std::optional<qint64> own; // the lot's own amount, where it keeps one
        double issued = 0, writtenOff = 0; // counted before the first day, the month's documents left out
        std::vector<Posted> later; // the other posted lines from the first day on, or undated
        double taken = 0; // what the month's issue has taken so far
    };
    QList<Item> items;
    QHash<qint64, Lot> lots;
    // Each product's lots in issue order, and the first of them not past its sale-by date at the day of
    // the issue before (those come first, and the days come in order).
    struct OfProduct {
        std::vector<std::pair<qint64, Lot*>> lots;
        std::size_t first = 0;
        QDate day;
    };
    QHash<qint64, OfProduct> lotsOf;
    QHash<qint64, std::vector<Line>> stored; // the month's documents' lines, in id order
    QHash<qint64, std::vector<qint64>> storedIds; // their ids
    int headsToWrite = 0; // menu-requirements whose link or date differs from their document's
    QHash<qint64, int> digits;
    QHash<qint64, double> unitGrams; // the grams of each needed product's own unit (0 when it has none)
    QHash<qint64, double> units; // the grams of each unit
    QHash<qint64, std::vector<Line>> issued; // what the month's issue gives, by document
};

// Everything the month's issue needs, each read once and plainly: its menu-requirements with their
// documents and days, the types of eaters their day menus serve, their lines (summed in memory per type of
// eaters and product), the types, products and units, the lots of their products with their running totals,
// and the posted lines dated from the first day on (the month's documents' own lines kept apart).
// With `excludedDayMenu`, the menu-requirements of that day menu are left out: their expense's lines stay as
// posted lines of other documents, as the re-posting of an expense made by its menu-requirement leaves them.
void BenchReadRepostFloor(Database& db, const QDate& from, int defaultDigits, RepostFloor& f,
    std::optional<qint64> excludedDayMenu = std::nullopt);

// Issues the month in memory, day by day in the order of the re-posting: each product from its own lots in
// issue order, until its need is met. A lot's balance at a day is what it held before the first day, less
// the other posted lines dated up to the day and what the month issued before it.
void BenchIssueRepostFloor(RepostFloor& f);

// The documents whose issued lines differ from those the file holds.
int BenchChangedDocuments(const RepostFloor& f);

// What a re-posting works out from the month's issue besides its lines: each document's total in kopecks by
// the lots' money rule, and whether a lot drawn on from the first day on ends a day below zero. By the rule
// each posted line takes its quantity x price to the kopeck, but the line after which its lot holds nothing,
// which takes what remains of the lot's amount (its own where it keeps one) after every line before it, each
// priced so; a lot's lines go in order of day, issues before write-offs, then line. A document's lines keep
// their stored ids when they come out the same; new ones follow every stored line, as their inserts do. Only
// the lots the month empties need their lines before the first day, which are read for them alone.
struct RepostMoney {
    QHash<qint64, qint64> totals; // by document; none for a document without lines
    bool belowZero = false;
    int endingLines = 0; // the month's lines that leave a lot at zero
    int oddEndingLines = 0; // of them, those whose money is not their quantity x price
};

RepostMoney BenchRepostMoney(Database& db, const RepostFloor& f);

// Each menu-requirement's money, as a re-posting of day menus priced at the lots stores it, in kopecks: the
// amounts of its document's lines by the lots' money rule (the document's total in kopecks), and what no
// lot gives of a need (its grams less the grams its document's lines issued for its type of eaters and
// product, to the product's digits) at the product's latest delivery price at the day, in its store.
struct RepostMenuReqMoney {
    QHash<qint64, qint64> byMenuReq;
    int shortNeeds = 0; // the needs priced short
};

RepostMenuReqMoney BenchRepostMenuReqMoney(Database& db, const RepostFloor& f, const RepostMoney& money);

// Every document from `from` on written anew, as a re-posting that finds each changed writes it, in the caller's
// transaction: their lines deleted, issued in memory, inserted, and the heads of the documents and
// menu-requirements written (each document's date and total, each menu-requirement's link, date and money).
// `floor`, `money` and `menuReqMoney` keep what it worked out. Aborts when a lot would go below zero. The
// documents of `excludedDayMenu` are left as they are (see BenchReadRepostFloor).
void BenchRewriteRepostFloor(Database& db, const QDate& from, int defaultDigits, int sumDigits, RepostFloor& floor,
    RepostMoney& money, RepostMenuReqMoney& menuReqMoney, std::optional<qint64> excludedDayMenu = std::nullopt);
