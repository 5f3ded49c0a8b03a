// The system's rounding: half to even, decided on the decimal text of the number
// (2.675 at 2 digits gives 2.68, as it reads, although the binary double lies just below).
// The same function is registered in SQLite as round_even(x, digits).
#pragma once

namespace Rounding {

// Rounds x to `digits` decimals (negative digits round to tens, hundreds, ...), half to even.
// Non-finite values are returned unchanged; the result never is negative zero.
double roundEven(double x, int digits);

} // namespace Rounding
