// A money amount in Russian words for printed store documents: «Одна тысяча двести пятьдесят руб. 50 коп.».
#pragma once

#include <QString>
#include <optional>

class Database;

// Money, one rule for every printed sum and its words: an amount is taken to four decimals and rounded
// to the kopeck with a half kopeck up (away from zero); a line's sum is rounded so, a total is the sum
// of its rounded lines, and every printed sum shows two decimals. AmountInWords reads its kopecks the
// same way, so a total's figure and its words always agree.
[[nodiscard]] double RoundToKopeck(double amount);
// The number format of a printed sum: always two decimals.
inline const QString MoneyFormat = QStringLiteral("0.00");

// A total of lines' sums: each line rounded to the kopeck before it is added.
class MoneyTotal {
public:
    // Adds the line and returns it rounded, as it is printed.
    double add(double lineSum);
    double value() const { return m_total; }

private:
    double m_total = 0;
};

// The amount in words followed by the currency's short name and the kopecks in figures, with a
// capital first letter. The amount is first rounded to whole kopecks (a half kopeck up), so the
// kopecks never read "00" for a carried rouble. The kopecks are written when showKopecks is set
// or the amount has any; " коп." follows them only when the currency is "руб.".
// Amounts up to 999 999 999 999,99 are written; a larger amount or a non-finite one gives an
// empty text. A negative amount is written as its absolute value preceded by «Минус».
QString AmountInWords(double amount, bool showKopecks, const QString& currencyShortName);

// The same with the short name of the main currency (the VALUTA row whose status is set); the
// empty name when there is none. nullopt when the currency cannot be read.
[[nodiscard]] std::optional<QString> AmountInWords(Database& db, double amount, bool showKopecks);
