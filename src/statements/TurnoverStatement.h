// The turnover statements of the store over a period: per product the opening balance, the receipts,
// the issues and the write-offs and the closing balance, in quantity and in sum; plain, and on the form
// by OKUD 0504035 ("Оборотная ведомость по нефинансовым активам") with the product's average price.
#pragma once

#include "statements/StatementData.h"

#include <QString>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class Database;
class Session;
struct ChoiceResult;

// The figures of one row, quantities in the product's own unit, sums unrounded.
struct TurnoverFigures {
    double opening = 0, received = 0, issued = 0, writtenOff = 0, closing = 0;
    double openingSum = 0, receivedSum = 0, issuedSum = 0, writtenOffSum = 0, closingSum = 0;

    void add(const LotTurnover& lot, double toProductUnit);
    bool empty() const;
};

struct TurnoverRow {
    qint64 product = 0;
    TurnoverFigures figures;
    // The own prices of the row's lots, per unit of the product.
    PriceRange prices;
    // The price as the form prints it: the lots' own, or their average (LotsOrAveragePrice).
    StatementPrice price() const;
};

struct TurnoverStatement {
    // Rows that moved or hold stock, by product name.
    std::vector<TurnoverRow> rows;
    // The sums of every row rounded to the kopeck, added (quantities of different units are not added: left 0).
    TurnoverFigures total;
};

// The rows of a statement gathered lot by lot, each row adding its lots in the order they come.
class TurnoverGrouping {
public:
    // The catalogue is kept by reference: it must outlive the grouping.
    explicit TurnoverGrouping(const StatementCatalogue& catalogue);
    void add(const LotTurnover& lot);
    // The rows that moved or hold stock, by name, and their total. A lot kept in a unit of its own is shown on
    // its row in that unit only once the catalogue has read those rows (StatementCatalogue::readOwnUnitRows).
    TurnoverStatement statement() const;

private:
    struct ProductRows {
        qint64 unit = 0; // the product's own unit
        TurnoverRow row;
    };
    struct PairHash {
        std::size_t operator()(const std::pair<qint64, qint64>& p) const noexcept
        {
            return std::hash<qint64>()(p.first) * 31 + std::hash<qint64>()(p.second);
        }
    };
    const StatementCatalogue& m_catalogue;
    std::unordered_map<qint64, ProductRows> m_products;
    // The lots of a product kept in a unit of its own, by product and unit.
    std::unordered_map<std::pair<qint64, qint64>, TurnoverRow, PairHash> m_ownUnit;
};

// The statement of the lots, a row per product.
TurnoverStatement ComputeTurnover(const std::vector<LotTurnover>& lots, const StatementCatalogue& catalogue);
// The statement of the scope, its lots read one by one into their rows with no list of them kept; the
// catalogue reads its rows in units of their own when a lot is kept in one. nullopt when a read fails (logged).
std::optional<TurnoverStatement> ReadTurnover(Database& db, const StatementScope& scope, StatementCatalogue& catalogue);

// What the statement's dialog chose: the period, the store (none: every store) and the figures shown.
struct TurnoverRequest {
    StatementScope scope;
    bool sums = true;
    bool quantities = true;
};

// The request the statement's dialog answered (mode 14); nullopt when it was cancelled. A statement
// with no store chosen, or "Все", is made over every store.
std::optional<TurnoverRequest> TurnoverRequestFrom(const ChoiceResult& answer);

// "Оборотно-сальдовая ведомость" as a plain A4 table. The saved file's path, or empty (said to the person).
QString PrintTurnoverStatement(Session& session, const TurnoverRequest& request);
// The same figures on the form by OKUD 0504035. The saved file's path, or empty.
QString PrintTurnoverOkud(Session& session, const TurnoverRequest& request);
