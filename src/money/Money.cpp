#include "money/Money.h"

#include <QLocale>
#include <cmath>

KopeckAmount KopecksOf(double amount)
{
    // Past what a count of ten-thousandths holds there are no kopecks to tell (such money is refused where
    // it is typed); never a wrapped count.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9e14)
        return {};
    const qint64 tenThousandths = std::llround(std::fabs(amount) * 10000.0);
    return { (tenThousandths + 50) / 100, tenThousandths % 10000 != 0 };
}

double RoundToKopeck(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e14)
        return amount;
    const double kopecks = static_cast<double>(KopecksOf(amount).kopecks) / 100.0;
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
    if (!std::isfinite(quantity) || !std::isfinite(price) || !std::isfinite(amount) || std::fabs(amount) > MaxLineMoney)
        return std::nullopt;
    return Kopecks::ofSum(amount);
}

QString MoneyTooLargeText()
{
    return QStringLiteral("Сумма (количество × цена) не должна превышать 100 000 000 000.");
}
