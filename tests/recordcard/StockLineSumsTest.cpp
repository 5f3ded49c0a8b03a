// Sums, prices and the sum with value added tax of a stock line.
#include "recordcard/StockLineSums.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace StockLineSums;

namespace {

const VatRates Off {};
const VatRates Default20 { true, 20, std::nullopt };

TEST(StockLineSumsTest, SumWithVatByRate)
{
    const struct {
        const char* name;
        VatRates vat;
        QString sum;
        QString expected;
    } cases[] = {
        { "tax off copies the text", Off, u"100,5"_s, u"100,5"_s },
        { "organisation's rate", Default20, u"100"_s, u"120"_s },
        { "product's rate", { true, 20, 10.0 }, u"100"_s, u"110"_s },
        { "product at 0 % pays no tax", { true, 20, 0.0 }, u"100"_s, u"100"_s },
        { "product below 1 %", { true, 20, 0.5 }, u"100"_s, u"100,5"_s },
        // Money, to the kopeck with a half kopeck up, as the lot's sum is: never 30,036.
        { "to the kopeck", Default20, u"25,03"_s, u"30,04"_s },
        { "a half kopeck up", { true, 20, 0.0 }, u"0,125"_s, u"0,13"_s },
        { "point in the sum", Default20, u"12.5"_s, u"15"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sumWithVat(c.sum, c.vat), c.expected);
    }
}

TEST(StockLineSumsTest, EntryByPrice)
{
    const struct {
        const char* name;
        StockLineTexts line;
        StockLineTexts expected;
    } cases[] = {
        { "quantity x price", { u"3"_s, u"12,5"_s, u""_s, u""_s }, { u"3"_s, u"12,5"_s, u"37,5"_s, u"37,5"_s } },
        // The sum is money to the kopeck, a half kopeck up, as the document's lines show it, whatever
        // decimals the prices take.
        { "to the kopeck", { u"0,333"_s, u"0,5"_s, u""_s, u""_s }, { u"0,333"_s, u"0,5"_s, u"0,17"_s, u"0,17"_s } },
        { "half a kopeck up", { u"1"_s, u"0,125"_s, u""_s, u""_s }, { u"1"_s, u"0,125"_s, u"0,13"_s, u"0,13"_s } },
        { "half a kopeck up from a long price", { u"3"_s, u"0,335"_s, u""_s, u""_s },
            { u"3"_s, u"0,335"_s, u"1,01"_s, u"1,01"_s } },
        { "price 0 keeps the sum", { u"3"_s, u"0"_s, u"50"_s, u"60"_s }, { u"3"_s, u"0"_s, u"50"_s, u"0"_s } },
        { "no quantity", { u""_s, u"7"_s, u"50"_s, u""_s }, { u""_s, u"7"_s, u"0"_s, u"0"_s } },
        { "a new price replaces the old sum", { u"3"_s, u"40"_s, u"100"_s, u""_s },
            { u"3"_s, u"40"_s, u"120"_s, u"120"_s } },
        { "a new quantity replaces the old sum", { u"4"_s, u"33,333"_s, u"100"_s, u""_s },
            { u"4"_s, u"33,333"_s, u"133,33"_s, u"133,33"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StockLineTexts r = fromPrice(c.line, Off, 3);
        EXPECT_EQ(r.quantity, c.expected.quantity);
        EXPECT_EQ(r.price, c.expected.price);
        EXPECT_EQ(r.sum, c.expected.sum);
        EXPECT_EQ(r.sumWithVat, c.expected.sumWithVat);
    }
}

TEST(StockLineSumsTest, EntryBySum)
{
    StockLineTexts r = fromSum({ u"3"_s, u""_s, u"100"_s, u""_s }, Default20, 3);
    EXPECT_EQ(r.price, u"33,333"_s);
    EXPECT_EQ(r.sum, u"100"_s);
    EXPECT_EQ(r.sumWithVat, u"120"_s);

    // Without a quantity the price stays; the tax still follows the sum.
    r = fromSum({ u" "_s, u"7"_s, u"100"_s, u""_s }, Default20, 3);
    EXPECT_EQ(r.price, u"7"_s);
    EXPECT_EQ(r.sumWithVat, u"120"_s);

    r = fromSum({ u"4"_s, u""_s, u"10"_s, u""_s }, Off, 0);
    EXPECT_EQ(r.price, u"2"_s); // 2,5 to the even neighbour
}

TEST(StockLineSumsTest, ATypedSumSurvivesARecountByPrice)
{
    // The price comes from the typed sum; a recount by price (entering the sum-with-tax field)
    // must give the typed sum back, not 3 x 33,333.
    const StockLineTexts bySum = fromSum({ u"3"_s, u""_s, u"100"_s, u""_s }, Default20, 3);
    const StockLineTexts again = fromPrice(bySum, Default20, 3);
    EXPECT_EQ(again.sum, u"100"_s);
    EXPECT_EQ(again.price, u"33,333"_s);
    EXPECT_EQ(again.sumWithVat, u"120"_s);
}

TEST(StockLineSumsTest, RatesAreReadFromTheOrganisationAndTheProduct)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    const auto exec = [&](const QString& sql) {
        QString error;
        ASSERT_TRUE(Sql::execute(db, sql, {}, &error)) << error.toStdString();
    };
    exec(u"DELETE FROM inf"_s);
    EXPECT_FALSE(readVatRates(&db, std::nullopt).on);

    exec(u"INSERT INTO inf (NDS, NDS_PR) VALUES (-1, 20)"_s);
    exec(u"INSERT INTO products (id, P_NDS) VALUES (9001, 0), (9002, NULL), (9003, 10)"_s);
    const struct {
        std::optional<qint64> product;
        std::optional<double> rate;
    } cases[] = { { 9001, 0.0 }, { 9002, std::nullopt }, { 9003, 10.0 }, { 9999, std::nullopt },
        { std::nullopt, std::nullopt } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product.value_or(-1));
        const VatRates r = readVatRates(&db, c.product);
        EXPECT_TRUE(r.on);
        EXPECT_EQ(r.defaultRate, 20);
        EXPECT_EQ(r.productRate, c.rate);
    }
}

} // namespace
