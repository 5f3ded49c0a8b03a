#include "statements/AccumulativeData.h"

#include "common/Rounding.h"
#include "money/Money.h"
#include "sql/Database.h"
#include "sql/SqlRows.h"
#include "statements/StatementData.h"
#include "store/LotMoney.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

double ColumnFigures::operator[](std::size_t column) const
{
    const auto at = std::lower_bound(m_moved.cbegin(), m_moved.cend(), column,
        [](const std::pair<int, double>& figure, std::size_t c) { return static_cast<std::size_t>(figure.first) < c; });
    return at != m_moved.cend() && static_cast<std::size_t>(at->first) == column ? at->second : 0;
}

bool operator==(const ColumnFigures& a, const ColumnFigures& b)
{
    if (a.m_columns != b.m_columns)
        return false;
    // A column moved by nothing in all reads 0 as one not moved.
    auto x = a.m_moved.cbegin();
    auto y = b.m_moved.cbegin();
    while (x != a.m_moved.cend() || y != b.m_moved.cend()) {
        if (y == b.m_moved.cend() || (x != a.m_moved.cend() && x->first < y->first)) {
            if ((x++)->second != 0)
                return false;
        } else if (x == a.m_moved.cend() || y->first < x->first) {
            if ((y++)->second != 0)
                return false;
        } else if ((x++)->second != (y++)->second) {
            return false;
        }
    }
    return true;
}

std::optional<AccumulativeStatementData> ReadAccumulativeStatement(
    Database& db, const AccumulativeRequest& request, bool documentSums)
{
    if (!request.from.isValid() || !request.to.isValid() || request.from > request.to)
        return std::nullopt;
    // The same lines as every other statement: posted documents on lots that count, in the product's unit.
    // The rows of products in units of their own are read only when a lot met is kept in one.
    auto catalogue = StatementCatalogue::read(db, false);
    if (!catalogue)
        return std::nullopt;
    StatementScope scope { request.from, request.to, request.store, std::nullopt };
    if (request.product != 0)
        scope.product = request.product;
    const MovementKind kind = request.expense ? MovementKind::Expense : MovementKind::Receipt;
    std::optional<QHash<qint64, MenuRequirementIssue>> issues = QHash<qint64, MenuRequirementIssue>();
    if (request.expense)
        issues = ReadMenuRequirementIssues(db, request.from, request.to);
    if (!issues)
        return std::nullopt;

    // The lines are read straight into the documents' rows, with nothing of a line kept but what the
    // figures take: a list of every movement with its texts was most of the read.
    struct Line {
        int document; // the place of its document among those met
        int kept; // the place of its product and unit among those met
        qint64 key; // its order within the document: the line's id (a receipt's lot)
        double quantity; // in the unit of its row
        double amount;
        double price; // its lot's, per unit of its row
    };
    std::vector<AccumulativeRow> documents;
    QHash<qint64, int> documentAt;
    std::vector<Line> lines;
    std::vector<LotMoney::LotLine> drawn; // an expense's lines as the lots' money rule takes them
    // The products and units met, with the factor into the unit of the product's row.
    QHash<std::pair<qint64, qint64>, std::pair<int, double>> keptAt;
    std::vector<std::pair<qint64, qint64>> kept;
    const QString words = request.expense ? u"Расход № "_s : u"Приход № "_s;
    int document = -1;
    QVariantList params;
    const QString sql = StockMovementSelect(scope, kind, params, LotMoney::ownAmountOf(db, u"s"_s));
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            const qint64 id = row.int64(MovementColumn::Document);
            // An opening lot enters no document.
            if (id == 0)
                return;
            // A document's lines mostly come together.
            if (document < 0 || documents[static_cast<std::size_t>(document)].documentId != id) {
                auto at = documentAt.constFind(id);
                if (at == documentAt.cend()) {
                    AccumulativeRow r;
                    r.documentId = id;
                    r.date = QDate::fromString(row.text(MovementColumn::Day), Qt::ISODate);
                    const auto issue = issues->constFind(id);
                    r.document = issue != issues->cend() && !issue->number.isEmpty()
                        ? u"Меню-требование № "_s + issue->number
                        : words + row.text(MovementColumn::Number);
                    if (!request.expense)
                        r.supplier = row.text(MovementColumn::Counterpart);
                    at = documentAt.insert(id, static_cast<int>(documents.size()));
                    documents.push_back(std::move(r));
                }
                document = *at;
            }
            const std::pair<qint64, qint64> lotOf { row.int64(MovementColumn::Product),
                row.int64(MovementColumn::Unit) };
            auto product = keptAt.constFind(lotOf);
            if (product == keptAt.cend()) {
                product = keptAt.insert(
                    lotOf, { static_cast<int>(kept.size()), catalogue->toProductUnit(lotOf.first, lotOf.second) });
                kept.push_back(lotOf);
            }
            const double quantity = row.real(MovementColumn::Quantity);
            const qint64 key = row.int64(MovementColumn::Line);
            const double cost = row.real(MovementColumn::Cost);
            const qint64 own = LotMoney::kopecks(quantity, cost);
            lines.push_back({ document, product->first, key, quantity * product->second, LotMoney::money(own),
                product->second != 0 ? Rounding::roundEven(cost / product->second, 4) : cost });
            if (request.expense)
                drawn.push_back({ row.int64(MovementColumn::Lot), row.real(MovementColumn::LotQuantity), cost,
                    { LotMoney::Issue, key, id,
                        std::string(row.utf8View(MovementColumn::Day).value_or(std::string_view())), quantity, own,
                        false },
                    LotMoney::ownAmount(row.isNull(MovementColumn::LotAmount), row.real(MovementColumn::LotAmount)) });
        }))
        return std::nullopt;
    // An issue's money by the lots' one rule.
    if (!drawn.empty()) {
        const bool known[3] = { false, true, false };
        if (!LotMoney::assignPeriodLines(db, request.from, request.to, known, drawn))
            return std::nullopt;
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].amount = LotMoney::money(drawn[i].line.amount);
    }

    // The rows of products met, one column each.
    if (std::any_of(
            kept.cbegin(), kept.cend(), [&](const auto& k) { return catalogue->unitOfItsOwn(k.first, k.second); })
        && !catalogue->readOwnUnitRows(db))
        return std::nullopt;
    QHash<qint64, int> metAt;
    std::vector<qint64> met;
    std::vector<int> metOf(kept.size(), 0); // by product and unit met: its row's place among the rows met
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const qint64 shown = catalogue->rowOf(kept[i].first, kept[i].second);
        auto place = metAt.constFind(shown);
        if (place == metAt.cend()) {
            place = metAt.insert(shown, static_cast<int>(met.size()));
            met.push_back(shown);
        }
        metOf[i] = *place;
    }
    AccumulativeStatementData data;
    std::vector<int> columnOf(kept.size(), 0); // by product and unit met: its column
    {
        std::vector<int> columnOfMet(met.size(), 0);
        int c = 0;
        for (const qint64 id : catalogue->byName(met)) {
            const StatementProduct& product = catalogue->product(id);
            data.products.push_back({ id, product.name, product.unit, 0, 0 });
            columnOfMet[static_cast<std::size_t>(metAt.value(id))] = c++;
        }
        for (std::size_t i = 0; i < kept.size(); ++i)
            columnOf[i] = columnOfMet[static_cast<std::size_t>(metOf[i])];
    }
    // The documents by date, then in the order they were made; each one's lines together.
    std::vector<int> order(documents.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const AccumulativeRow& x = documents[static_cast<std::size_t>(a)];
        const AccumulativeRow& y = documents[static_cast<std::size_t>(b)];
        return x.date != y.date ? x.date < y.date : x.documentId < y.documentId;
    });
    std::vector<std::size_t> first(documents.size() + 1, 0);
    for (const Line& line : lines)
        ++first[static_cast<std::size_t>(line.document) + 1];
    for (std::size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    std::vector<const Line*> byDocument(lines.size());
    {
        std::vector<std::size_t> next(first.cbegin(), first.cend() - 1);
        for (const Line& line : lines)
            byDocument[next[static_cast<std::size_t>(line.document)]++] = &line;
    }

    const std::size_t n = data.products.size();
    data.rows.reserve(documents.size());
    // A document's product is a line: its sum is rounded to the kopeck, and every total adds such lines.
    std::vector<MoneyTotal> productSums(n);
    MoneyTotal statementSum;
    std::vector<int> moved;
    std::vector<int> seenIn(n, -1); // by column: the last document that moved it
    std::vector<char> priced(n, 0), mixed(n, 0); // by column: a price met, and another one
    // Each document's money per product, added up here; kept in its row only when asked for.
    std::vector<double> sums(n, 0);
    // Each document's quantity per product, added up here.
    std::vector<double> quantities(n, 0);
    for (const int d : order) {
        AccumulativeRow row = std::move(documents[static_cast<std::size_t>(d)]);
        moved.clear();
        const auto begin = byDocument.begin() + static_cast<std::ptrdiff_t>(first[static_cast<std::size_t>(d)]);
        const auto end = byDocument.begin() + static_cast<std::ptrdiff_t>(first[static_cast<std::size_t>(d) + 1]);
        bool repeated = false;
        for (auto it = begin; it != end; ++it) {
            const int c = columnOf[static_cast<std::size_t>((*it)->kept)];
            repeated = repeated || seenIn[static_cast<std::size_t>(c)] == d;
            seenIn[static_cast<std::size_t>(c)] = d;
        }
        // A product moved twice adds its lines in the order they were written, so that its figures are the
        // same to the last digit whatever order the engine gave them in.
        if (repeated)
            std::sort(begin, end, [](const Line* a, const Line* b) { return a->key < b->key; });
        for (auto it = begin; it != end; ++it) {
            const Line& line = **it;
            const int c = columnOf[static_cast<std::size_t>(line.kept)];
            quantities[static_cast<std::size_t>(c)] += line.quantity;
            sums[static_cast<std::size_t>(c)] += line.amount;
            AccumulativeProduct& product = data.products[static_cast<std::size_t>(c)];
            product.quantity += line.quantity;
            if (!priced[static_cast<std::size_t>(c)]) {
                priced[static_cast<std::size_t>(c)] = 1;
                product.onePrice = line.price;
            } else if (product.onePrice != line.price) {
                mixed[static_cast<std::size_t>(c)] = 1;
            }
            moved.push_back(c);
        }
        // A product the document does not move adds 0 to every total: its own are rounded and added, in
        // the order of the columns.
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
        MoneyTotal rowSum;
        for (const int c : moved) {
            const auto column = static_cast<std::size_t>(c);
            sums[column] = rowSum.add(sums[column]);
            productSums[column].add(sums[column]);
        }
        row.quantities = ColumnFigures(n, moved.size());
        if (documentSums)
            row.sums = ColumnFigures(n, moved.size());
        for (const int c : moved) {
            const auto column = static_cast<std::size_t>(c);
            row.quantities.append(c, quantities[column]);
            if (documentSums)
                row.sums.append(c, sums[column]);
            quantities[column] = 0;
            sums[column] = 0;
        }
        row.sum = rowSum.value();
        statementSum.add(row.sum);
        data.rows.push_back(std::move(row));
    }
    for (std::size_t c = 0; c < n; ++c) {
        data.products[c].sum = productSums[c].value();
        if (mixed[c])
            data.products[c].onePrice.reset();
    }
    data.sum = statementSum.value();
    return data;
}

std::vector<AccumulativeDayTotal> AccumulativeRunningTotals(const AccumulativeStatementData& data, bool productSums)
{
    std::vector<AccumulativeDayTotal> days;
    AccumulativeDayTotal running;
    running.quantities.assign(data.products.size(), 0);
    if (productSums)
        running.sums.assign(data.products.size(), 0);
    for (int r = 0; r < static_cast<int>(data.rows.size()); ++r) {
        const AccumulativeRow& row = data.rows[r];
        for (const auto& [c, quantity] : row.quantities.moved())
            running.quantities[static_cast<std::size_t>(c)] += quantity;
        if (productSums)
            for (const auto& [c, sum] : row.sums.moved())
                running.sums[static_cast<std::size_t>(c)] += sum;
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
