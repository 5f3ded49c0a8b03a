/*
 * Rounds money to kopecks and shares it out by weights. KopecksOf is where a double becomes a
 * count of kopecks; the rounded doubles, the shown texts, the running total and the Kopecks made
 * from sums all go through it, so they round alike.
 */
#include "money/Money.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

KopeckAmount KopecksOf(double amount)
{
    // Past what a count of ten-thousandths holds there are no kopecks to tell (such money is refused where
    // it is typed); never a wrapped count.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9e14)
        return {};
    // Going through four decimals removes binary noise: 1.005 gives 10050 ten-thousandths, and the
    // added 50 then makes 101 kopecks. The sign is dropped here and put back by the callers.
    const qint64 tenThousandths = std::llround(std::fabs(amount) * 10000.0);
    // The flag looks at everything after the rouble, so 5.001 has a fraction although its kopecks
    // come to an even 500.
    return { (tenThousandths + 50) / 100, tenThousandths % 10000 != 0 };
}

double RoundToKopeck(double amount)
{
    // Returned unchanged, because KopecksOf answers zero for what it cannot count.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e14)
        return amount;
    const double kopecks = static_cast<double>(KopecksOf(amount).kopecks) / 100.0;
    // The test for zero keeps -0.001 from becoming "-0".
    return amount < 0 && kopecks != 0 ? -kopecks : kopecks;
}

QString MoneyText(double amount)
{
    static const QLocale russian = [] {
        QLocale l(QLocale::Russian, QLocale::Russia);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return russian.toString(RoundToKopeck(amount), 'f', 2);
}

double MoneyTotal::add(double lineSum)
{
    const double line = RoundToKopeck(lineSum);
    // Re-rounded so that many kopeck-exact lines leave no binary residue in the total.
    m_total = RoundToKopeck(m_total + line);
    return line;
}

Kopecks Kopecks::ofSum(double sum)
{
    if (!std::isfinite(sum) || std::fabs(sum) >= 1e14)
        return {};
    const qint64 whole = KopecksOf(sum).kopecks;
    return Kopecks(sum < 0 ? -whole : whole);
}

QString Kopecks::text() const
{
    return MoneyText(value());
}

std::optional<Kopecks> MoneyOf(double quantity, double price)
{
    const double amount = quantity * price;
    // Two finite factors can still overflow to infinity, hence the separate test of the product.
    if (!std::isfinite(quantity) || !std::isfinite(price) || !std::isfinite(amount) || std::fabs(amount) > MaxLineMoney)
        return std::nullopt;
    return Kopecks::ofSum(amount);
}

QString MoneyTooLargeText()
{
    return QStringLiteral("Сумма (количество × цена) не должна превышать 100 000 000 000.");
}

std::vector<Kopecks> ShareKopecks(Kopecks total, const std::vector<double>& weights)
{
    // Whole numbers throughout, so that the shares add up exactly.
    std::vector<qint64> scaled;
    scaled.reserve(weights.size());
    __int128 weighed = 0;
    for (const double w : weights) {
        // The cap keeps a scaled weight at 1e18 or less, which fits qint64.
        scaled.push_back(std::isfinite(w) && w > 0 ? std::llround(std::min(w, 1e12) * 1e6) : 0);
        weighed += scaled.back();
    }
    if (weighed == 0) {
        std::fill(scaled.begin(), scaled.end(), 1);
        weighed = static_cast<__int128>(scaled.size());
    }
    std::vector<Kopecks> shares(weights.size());
    if (weights.empty())
        return shares;
    const qint64 money = total.count();
    // Shares are worked out on the absolute value and get the sign back at the end, so a negative
    // total is split as its positive twin.
    const __int128 whole = money < 0 ? -static_cast<__int128>(money) : money;
    std::vector<qint64> kopecks(weights.size());
    std::vector<std::pair<__int128, std::size_t>> remainders;
    remainders.reserve(weights.size());
    __int128 placed = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const __int128 part = whole * scaled[i];
        kopecks[i] = static_cast<qint64>(part / weighed);
        placed += kopecks[i];
        remainders.push_back({ part % weighed, i });
    }
    std::stable_sort(
        remainders.begin(), remainders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each division drops less than one kopeck, so fewer are left over than there are shares. 100
    // kopecks over three equal weights give 33 each, and the first share takes the last one: 34,
    // 33, 33.
    for (std::size_t k = 0; placed < whole && k < remainders.size(); ++k, ++placed)
        ++kopecks[remainders[k].second];
    for (std::size_t i = 0; i < weights.size(); ++i)
        shares[i] = Kopecks::whole(money < 0 ? -kopecks[i] : kopecks[i]);
    return shares;
}
