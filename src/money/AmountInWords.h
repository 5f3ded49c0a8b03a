// A money amount in Russian words for printed store documents: «Одна тысяча двести пятьдесят руб. 50 коп.».
// Its kopecks follow the money rule of money/Money.h, so a total's figure and its words always agree.
#pragma once

#include <QString>
#include <optional>

class Database;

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
