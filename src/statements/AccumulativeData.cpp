#include "statements/AccumulativeData.h"

#include "common/Database.h"
#include "nutrition/AmountInWords.h"
#include "statements/StatementData.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<AccumulativeStatementData> ReadAccumulativeStatement(Database& db, const AccumulativeRequest& request)
{
    // The same lines as every other statement: posted documents on lots that count, in the product's unit.
    const auto catalogue = StatementCatalogue::read(db);
    StatementScope scope { request.from, request.to, request.store, std::nullopt };
    if (request.product != 0)
        scope.product = request.product;
    const MovementKind kind = request.expense ? MovementKind::Expense : MovementKind::Receipt;
    const auto movements = catalogue ? ReadStockMovements(db, scope, kind) : std::nullopt;
    if (!movements)
        return std::nullopt;

    struct Cell {
        qint64 product;
        double quantity;
        double sum;
    };
    struct Document {
        AccumulativeRow row;
        std::vector<Cell> cells;
    };
    std::vector<Document> documents;
    QHash<qint64, std::size_t> documentIndex;
    QHash<qint64, bool> used;
    for (const StockMovement& m : *movements) {
        // Opening lots enter no document; write-offs are neither a receipt nor an issue.
        if (m.kind != kind || m.documentId == 0)
            continue;
        auto it = documentIndex.constFind(m.documentId);
        if (it == documentIndex.cend()) {
            Document d;
            d.row.documentId = m.documentId;
            d.row.date = m.date;
            d.row.document = m.menuRequirement.isEmpty() ? m.document : u"Меню-требование № "_s + m.menuRequirement;
            if (!request.expense)
                d.row.supplier = m.counterpart;
            it = documentIndex.insert(m.documentId, documents.size());
            documents.push_back(std::move(d));
        }
        documents[*it].cells.push_back({ catalogue->rowOf(m.product, m.unit),
            m.quantity * catalogue->toProductUnit(m.product, m.unit), m.amount });
        used.insert(catalogue->rowOf(m.product, m.unit), true);
    }
    std::stable_sort(documents.begin(), documents.end(), [](const Document& a, const Document& b) {
        return a.row.date != b.row.date ? a.row.date < b.row.date : a.row.documentId < b.row.documentId;
    });

    AccumulativeStatementData data;
    std::vector<qint64> ids;
    ids.reserve(static_cast<std::size_t>(used.size()));
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        ids.push_back(it.key());
    for (const qint64 id : catalogue->byName(ids)) {
        const StatementProduct& product = catalogue->product(id);
        data.products.push_back({ id, product.name, product.unit, 0, 0 });
    }
    QHash<qint64, int> column;
    for (int i = 0; i < static_cast<int>(data.products.size()); ++i)
        column.insert(data.products[i].id, i);

    const std::size_t n = data.products.size();
    data.rows.reserve(documents.size());
    // A document's product is a line: its sum is rounded to the kopeck, and every total adds such lines.
    std::vector<MoneyTotal> productSums(n);
    MoneyTotal statementSum;
    std::vector<int> moved;
    for (Document& d : documents) {
        AccumulativeRow row = std::move(d.row);
        row.quantities.assign(n, 0);
        row.sums.assign(n, 0);
        moved.clear();
        for (const Cell& cell : d.cells) {
            const int c = column.value(cell.product);
            row.quantities[c] += cell.quantity;
            row.sums[c] += cell.sum;
            data.products[c].quantity += cell.quantity;
            moved.push_back(c);
        }
        // A product the document does not move adds 0 to every total: its own are rounded and added, in
        // the order of the columns.
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
        MoneyTotal rowSum;
        for (const int c : moved) {
            row.sums[c] = rowSum.add(row.sums[c]);
            productSums[c].add(row.sums[c]);
        }
        row.sum = rowSum.value();
        statementSum.add(row.sum);
        data.rows.push_back(std::move(row));
    }
    for (std::size_t c = 0; c < n; ++c)
        data.products[c].sum = productSums[c].value();
    data.sum = statementSum.value();
    return data;
}

std::vector<AccumulativeDayTotal> AccumulativeRunningTotals(const AccumulativeStatementData& data)
{
    std::vector<AccumulativeDayTotal> days;
    AccumulativeDayTotal running;
    running.quantities.assign(data.products.size(), 0);
    running.sums.assign(data.products.size(), 0);
    for (int r = 0; r < static_cast<int>(data.rows.size()); ++r) {
        const AccumulativeRow& row = data.rows[r];
        for (std::size_t c = 0; c < data.products.size(); ++c) {
            running.quantities[c] += row.quantities[c];
            running.sums[c] += row.sums[c];
        }
        running.sum += row.sum;
        const bool lastOfDay = r + 1 == static_cast<int>(data.rows.size()) || data.rows[r + 1].date != row.date;
        if (lastOfDay) {
            running.date = row.date;
            running.lastRow = r;
            days.push_back(running);
        }
    }
    return days;
}
