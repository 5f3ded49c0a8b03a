// Money shared to the kopeck: the shares add up to the whole, in proportion, the odd kopecks to the largest
// remainders.
#include "money/Money.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// With 10 kopecks over 0.1, 0.55 and 0.35 the exact parts are 1, 5.5 and 3.5. Rounded down they
// make 9, and the kopeck left goes to the second part, not to the first, whose remainder is 0.
// Equal remainders favour the earlier share: 34, 33, 33.
TEST(ShareKopecksTest, TheSharesAddUpToTheWholeInProportion)
{
    const struct {
        const char* name;
        qint64 total;
        std::vector<double> weights;
        std::vector<qint64> shares;
    } cases[] = {
        { "in proportion", 1000, { 1, 3 }, { 250, 750 } },
        { "a kopeck to the largest remainder", 100, { 1, 1, 1 }, { 34, 33, 33 } },
        { "the remainders decide, not the order", 10, { 0.1, 0.55, 0.35 }, { 1, 6, 3 } },
        { "a negative sum shares as its amount", -100, { 1, 1, 1 }, { -34, -33, -33 } },
        { "no weight at all: alike", 5, { 0, 0 }, { 3, 2 } },
        { "a negative or broken weight counts as none", 99, { -4, 1, std::nan("") }, { 0, 99, 0 } },
        { "nothing to share", 0, { 2, 5 }, { 0, 0 } },
        { "no weights", 7, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Kopecks> shares = ShareKopecks(Kopecks::whole(c.total), c.weights);
        // Comparing whole lists of plain counts also checks how many shares come back, down to
        // none for no weights.
        std::vector<qint64> counts;
        for (const Kopecks k : shares)
            counts.push_back(k.count());
        EXPECT_EQ(counts, c.shares);
    }
}

} // namespace
