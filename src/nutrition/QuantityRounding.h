// Rounding of product quantities: the rule that keeps small quantities visible (a quantity that
// rounds to zero is given with more decimals) and rounds a product counted in whole units up as
// soon as a fraction shows. Built on Rounding::roundEven (half to even).
#pragma once

#include <QString>
#include <optional>

class Settings;

// Rounds quantity x to `digits` decimals (a product's rule_okr - 1; 0 = whole units).
// digits 0: the whole part, plus one when x has a fraction that shows at `precision` decimals.
// digits > 0: Round(x, digits), widened by one, two, then three more decimals while it gives 0.
// A negative digits or precision gives 0.
double RoundQty(double x, int digits, int precision);

// The same, with `precision` read from the setting "tochOkrugl" of section "Settings" at every call.
double RoundQty(double x, int digits, const Settings& settings);

// The rule as queries apply it by a product's rule r (rule_okr): an unset rule (empty or 0) rounds
// to 4 decimals; a zero is widened by up to four more decimals; whole units (r = 1) widen a
// quantity that rounds to 0 first and otherwise round any fraction up.
double RoundQtyByRule(double x, std::optional<int> rule);

// The SQL expression of RoundQtyByRule for a value expression and a rule expression of a query
// (both fixed SQL text written by the program, never input), built on round_even.
QString RoundQtyByRuleSql(const QString& valueExpression, const QString& ruleExpression);
