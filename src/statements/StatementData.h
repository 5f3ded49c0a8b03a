// What the store's statements read, each in one pass: the products with their own units, every lot's
// turnover over a period (opening balance, receipts, issues, write-offs, closing balance, all through
// LotBalances so that drafts never count) and the movements of the lots line by line. Quantities here
// are in each lot's own unit; `toProductUnit` turns them into the product's own.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class Database;

// The period and the lots a statement covers.
struct StatementScope {
    QDate from;
    QDate to;
    // Only the lots of this store; all stores when empty.
    std::optional<qint64> store;
    // Only the lots of this product; all products when empty.
    std::optional<qint64> product;
};

struct StatementProduct {
    QString name;
    QString code; // products.schif
    // The unit the row is kept in: the product's own, or for the row of a lot whose unit does not
    // convert into it, the lot's own unit.
    QString unit;
    qint64 unitId = 0; // the unit shown
    double grams = 1; // grams in one unit shown; 0 for a unit without weight
};

// The products and the units' weights, for names and for turning a lot's quantity into its product's unit.
// Quantities of units that do not convert into each other are never added: a lot kept in such a unit
// (packs of a product kept in grams, kilograms of one kept in packs) has a row of its own, in its own unit,
// named by rowOf() with an id below 0 that product() knows; its money still belongs to the product.
class StatementCatalogue {
public:
    // nullopt when a query fails (logged). Without `ownUnitRows` the rows of products in units of their own
    // are left out (rowOf() gives the product's row in every unit) until readOwnUnitRows() reads them: they
    // take a look at every lot, which a statement needs only when a lot it shows is kept in such a unit
    // (unitOfItsOwn()).
    [[nodiscard]] static std::optional<StatementCatalogue> read(Database& db, bool ownUnitRows = true);
    // false when the lots cannot be read (logged).
    [[nodiscard]] bool readOwnUnitRows(Database& db);
    // True when lots of the product kept in `lotUnit` are shown on a row of their own.
    bool unitOfItsOwn(qint64 product, qint64 lotUnit) const;

    // The product, or the row of a product in a unit of its own (an id from rowOf()).
    const StatementProduct& product(qint64 id) const;
    // The row a lot of the product in `lotUnit` is shown on: the product's id when the unit converts into
    // the product's own (the same unit, or both with a weight), otherwise the id of the product's row in
    // that unit.
    qint64 rowOf(qint64 product, qint64 lotUnit) const;
    // The product a row (rowOf()) belongs to.
    qint64 productOfRow(qint64 row) const { return row < 0 ? m_ownUnitRows.value(row).first : row; }
    // How many of the units the lot's row is shown in one unit of the lot's unit is: 1 for the same
    // unit and for a row in the lot's own unit, otherwise the ratio of their weights.
    double toProductUnit(qint64 product, qint64 lotUnit) const;
    // The store's name; empty for an unknown store.
    QString storeName(qint64 store) const { return m_stores.value(store); }
    // True when the scope names no store or one that exists.
    bool hasStore(const std::optional<qint64>& store) const { return !store || m_stores.contains(*store); }
    QString supplierName(qint64 supplier) const { return m_suppliers.value(supplier); }
    // Product (or row) ids ordered by name (case folded), a product's own row before its rows in other
    // units, then id.
    std::vector<qint64> byName(std::vector<qint64> ids) const;

private:
    bool converts(const StatementProduct& product, qint64 lotUnit) const;

    QHash<qint64, StatementProduct> m_products;
    QHash<qint64, double> m_unitGrams;
    QHash<qint64, QString> m_unitNames;
    // The rows in units of their own, by their ids (below 0): product and unit, and the way back.
    QHash<qint64, std::pair<qint64, qint64>> m_ownUnitRows;
    QHash<std::pair<qint64, qint64>, qint64> m_ownUnitRowIds;
    QHash<qint64, StatementProduct> m_ownUnitProducts;
    QHash<qint64, QString> m_stores;
    QHash<qint64, QString> m_suppliers;
    StatementProduct m_unknown;
};

// One lot over the period, in the lot's own unit. opening + received - issued - writtenOff = closing.
struct LotTurnover {
    qint64 lot = 0;
    qint64 product = 0;
    qint64 store = 0;
    qint64 unit = 0; // the lot's own unit
    double cost = 0; // price of one unit of the lot's unit
    double opening = 0; // balance at the end of the day before the period
    double received = 0; // the lot itself, when it entered the store within the period
    double issued = 0; // posted expense lines within the period
    double writtenOff = 0; // posted write-off lines within the period
    double closing = 0; // balance at the end of the period's last day
    // The same figures in money, sums of the amounts of the lot and its lines (LotMoney), so that
    // openingSum + receivedSum - issuedSum - writtenOffSum = closingSum to the kopeck.
    double openingSum = 0;
    double receivedSum = 0;
    double issuedSum = 0;
    double writtenOffSum = 0;
    double closingSum = 0;
};

// Every lot counted by the period's end, in the order of their ids; nullopt when a read fails (logged).
[[nodiscard]] std::optional<std::vector<LotTurnover>> ReadLotTurnover(Database& db, const StatementScope& scope);
// The same lots given one by one to `take`, in the order of their ids, for a reader that needs no list of
// them; false when a read fails (logged), after which some lots may have been given.
[[nodiscard]] bool ForEachLotTurnover(
    Database& db, const StatementScope& scope, const std::function<void(const LotTurnover&)>& take);

enum class MovementKind { Receipt = 0, Expense = 1, WriteOff = 2 };

// One line of a lot's movement within the period: its entry into the store, or a posted line out of it.
struct StockMovement {
    QDate date;
    MovementKind kind = MovementKind::Receipt;
    qint64 documentId = 0; // the receipt, expense or write-off; 0 for an opening lot
    QString document; // "Приход № 5", "Расход № 7", "Списание № 2", "Начальный остаток"
    // The number of the menu-requirement an expense issues; empty for any other line.
    QString menuRequirement;
    // From whom received (the supplier) or to whom issued: the menu-requirement and its departments
    // ("Меню-требование № 5, Терапия"), else the document's comment; a write-off's reason.
    QString counterpart;
    qint64 lot = 0;
    qint64 product = 0;
    qint64 unit = 0; // the lot's own unit
    double cost = 0; // the lot's price of one unit of its unit
    double quantity = 0; // in the lot's unit
    double amount = 0; // the line's money (LotMoney): a receipt the lot's amount
};

// The movements of the counted lots of the scope within the period, by day, receipts first, then in
// the order they were written. Every statement that lists lines reads them here: a line counts when
// its document is posted and its lot counts (LotRule). With `only`, the lines of that kind alone (receipts
// with the opening lots). nullopt when the read fails (logged).
[[nodiscard]] std::optional<std::vector<StockMovement>> ReadStockMovements(
    Database& db, const StatementScope& scope, std::optional<MovementKind> only = std::nullopt);

// The query ReadStockMovements reads one kind of line by, for a statement that takes its rows itself (its
// values appended to `params`): the period's posted lines of the scope's counted lots, in the order the
// engine finds them, with the columns of MovementColumn. Line is the line's row id within its kind (a
// receipt's: its lot's); Document 0 for an opening lot; LotQuantity the lot's own quantity; LotAmount the
// lot's own amount where it keeps one (LotMoney::ownAmount), else empty.
namespace MovementColumn {
enum : int {
    Day,
    Kind,
    Number,
    Counterpart,
    Lot,
    Product,
    Quantity,
    Line,
    Document,
    Unit,
    Cost,
    LotQuantity,
    LotAmount
};
}
// `lotAmount` reads the lot's own amount over "storage s" (LotMoney::ownAmountOf).
[[nodiscard]] QString StockMovementSelect(
    const StatementScope& scope, MovementKind kind, QVariantList& params, const QString& lotAmount);

// An expense document that issues a menu-requirement: the requirement's number and its departments.
struct MenuRequirementIssue {
    QString number;
    QString departments; // "Терапия, Хирургия"; empty when its day menus name none
    // "Меню-требование № 5, Терапия".
    QString text() const;
};
// The menu-requirements by the expense document dated from `from` to `to` that issues them; nullopt when
// the read fails (logged).
[[nodiscard]] std::optional<QHash<qint64, MenuRequirementIssue>> ReadMenuRequirementIssues(
    Database& db, const QDate& from, const QDate& to);

// A posted document with a line on a lot that does not count (the lot of a draft or deleted receipt)
// or dated before the lot counts. Such lines move nothing, so no statement counts them.
struct UncountedLotDocument {
    MovementKind kind = MovementKind::Expense;
    qint64 id = 0;
    QString text; // "Расход № 7 от 12.03.2026"
};
// The posted expense and write-off documents dated within the period with such lines, by date;
// nullopt when the read fails (logged).
[[nodiscard]] std::optional<std::vector<UncountedLotDocument>> DocumentsWithUncountedLots(
    Database& db, const QDate& from, const QDate& to);

// A statement's sum of a line (a product, a day, a document): rounded to the kopeck as every printed
// sum is (RoundToKopeck); a total adds its lines so rounded (MoneyTotal).
double StatementSum(double amount);

// The lowest and the highest of the own prices of a product's lots, each per unit of the product.
struct PriceRange {
    double low = 0;
    double high = 0;
    bool empty = true;
    void add(double price);
    // The price every lot had; empty when they had several, or none was added.
    std::optional<double> one() const;
};
// The price of one unit of the forms that show a product once whatever its lots' prices: the
// first of the sums given with its quantity that prints as more than 0, divided by it, to the kopeck,
// and never outside the lots' own prices; 0 when no quantity prints.
double AveragePrice(std::initializer_list<std::pair<double, double>> sumsAndQuantities, const PriceRange& lots);

// The price of one unit a form prints for a product it shows once: the lots' own where they all had
// one price (with every decimal it has), otherwise the average of AveragePrice, which no delivery had:
// such a form says so in a note under its table.
struct StatementPrice {
    double price = 0;
    bool averaged = false;
    // How the price prints: its own decimals where the lots' price has more than the kopeck.
    const QString& numberFormat() const;
    bool operator==(const StatementPrice&) const = default;
};
StatementPrice LotsOrAveragePrice(const std::optional<double>& lotsPrice,
    std::initializer_list<std::pair<double, double>> sumsAndQuantities, const PriceRange& lots = {});
// Quantities print to the gram of a kilogram.
double StatementQuantity(double quantity);
