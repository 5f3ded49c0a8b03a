// Money, one rule for every sum the program shows, stores or prints: an amount is taken to four
// decimals and rounded to the kopeck with a half kopeck up (away from zero); a line's sum is rounded
// so, a total is the sum of its rounded lines, and every sum shows two decimals.
#pragma once

#include "common/ColumnRanges.h"

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>
#include <vector>

[[nodiscard]] double RoundToKopeck(double amount);

// An amount in whole kopecks (its absolute value, rounded as above), and whether it had a fraction
// of a kopeck or more, as the amount in words reads it.
struct KopeckAmount {
    qint64 kopecks = 0;
    bool fraction = false;
};
[[nodiscard]] KopeckAmount KopecksOf(double amount);

// The number format of a printed sum: always two decimals.
inline const QString MoneyFormat = QStringLiteral("0.00");
// The number format of a printed price: two decimals at least, and every further decimal it has
// (0.412 stays 0.412, 268.6 shows 268.60), so that a line multiplies on paper.
inline const QString PriceFormat = QStringLiteral("0.00####");

// A sum as the windows show it: rounded to the kopeck, two decimals after a comma, no group separators
// ("7372,24").
[[nodiscard]] QString MoneyText(double amount);

// A total of lines' sums: each line rounded to the kopeck before it is added.
class MoneyTotal {
public:
    // Adds the line and returns it rounded, as it is shown.
    double add(double lineSum);
    double value() const { return m_total; }

private:
    double m_total = 0;
};

// An amount of money in whole kopecks. Only the money rule of the lots (store/LotMoney) and MoneyOf below
// make one from a quantity and a price, so that a price x quantity rounded in place is never written
// twice; sums already in kopecks and stored sums are taken as they are.
class Kopecks {
public:
    constexpr Kopecks() = default;
    // A count of kopecks already made (a stored amount, a total).
    static constexpr Kopecks whole(qint64 kopecks) { return Kopecks(kopecks); }
    // A sum of money as stored or shown, to the kopeck (a half kopeck away from zero).
    [[nodiscard]] static Kopecks ofSum(double sum);

    constexpr qint64 count() const { return m_kopecks; }
    // In roubles, as the sheets and the stored sums take it.
    constexpr double value() const { return static_cast<double>(m_kopecks) / 100.0; }
    // As the windows show it (MoneyText).
    QString text() const;

    constexpr Kopecks operator+(Kopecks other) const { return Kopecks(m_kopecks + other.m_kopecks); }
    constexpr Kopecks operator-(Kopecks other) const { return Kopecks(m_kopecks - other.m_kopecks); }
    constexpr Kopecks operator-() const { return Kopecks(-m_kopecks); }
    constexpr Kopecks& operator+=(Kopecks other)
    {
        m_kopecks += other.m_kopecks;
        return *this;
    }
    constexpr Kopecks& operator-=(Kopecks other)
    {
        m_kopecks -= other.m_kopecks;
        return *this;
    }
    constexpr auto operator<=>(const Kopecks&) const = default;

private:
    constexpr explicit Kopecks(qint64 kopecks)
        : m_kopecks(kopecks)
    {
    }
    qint64 m_kopecks = 0;
};

// The largest money of one line or lot the program takes, in roubles: the money columns' range.
inline constexpr double MaxLineMoney = ColumnRanges::MoneyCap;

// The money of `quantity` at `price`: their product to the kopeck, a half kopeck away from zero; nullopt
// when either is no finite number or the product is above MaxLineMoney either way.
[[nodiscard]] std::optional<Kopecks> MoneyOf(double quantity, double price);

// `total` shared in proportion to `weights` (a negative or non-finite weight counts as none; with no
// weight at all, alike), to the kopeck by the largest remainders (ties to the earlier share), so that the
// shares add up to it exactly. The weights count to a millionth: quantities and costs far below that
// share as nothing. Empty for no weights.
[[nodiscard]] std::vector<Kopecks> ShareKopecks(Kopecks total, const std::vector<double>& weights);

// The refusal of a typed or imported quantity or price whose money (MoneyOf) does not fit.
QString MoneyTooLargeText();
