/*
 * Keeps small product quantities from vanishing: when the wanted number of decimals gives zero,
 * further decimals are tried in turn. RoundQty starts from a number of decimals, while
 * RoundQtyByRule starts from a product's rule r and first tries r - 1 decimals. RoundQtyByRuleSql
 * writes the decisions of RoundQtyByRule as one SQL expression, so a change to either has to be
 * made in both.
 */
#include "nutrition/QuantityRounding.h"

#include "common/Rounding.h"
#include "runstate/StartupSettings.h"

#include <cmath>

using Rounding::roundEven;

double RoundQty(double x, int digits, int precision)
{
    if (digits < 0)
        return 0;
    if (digits == 0) {
        if (precision < 0)
            return 0;
        // With precision 2, 2.3 gives 3, while 2.001 shows as 2.00 and stays 2.
        const double whole = std::trunc(x);
        return roundEven(x, precision) != whole ? whole + 1 : whole;
    }
    // All four are computed up front; the first non-zero of the first three wins.
    const double widened[]
        = { roundEven(x, digits), roundEven(x, digits + 1), roundEven(x, digits + 2), roundEven(x, digits + 3) };
    for (int i = 0; i < 3; ++i)
        if (widened[i] != 0)
            return widened[i];
    return widened[3];
}

double RoundQty(double x, int digits, const Settings& settings)
{
    return RoundQty(x, digits, StartupSettings::roundingDigits(settings));
}

double RoundQtyByRule(double x, std::optional<int> rule)
{
    if (!rule || *rule == 0)
        return roundEven(x, 4);
    const int r = *rule;
    const double atRule = roundEven(x, r - 1);
    if (atRule != 0) {
        if (r == 1) {
            // Reached only when x does not round to 0: 0.6 gives 1 and 1.2 gives 2, but 0.3 goes
            // on to the loop below and stays 0.3.
            const double whole = std::trunc(x);
            return x > whole ? whole + 1 : whole;
        }
        return atRule;
    }
    for (int extra = 0; extra < 4; ++extra) {
        const double v = roundEven(x, r + extra);
        if (v != 0)
            return v;
    }
    return roundEven(x, r + 4);
}

QString RoundQtyByRuleSql(const QString& x, const QString& r)
{
    const QString fix = QStringLiteral("CAST((%1) AS INTEGER)").arg(x);
    auto round = [&](const QString& digits) { return QStringLiteral("round_even((%1), %2)").arg(x, digits); };
    auto ruleRound = [&](int extra) {
        return round(extra < 0 ? QStringLiteral("(%1) - 1").arg(r) : QStringLiteral("(%1) + %2").arg(r).arg(extra));
    };
    // Nested from the inside out: the CASE added last, for extra 0, is the outermost and so is
    // tested first, as in the C++ loop.
    QString widen = ruleRound(4);
    for (int extra = 3; extra >= 0; --extra)
        widen = QStringLiteral("CASE WHEN %1 <> 0 THEN %1 ELSE %2 END").arg(ruleRound(extra), widen);
    const QString whole = QStringLiteral("CASE WHEN (%1) > %2 THEN %2 + 1 ELSE %2 END").arg(x, fix);
    return QStringLiteral("(CASE WHEN ifnull((%1), 0) = 0 THEN %2 "
                          "WHEN %3 <> 0 THEN (CASE WHEN (%1) = 1 THEN %4 ELSE %3 END) "
                          "ELSE %5 END)")
        .arg(r, round(QStringLiteral("4")), ruleRound(-1), whole, widen);
}
