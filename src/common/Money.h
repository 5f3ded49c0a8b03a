// Money, one rule for every sum the program shows, stores or prints: an amount is taken to four
// decimals and rounded to the kopeck with a half kopeck up (away from zero); a line's sum is rounded
// so, a total is the sum of its rounded lines, and every sum shows two decimals.
#pragma once

#include <QString>
#include <QtGlobal>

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
