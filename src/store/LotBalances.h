// The balance of stock lots at a date: the one rule every window, engine and printed form uses.
//
// A lot is one `storage` row. It counts at date D when it is an opening lot (status true) dated
// on or before D (its own rddate, or 1 January 1990 when it has none), or a received lot whose
// receipt exists, is posted and is dated on or before D. Its balance is its quantity less the
// quantities of the lines of posted expense documents and posted write-offs dated on or before D;
// each of the two sums is subtracted only when it is above 0. Drafts never move stock, dates are
// compared as dates (times play no part), and a balance below 0 is kept as it is: each reader
// decides whether to show or skip it. Which lots count and their day: LotRule. The sums are read
// in one of three equal ways (LineSums), the cheapest for the date and the options.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

class Database;

struct LotBalanceOptions {
    // The date D of the balance.
    QDate date;
    // Only lots whose store is a row of STORAGES.
    bool existingStoresOnly = false;
    // Only lots of this store (storage.IDSS).
    std::optional<qint64> store;
    // Only lots of this product.
    std::optional<qint64> product;
    // Only lots of these products, when any are given (a menu's products, read together).
    QList<qint64> products;
    // The stock as it was before this expense document: its lines are not subtracted.
    std::optional<qint64> excludedExpenseDocument;
    // The stock as it was before one expense line or one write-off line (the card editing it).
    std::optional<qint64> excludedExpenseLine;
    std::optional<qint64> excludedWriteOffLine;
    // Lots in the order they entered the store (by lot date, then id); otherwise by id.
    bool orderByLotDate = false;
    // With `products`: a lot that holds nothing at D and at every later day may be left out (it has
    // nothing to give or to show), so that emptied lots are not read.
    bool stockedLotsOnly = false;
};

struct LotBalance {
    qint64 lotId = 0;
    qint64 productId = 0;
    qint64 store = 0; // storage.IDSS
    qint64 unitId = 0; // the lot's own unit, in which all its quantities are
    QDate lotDate;
    bool opening = false;
    double quantity = 0; // received
    double issued = 0; // sum of the posted expense lines up to D (may be 0 or below)
    double writtenOff = 0; // sum of the posted write-off lines up to D (may be 0 or below)
    double balance = 0; // exactly 0 when within a tiny leftover of binary sums
};

// The lowest balance of one lot from a date on (see LotBalances::lowestFrom).
struct LotLowest {
    // The lot counts at the date; when false there is no balance.
    bool counted = false;
    double balance = 0; // exactly 0 when within a tiny leftover of binary sums
};

// The counted lots of one product in one unit (the lots' own unit).
struct UnitStock {
    qint64 productId = 0;
    qint64 unitId = 0;
    // The lots' balances added in the order of their ids.
    double balance = 0;
};

struct ProductStock {
    qint64 productId = 0;
    // Sum over the product's counted lots of balance times the grams of the lot's unit.
    double grams = 0;
    // The grams in the product's own unit; empty when that unit has no weight in grams.
    std::optional<double> ownUnit;
};

class LotBalances {
public:
    // How the sums of a lot's lines up to D are read; every form gives the same balances.
    enum class LineSums {
        PerLot, // each counted lot's lines: for a few lots (one product)
        UpToDate, // the lines of the documents dated up to D
        TotalLessLater, // the running totals less the lines of the documents dated after D
    };

    // What a lot has left once its sums up to D are known: sums at or below 0 subtract nothing, and a
    // tiny leftover of binary sums is exactly 0.
    static double balanceOf(double quantity, double issued, double writtenOff);

    explicit LotBalances(Database& db)
        : m_db(db)
    {
    }

    // The WITH clause that defines the table lot_balance with the columns
    //   id, id_product, IDSS, id_ed_izmer, lot_date (ISO text), opening (1/0),
    //   quantity, issued, written_off, ostatok
    // holding one row per counted lot, for callers that join the balances in their own query
    // ("<clause> SELECT ... FROM lot_balance JOIN ..."). Its parameters are appended to `params`
    // in order; the caller appends its own after them.
    // Read through the running totals (a date near today is cheapest so), or lot by lot for one product.
    static QString withClause(const LotBalanceOptions& options, QVariantList& params);
    static QString withClause(const LotBalanceOptions& options, QVariantList& params, LineSums form);
    // The clause for every counted lot of the existing stores at `date` (the stock-lot list).
    static QString inExistingStores(const QDate& date, QVariantList& params);

    // Every counted lot with its balance; nullopt when the query fails or no date is given (logged).
    [[nodiscard]] std::optional<QList<LotBalance>> lots(const LotBalanceOptions& options) const;
    // The same, read in the given form.
    [[nodiscard]] std::optional<QList<LotBalance>> lots(const LotBalanceOptions& options, LineSums form) const;

    // The stock of each product that has counted lots, by product id; nullopt as for lots(). With
    // `gramDigits`, the grams are rounded half to even to that many decimals before they are turned
    // into the product's unit.
    [[nodiscard]] std::optional<QList<ProductStock>> products(
        const LotBalanceOptions& options, std::optional<int> gramDigits = std::nullopt) const;

    // The balances of the counted lots summed per product and unit, ordered by product and unit: the
    // sums a caller adding up lots() in id order gets, read without a row kept per lot. Ignores
    // orderByLotDate. nullopt as for lots().
    [[nodiscard]] std::optional<QList<UnitStock>> unitStock(const LotBalanceOptions& options) const;
    // The same, read in the given form.
    [[nodiscard]] std::optional<QList<UnitStock>> unitStock(const LotBalanceOptions& options, LineSums form) const;

    // The lowest balance of lot `lotId` at `options.date` and at every later day on which a posted
    // line of the lot is dated: what a new issue at that date may take without driving a later day
    // below zero. The other options apply at every day. nullopt when a query fails (logged).
    [[nodiscard]] std::optional<LotLowest> lowestFrom(const LotBalanceOptions& options, qint64 lotId) const;

    // The counted lots at `options.date` as lots() gives them, and in `atLater` (in the same order)
    // each one's balance at the day `later` (not before `options.date`): two days in one read. The
    // options may exclude no document or line. nullopt as for lots().
    [[nodiscard]] std::optional<QList<LotBalance>> lotsAndLater(
        const LotBalanceOptions& options, const QDate& later, std::vector<double>& atLater) const;

private:
    // With `noneUpToDate`, whether no document (of either kind, posted or not) is dated up to D.
    LineSums chooseLineSums(const LotBalanceOptions& options, bool* noneUpToDate = nullptr) const;
    std::optional<QList<ProductStock>> stockedProducts(
        const LotBalanceOptions& options, std::optional<int> gramDigits) const;
    std::optional<QList<LotBalance>> lotsLessLater(const LotBalanceOptions& options,
        const std::optional<QDate>& later = std::nullopt, std::vector<double>* atLater = nullptr) const;

    Database& m_db;
};
