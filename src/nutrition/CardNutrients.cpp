/*
 * Calculates the nutrients and vitamins of cards from their products, going down through nested
 * cards, and writes back what differs. The vitamin contents, entered losses and stored values are
 * read once; compute then gathers weighted product rows, applies the losses of the card that holds
 * them and scales the sums by vih. Changed cards are stored in batches, and the in-memory copy of
 * the stored values is updated only for cards whose write succeeded, since later comparisons and
 * the choice between updating and rebuilding rows rest on it.
 */
#include "nutrition/CardNutrients.h"

#include "common/Rounding.h"
#include "sql/BatchWrite.h"
#include "sql/Database.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

using Rounding::roundEven;

// Protein comes before fat here, while the value arrays used for comparing and storing start with
// fat, so the two orders must not be mixed. The list is empty for a card that has no row in
// card_recipes and when there are no card vitamins.
QList<double> CardNutrientValues::CardNutrientArrays() const
{
    if (!stored || vitamins.isEmpty())
        return {};
    QList<double> values { protein_vih, fat_vih, carbohyd_vih, calories_vih };
    for (const CardVitaminAmount& v : vitamins)
        values.append(v.kol_vih);
    return values;
}

CardNutrientCalculator::CardNutrientCalculator(Database& db, Prompt* prompt)
    : m_db(db)
    , m_graph(db, prompt)
{
}

namespace {

// The card vitamins and every product's content of each, in the card vitamins' order with NaN where a
// product states none (the engine stores no NaN).
struct VitaminContents {
    QList<VitaminInfo> vitamins;
    QHash<qint64, QList<double>> byProduct;
};

// The place of a vitamin in this list is its index in every list of contents, losses and totals,
// so all of them must be built from the same vitamin order.
QHash<qint64, qsizetype> placesOf(const QList<VitaminInfo>& vitamins)
{
    QHash<qint64, qsizetype> place;
    for (qsizetype i = 0; i < vitamins.size(); ++i)
        place.insert(vitamins[i].id, i);
    return place;
}

// As the connection keeps them until a write to the vitamins or the contents: the largest read of a
// calculation over every card, and the data that changes least.
std::optional<VitaminContents> keptVitaminContents(Database& db)
{
    static const QList<WatchedTable> tables {
        { QStringLiteral("vitamin"), { QStringLiteral("id"), QStringLiteral("shname"), QStringLiteral("ispCard") } },
        { QStringLiteral("vitamin_quantity"), {} },
    };
    return TableChanges::keptOrRead<VitaminContents>(
        db, QStringLiteral("vitaminContents"), tables, [&]() -> std::optional<VitaminContents> {
            auto vitamins = CardVitamins(db);
            if (!vitamins)
                return std::nullopt;
            VitaminContents read;
            read.vitamins = std::move(*vitamins);
            // Without card vitamins every content row would be skipped, so the large read is
            // spared.
            if (read.vitamins.isEmpty())
                return read;
            const QHash<qint64, qsizetype> place = placesOf(read.vitamins);
            const QList<double> absent(read.vitamins.size(), std::numeric_limits<double>::quiet_NaN());
            // One pass in the order of the rows: a filter on the vitamins would sort them all again.
            const bool readContents = Sql::forEachRawRow(db,
                QStringLiteral("SELECT id_product, id_vitamin, quantity FROM vitamin_quantity ORDER BY id"), {},
                [&](const Sql::RowReader& row) {
                    const auto at = place.constFind(row.int64(1));
                    if (at == place.constEnd())
                        return;
                    auto product = read.byProduct.find(row.int64(0));
                    if (product == read.byProduct.end())
                        product = read.byProduct.insert(row.int64(0), absent);
                    // NaN marks a place not filled yet, so of several rows for the same product
                    // and vitamin the one with the lowest id counts.
                    if (std::isnan((*product)[*at]))
                        (*product)[*at] = row.real(2);
                });
            if (!readContents)
                return std::nullopt;
            return read;
        });
}

} // namespace

// compute calls load by itself, but not the graph's preload.
bool CardNutrientCalculator::preload()
{
    return m_graph.preload() && load();
}

bool CardNutrientCalculator::load()
{
    // The data is read once for the calculator's life; m_loaded is set only at the very end, so a
    // failed read is not taken for a finished one.
    if (m_loaded)
        return true;
    auto contents = keptVitaminContents(m_db);
    if (!contents)
        return false;
    m_vitamins = std::move(contents->vitamins);
    m_contents = std::move(contents->byProduct);
    // What the cards hold is read every time: the calculation writes it, and counting those writes
    // would cost more than reading it.
    const QHash<qint64, qsizetype> place = placesOf(m_vitamins);
    const QList<double> absent(m_vitamins.size(), std::numeric_limits<double>::quiet_NaN());
    const bool read = Sql::forEachRawRow(m_db,
                          QStringLiteral("SELECT id, pr_fat, pr_protein, pr_carbohyd, pr_calories, vih, fat, protein, "
                                         "carbohyd, calories, fat_vih, protein_vih, carbohyd_vih, calories_vih "
                                         "FROM card_recipes"),
                          {},
                          [&](const Sql::RowReader& row) {
                              Losses l;
                              // Tells a card that has a row from the default Losses that a lookup
                              // gives for an unknown id; gather relies on it.
                              l.exists = true;
                              l.fat = row.real(1);
                              l.protein = row.real(2);
                              l.carbohyd = row.real(3);
                              l.calories = row.real(4);
                              l.vih = row.optionalReal(5);
                              m_losses.insert(row.int64(0), l);
                              StoredCard& stored = m_stored[row.int64(0)];
                              // The eight columns come as fat, protein, carbohyd, calories and
                              // then the same four with vih. The computed arrays in differs, store
                              // and remember follow this order and must change together with the
                              // query.
                              for (int i = 0; i < 8; ++i)
                                  stored.values[i] = row.number(6 + i);
                          })
        && Sql::forEachRawRow(m_db,
            QStringLiteral(
                "SELECT id_card_recipes, id_vitamin, kolpr, kol, kol_vih, IDcv FROM CARD_VITAMIN ORDER BY IDcv"),
            {}, [&](const Sql::RowReader& row) {
                const qint64 vitamin = row.int64(1);
                const QVariant loss = row.value(2);
                if (const auto at = place.constFind(vitamin); at != place.constEnd()) {
                    auto card = m_vitaminLosses.find(row.int64(0));
                    if (card == m_vitaminLosses.end())
                        card = m_vitaminLosses.insert(row.int64(0), absent);
                    // The first row by IDcv gives the loss; later rows of the same card and
                    // vitamin are ignored.
                    if (std::isnan((*card)[*at]))
                        (*card)[*at] = loss.toDouble();
                }
                // Every row is kept, also of vitamins that are no longer card vitamins: the
                // mismatch is what makes differs ask for a rebuild. The row's own id is kept for
                // updating it in place.
                m_stored[row.int64(0)].vitamins.append({ row.int64(5), vitamin, row.number(3), row.number(4), loss });
            });
    if (!read)
        return false;
    m_loaded = true;
    return true;
}

// Adds to rows the products of holder and of the cards nested in it. factor is the grams of holder
// in 100 g of the calculated card: a nested card with netto 40 passes 40 down, so its product line
// of 50 weighs 50 * 40 / 100 = 20, and a card of 25 inside it passes on 10.
void CardNutrientCalculator::gather(
    qint64 holder, double factor, int depth, DishPath& path, std::vector<ProductRow>& rows)
{
    const QList<RecipeLine>& lines = m_graph.lines(holder);
    // Only a card that exists holds product rows: its losses apply to them.
    if (m_losses.value(holder).exists) {
        for (const RecipeLine& line : lines) {
            const ProductInfo* product = line.nested ? nullptr : m_graph.product(line.target);
            if (!product)
                continue;
            // The card's own lines count as written; a nested card's lines are scaled to the grams of
            // that card in 100 g of the calculated one, rounded to 3 decimals.
            const double w = depth == 0 ? line.netto : roundEven(line.netto * factor / 100, 3);
            // The row keeps only a pointer to the product, so the graph must hold its products in
            // place until compute has summed the rows.
            rows.push_back({ holder, product, w });
        }
    }
    for (const RecipeLine& line : lines) {
        if (!line.nested)
            continue;
        // The path holds the cards from the calculated one down to this line. A card already on it
        // is reported and not descended into, which ends the recursion on a cycle.
        if (!path.enter(line.target)) {
            m_graph.reportCycle(line.target);
            continue;
        }
        gather(line.target, depth == 0 ? line.netto : line.netto * factor / 100, depth + 1, path, rows);
        // Left again so that the same card may still occur in another branch.
        path.leave(line.target);
    }
}

// vitamin is a place in m_vitamins, not an id. A card without rows and a vitamin without a stated
// loss both count as no loss.
double CardNutrientCalculator::vitaminLoss(qint64 card, qsizetype vitamin) const
{
    const auto losses = m_vitaminLosses.constFind(card);
    if (losses == m_vitaminLosses.constEnd())
        return 0;
    const double loss = (*losses)[vitamin];
    return std::isnan(loss) ? 0 : loss;
}

std::optional<CardNutrientValues> CardNutrientCalculator::compute(qint64 idCard)
{
    if (!load())
        return std::nullopt;
    // The vector is a member so that a run over many cards reuses its memory.
    std::vector<ProductRow>& rows = m_rows;
    rows.clear();
    DishPath path;
    static_cast<void>(path.enter(idCard)); // the first dish of an empty path
    gather(idCard, 100, 0, path, rows);
    // gather returns no status, so a failure of the graph is looked for here, and the rows met so
    // far are dropped.
    if (m_graph.failed())
        return std::nullopt;

    // Summed card by card in the order of their ids, each card's rows in the order they were met.
    std::stable_sort(
        rows.begin(), rows.end(), [](const ProductRow& a, const ProductRow& b) { return a.holder < b.holder; });
    double totalFat = 0, totalProtein = 0, totalCarbohyd = 0, totalCalories = 0;
    const qsizetype vitaminCount = m_vitamins.size();
    QList<double> totalVitamins(vitaminCount, 0.0);
    QList<double> vitamins(vitaminCount, 0.0);
    // Each pass takes the run of rows of one holder, which the sort has brought together. Losses
    // belong to the holder, so its sums must be complete before they are applied.
    for (size_t from = 0; from < rows.size();) {
        const qint64 holder = rows[from].holder;
        double fat = 0, protein = 0, carbohyd = 0, calories = 0;
        vitamins.fill(0.0);
        size_t to = from;
        for (; to < rows.size() && rows[to].holder == holder; ++to) {
            const ProductRow& row = rows[to];
            const ProductInfo* product = row.product;
            fat += product->fat * row.w / 100;
            protein += product->protein * row.w / 100;
            carbohyd += product->carbohyd * row.w / 100;
            calories += product->calories * row.w / 100;
            if (vitaminCount == 0)
                continue;
            const auto contents = m_contents.constFind(product->id);
            if (contents == m_contents.constEnd())
                continue;
            for (qsizetype i = 0; i < vitaminCount; ++i) {
                const double content = (*contents)[i];
                // Rounded after each addition and not once at the end, so the order of the rows is
                // part of the result; this is why the sort has to be stable.
                if (!std::isnan(content))
                    vitamins[i] = roundEven(vitamins[i] + content * row.w / 100, 4);
            }
        }
        from = to;
        const auto found = m_losses.constFind(holder);
        const Losses losses = found == m_losses.constEnd() ? Losses() : *found;
        // With a loss of 10 per cent, 12.5 g of fat add 90 * 12.5 / 100 = 11.25. The total is
        // rounded after every card, so the order of the cards matters as well.
        totalFat = roundEven(totalFat + (100 - losses.fat) * fat / 100, 2);
        totalProtein = roundEven(totalProtein + (100 - losses.protein) * protein / 100, 2);
        totalCarbohyd = roundEven(totalCarbohyd + (100 - losses.carbohyd) * carbohyd / 100, 2);
        totalCalories = roundEven(totalCalories + (100 - losses.calories) * calories / 100, 2);
        for (qsizetype i = 0; i < vitaminCount; ++i)
            totalVitamins[i] = roundEven(totalVitamins[i] + (100 - vitaminLoss(holder, i)) * vitamins[i] / 100, 4);
    }

    CardNutrientValues values;
    const auto card = m_losses.constFind(idCard);
    // A card without a row gives zero values and no vitamins rather than nullopt, which is kept
    // for failures.
    if (card == m_losses.constEnd())
        return values;
    // With vih 250 a value of 12.4 per 100 becomes 31; without a vih both sets of values are the
    // same.
    const double vih = card->vih.value_or(100);
    const auto perVih = [&](double per100) { return roundEven(per100 * vih / 100, 2); };
    values.fat = roundEven(totalFat, 2);
    values.protein = roundEven(totalProtein, 2);
    values.carbohyd = roundEven(totalCarbohyd, 2);
    values.calories = roundEven(totalCalories, 2);
    values.fat_vih = perVih(values.fat);
    values.protein_vih = perVih(values.protein);
    values.carbohyd_vih = perVih(values.carbohyd);
    values.calories_vih = perVih(values.calories);
    // One entry per card vitamin, in the order of m_vitamins, also when the amount is zero; the
    // comparisons with stored rows go by position.
    for (qsizetype i = 0; i < m_vitamins.size(); ++i)
        values.vitamins.append({ m_vitamins[i].id, totalVitamins[i], perVih(totalVitamins[i]) });

    return values;
}

bool CardNutrientCalculator::differs(qint64 idCard, const CardNutrientValues& values) const
{
    const auto card = m_stored.constFind(idCard);
    // Nothing is known of the card's stored values, so it counts as changed.
    if (card == m_stored.constEnd())
        return true;
    const std::array<double, 8> computed { values.fat, values.protein, values.carbohyd, values.calories, values.fat_vih,
        values.protein_vih, values.carbohyd_vih, values.calories_vih };
    for (size_t i = 0; i < computed.size(); ++i)
        if (card->values[i] != computed[i])
            return true;
    // Without card vitamins the rows of CARD_VITAMIN play no part, and store and remember leave
    // them alone too.
    if (m_vitamins.isEmpty())
        return false;
    // The rebuilt rows are one per card vitamin in the shared order; anything else is rebuilt.
    if (card->vitamins.size() != values.vitamins.size())
        return true;
    for (qsizetype i = 0; i < values.vitamins.size(); ++i) {
        const StoredVitamin& had = card->vitamins[i];
        const CardVitaminAmount& now = values.vitamins[i];
        if (had.id_vitamin != now.id_vitamin || had.kol != now.kol || had.kol_vih != now.kol_vih)
            return true;
    }
    return false;
}

// Tells whether the stored vitamin rows can be updated where they stand: same number, same
// vitamins in the same order, and each with a known id. A row id of 0 marks rows that were
// inserted during this run.
bool CardNutrientCalculator::vitaminRowsInPlace(const StoredCard& card, const CardNutrientValues& values) const
{
    if (card.vitamins.size() != values.vitamins.size())
        return false;
    for (qsizetype i = 0; i < values.vitamins.size(); ++i)
        if (card.vitamins[i].row == 0 || card.vitamins[i].id_vitamin != values.vitamins[i].id_vitamin)
            return false;
    return true;
}

namespace {

// One write of a recalculation run straight on the engine: a run over every card makes thousands.
bool write(Database& db, const QString& sql, const QVariantList& params)
{
    return Sql::forEachRawRow(db, sql, params, [](const Sql::RowReader&) {});
}

} // namespace

// The text depends only on the kind and the number of rows, so full statements share one and only
// a shorter last one needs another. The reference points into the cache and has to be used before
// the next call adds a text.
const QString& CardNutrientCalculator::rowsUpdate(Update kind, qsizetype rows)
{
    QHash<qsizetype, QString>& texts = kind == Update::Cards ? m_cardUpdates : m_vitaminUpdates;
    auto known = texts.constFind(rows);
    if (known == texts.constEnd()) {
        // One id and eight values for a card, or one id and two amounts for a vitamin row; store
        // must append its parameters in this very order.
        const QString row
            = kind == Update::Cards ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?)");
        QStringList values;
        for (qsizetype i = 0; i < rows; ++i)
            values.append(row);
        const QString from = QStringLiteral(" FROM (VALUES %1) AS v ").arg(values.join(QLatin1Char(',')));
        known = texts.insert(rows,
            kind == Update::Cards
                ? QStringLiteral("UPDATE card_recipes SET fat = v.column2, protein = v.column3, carbohyd = v.column4, "
                                 "calories = v.column5, fat_vih = v.column6, protein_vih = v.column7, "
                                 "carbohyd_vih = v.column8, calories_vih = v.column9")
                    + from + QStringLiteral("WHERE card_recipes.id = v.column1")
                : QStringLiteral("UPDATE CARD_VITAMIN SET kol = v.column2, kol_vih = v.column3") + from
                    + QStringLiteral("WHERE CARD_VITAMIN.IDcv = v.column1"));
    }
    return *known;
}

// Writes the cards and stops at the first statement that fails. It does not touch m_stored: the
// caller does that through remember once the write is known to have succeeded.
bool CardNutrientCalculator::store(const QList<std::pair<qint64, const CardNutrientValues*>>& cards)
{
    // The card rows and the vitamin rows that stay where they stand are each updated by one statement
    // per many rows: a statement per card made most of a run's time.
    QVariantList cardParams, vitaminParams;
    qsizetype cardRows = 0, vitaminRows = 0;
    // A full statement binds 1800 values for cards and 600 for vitamin rows, which grows with this
    // number.
    constexpr qsizetype kRowsPerStatement = 200;
    auto flush = [&](Update kind, bool force) {
        QVariantList& params = kind == Update::Cards ? cardParams : vitaminParams;
        qsizetype& rows = kind == Update::Cards ? cardRows : vitaminRows;
        // Nothing waiting, or not enough yet, counts as success. 450 vitamin rows go out as 200,
        // 200 and, by the forced call at the end, 50.
        if (rows == 0 || (!force && rows < kRowsPerStatement))
            return true;
        const bool done = write(m_db, rowsUpdate(kind, rows), params);
        params.clear();
        rows = 0;
        return done;
    };
    for (const auto& [idCard, values] : cards) {
        const auto had = m_stored.constFind(idCard);
        const StoredCard none;
        // The reference may point to the empty card above, so that one has to live as long as the
        // loop's pass.
        const StoredCard& stored = had == m_stored.constEnd() ? none : *had;
        const std::array<double, 8> computed { values->fat, values->protein, values->carbohyd, values->calories,
            values->fat_vih, values->protein_vih, values->carbohyd_vih, values->calories_vih };
        // A card without known stored values is written whatever the comparison with the empty one
        // says.
        bool cardDiffers = had == m_stored.constEnd();
        for (size_t i = 0; i < computed.size(); ++i)
            cardDiffers = cardDiffers || stored.values[i] != computed[i];
        if (cardDiffers) {
            cardParams << idCard;
            for (const double value : computed)
                cardParams << value;
            ++cardRows;
            if (!flush(Update::Cards, false))
                return false;
        }
        if (m_vitamins.isEmpty())
            continue;
        if (vitaminRowsInPlace(stored, *values)) {
            // Each row keeps its loss; only the amounts that changed are written.
            for (qsizetype i = 0; i < values->vitamins.size(); ++i) {
                const StoredVitamin& row = stored.vitamins[i];
                const CardVitaminAmount& now = values->vitamins[i];
                // A row that already holds both amounts takes no place in the statement.
                if (row.kol == now.kol && row.kol_vih == now.kol_vih)
                    continue;
                vitaminParams << row.row << now.kol << now.kol_vih;
                ++vitaminRows;
                if (!flush(Update::Vitamins, false))
                    return false;
            }
            continue;
        }
        // The losses entered for the card's vitamins are kept; everything else is rebuilt.
        QHash<qint64, QVariant> kept;
        // The rows are in the order of IDcv, so the first one wins for a repeated vitamin, the
        // same choice load makes for the loss it calculates with.
        for (const StoredVitamin& v : stored.vitamins)
            if (!kept.contains(v.id_vitamin))
                kept.insert(v.id_vitamin, v.kolpr);
        // This runs at once while updates may still be waiting; those belong to cards whose rows
        // stay in place, so the order between them does not matter.
        if (!write(m_db, QStringLiteral("DELETE FROM CARD_VITAMIN WHERE id_card_recipes = ?"), { idCard }))
            return false;
        for (const CardVitaminAmount& v : values->vitamins) {
            // A vitamin that had no row gets a typed null and not 0, so it stays visible that no
            // loss was entered.
            const QVariant loss = kept.value(v.id_vitamin, QVariant(QMetaType(QMetaType::Double)));
            if (!write(m_db,
                    QStringLiteral("INSERT INTO CARD_VITAMIN (id_vitamin, id_card_recipes, kol, kol_vih, "
                                   "kolpr) VALUES (?, ?, ?, ?, ?)"),
                    { v.id_vitamin, idCard, v.kol, v.kol_vih, loss }))
                return false;
        }
    }
    // The waiting rows of both kinds must go out here, or the last incomplete statement would be
    // lost.
    return flush(Update::Cards, true) && flush(Update::Vitamins, true);
}

// Brings the in-memory copy to what store has just written, so that a second calculation by the
// same object finds no difference. To be called only after a successful write.
void CardNutrientCalculator::remember(qint64 idCard, const CardNutrientValues& values)
{
    StoredCard& card = m_stored[idCard];
    card.values = { values.fat, values.protein, values.carbohyd, values.calories, values.fat_vih, values.protein_vih,
        values.carbohyd_vih, values.calories_vih };
    if (m_vitamins.isEmpty())
        return;
    // The same test as in store, on the same old rows, so both take the same branch; the rows must
    // not be changed before it.
    if (vitaminRowsInPlace(card, values)) {
        for (qsizetype i = 0; i < values.vitamins.size(); ++i) {
            card.vitamins[i].kol = values.vitamins[i].kol;
            card.vitamins[i].kol_vih = values.vitamins[i].kol_vih;
        }
        return;
    }
    QHash<qint64, QVariant> kept;
    for (const StoredVitamin& v : card.vitamins)
        if (!kept.contains(v.id_vitamin))
            kept.insert(v.id_vitamin, v.kolpr);
    card.vitamins.clear();
    // The rebuilt rows' ids are not known: a later store rebuilds them again.
    for (const CardVitaminAmount& v : values.vitamins)
        card.vitamins.append(
            { 0, v.id_vitamin, v.kol, v.kol_vih, kept.value(v.id_vitamin, QVariant(QMetaType(QMetaType::Double))) });
}

std::optional<CardNutrientValues> CardNutrientCalculator::CalcCardNutrients(qint64 idCard)
{
    // The list has exactly one result for its one card, so taking the first is valid.
    return CalcCardNutrients(QList<qint64> { idCard }).constFirst();
}

QList<std::optional<CardNutrientValues>> CardNutrientCalculator::CalcCardNutrients(
    const QList<qint64>& cards, const std::function<void(int)>& done)
{
    QList<std::optional<CardNutrientValues>> results;
    results.reserve(cards.size());
    QList<qsizetype> changed; // positions of the cards whose stored values differ
    // All cards are calculated before any is written. That is sound because compute works from
    // products, lines and losses and never from stored results, so a nested card need not be
    // stored first.
    for (qint64 card : cards) {
        auto values = compute(card);
        // Only a card with a row can be written back; for others the values are returned with
        // stored left false.
        if (values && m_losses.contains(card)) {
            values->stored = true;
            if (differs(card, *values))
                changed.append(results.size());
        }
        results.append(std::move(values));
        // Progress counts calculated cards; the writing comes afterwards.
        if (done)
            done(static_cast<int>(results.size()));
    }
    // Cards that already hold their values cost no write at all.
    auto storeRange = [&](int from, int to) {
        // from and to run over changed, not over cards. The pointers into results stay valid
        // because the list no longer grows.
        QList<std::pair<qint64, const CardNutrientValues*>> range;
        for (int i = from; i < to; ++i)
            range.append({ cards[changed[i]], &*results[changed[i]] });
        return store(range);
    };
    const QList<bool> written = WriteInBatches(m_db, static_cast<int>(changed.size()), 100, storeRange);
    for (qsizetype i = 0; i < changed.size(); ++i) {
        const qsizetype at = changed[i];
        // A card whose write failed loses its computed values and is returned as nullopt. Its
        // remembered values stay as they were, so a later call sees the difference and tries
        // again.
        if (written[i])
            remember(cards[at], *results[at]);
        else
            results[at].reset();
    }
    return results;
}

// Builds a calculator for a single card and so repeats the full read of cards each time; several
// cards are better passed as a list to one calculator.
std::optional<CardNutrientValues> CalcCardNutrients(Database& db, Prompt* prompt, qint64 idCard)
{
    return CardNutrientCalculator(db, prompt).CalcCardNutrients(idCard);
}
