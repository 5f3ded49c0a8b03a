// The increment of a document number text.
#include "store/DocumentNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(IncNumberTest, CarriesNinesKeepsWidthZerosAndSuffix)
{
    struct Case {
        const char* given;
        const char* expected;
    } cases[] = {
        { "0", "1" }, { "15", "16" }, { "0099", "0100" }, { "099", "100" }, { "999", "1000" }, { "9", "10" },
        { "1959", "1960" }, { "1909", "1910" }, { "007", "008" }, { "15/А", "16/А" }, { "19/А", "20/А" },
        { "99-Б", "100-Б" }, { "А-15", "1А-15" }, { "", "1" }, { "12 34", "13 34" },
        { "٣", "1٣" }, // only the digits 0-9 count as the numeric part
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncNumber(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

} // namespace
