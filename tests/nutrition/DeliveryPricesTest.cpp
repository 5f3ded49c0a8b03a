// The latest delivery price of a product.
#include "store/DeliveryPrices.h"
#include "NutritionFixture.h"
#include "sql/Database.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Lot {
    const char* received; // receipt date; nullptr for an opening lot
    bool approved;
    std::optional<double> cost;
    double koef;
    qint64 store;
    const char* openingDate = nullptr;
};

struct Case {
    const char* name;
    std::vector<Lot> lots; // in the order of their ids
    QDate date;
    qint64 store;
    std::optional<double> expected;
};

TEST(DeliveryPricesTest, LatestCountedDeliveryAndItsHighestPrice)
{
    const QDate d(2025, 6, 10);
    const Case cases[] = {
        { "highest price of the last day", { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-01", true, 60, 1000, 1 } },
            d, 0, 0.06 },
        { "a last lot without a cost hides older prices",
            { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", true, std::nullopt, 1000, 1 } }, d, 0,
            std::nullopt },
        { "an opening lot without a date is of 1990",
            { { nullptr, false, 70, 1000, 1 }, { "1995-01-01", true, 40, 1000, 1 } }, d, 0, 0.04 },
        { "an opening lot dated later wins",
            { { nullptr, false, 70, 1000, 1, "2025-06-02" }, { "2025-06-01", true, 40, 1000, 1 } }, d, 0, 0.07 },
        { "draft receipts never count", { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", false, 90, 1000, 1 } },
            d, 0, 0.05 },
        { "lots after the date do not count",
            { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-20", true, 90, 1000, 1 } }, d, 0, 0.05 },
        { "the time of a receipt plays no part", { { "2025-06-10 15:00:00", true, 50, 1000, 1 } }, d, 0, 0.05 },
        { "lots of one day with and without a time: the highest price",
            { { "2025-06-05 09:30:00", true, 40, 1000, 1 }, { "2025-06-05", true, 50, 1000, 1 } }, d, 0, 0.05 },
        { "an opening lot with an empty date is of 1990", { { nullptr, false, 70, 1000, 1, "" } }, d, 0, 0.07 },
        // Stored as a number by the column's affinity: compared as its text, which sorts after any day.
        { "a date stored as a number", { { "20250601", true, 50, 1000, 1 } }, d, 0, std::nullopt },
        { "a store given leaves other stores out",
            { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", true, 90, 1000, 2 } }, d, 1, 0.05 },
        { "all stores", { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", true, 90, 1000, 2 } }, d, 0, 0.09 },
        { "price per gram by the lot's own unit", { { "2025-06-01", true, 30, 500, 1 } }, d, 0, 0.06 },
        { "an early date sets no limit: the last lot",
            { { "2030-01-01", true, 90, 1000, 1 }, { "2025-06-01", true, 50, 1000, 1 } }, QDate(1790, 1, 1), 0, 0.05 },
        { "no counted lot", { { "2025-06-01", false, 50, 1000, 1 } }, d, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        NutritionDb data(env);
        const qint64 product = data.product(QStringLiteral("Масло"), data.unit(1000));
        for (const Lot& lot : c.lots) {
            qint64 receipt = 0;
            if (lot.received)
                receipt = data.insert(QStringLiteral("receipt"),
                    { { QStringLiteral("rdate"), QString::fromUtf8(lot.received) },
                        { QStringLiteral("status"), lot.approved ? -1 : 0 } });
            data.insert(QStringLiteral("storage"),
                { { QStringLiteral("id_product"), product }, { QStringLiteral("id_receipt"), receipt },
                    { QStringLiteral("cost"), lot.cost ? QVariant(*lot.cost) : QVariant() },
                    { QStringLiteral("id_ed_izmer"), data.unit(lot.koef) }, { QStringLiteral("IDSS"), lot.store },
                    { QStringLiteral("status"), lot.received ? 0 : -1 },
                    { QStringLiteral("rddate"),
                        lot.openingDate ? QVariant(QString::fromUtf8(lot.openingDate)) : QVariant() } });
        }
        const auto prices = DeliveryPrices::load(data.db(), c.date, c.store);
        ASSERT_TRUE(prices);
        const auto price = prices->pricePerGram(product);
        ASSERT_EQ(price.has_value(), c.expected.has_value());
        if (price) {
            EXPECT_DOUBLE_EQ(*price, *c.expected);
        }
        // Restricted to the product, the same answer.
        const QSet<qint64> only { product };
        EXPECT_EQ(DeliveryPrices::load(data.db(), c.date, c.store, &only)->pricePerGram(product), price);
    }
}

} // namespace
