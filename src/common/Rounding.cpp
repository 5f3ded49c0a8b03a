#include "common/Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Rounding {

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
constexpr std::uint64_t kExactIntegers = std::uint64_t { 1 } << 53;

// kept x 10^-digits, the double nearest to it (as reading its decimal text gives).
double scaled(std::uint64_t kept, int digits)
{
    // One correctly rounded operation on two exact doubles is that nearest double.
    if (kept <= kExactIntegers && digits >= 0 && digits <= 22)
        return static_cast<double>(kept) / kExactPowers[digits];
    if (kept <= kExactIntegers && digits < 0 && digits >= -22)
        return static_cast<double>(kept) * kExactPowers[-digits];
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(kept), -digits);
    double value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

// The rounding decided on the shortest decimal text of |x| (x finite, not 0): kept x 10^-digits.
std::uint64_t roundedDigits(double x, int digits, bool& unchanged)
{
    unchanged = false;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    // d[.ddd]e[+-]XX: the significant digits, then the decimal exponent of the first.
    char mantissa[32];
    int count = 0;
    const char* p = text;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.')
            mantissa[count++] = *p;
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long exponent = 0;
    for (; p < written.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negativeExponent)
        exponent = -exponent;
    // value = 0.<mantissa> * 10^(exponent + 1); keep the first `keep` significant digits.
    const long keep = exponent + 1 + digits;
    if (keep >= count) {
        unchanged = true;
        return 0;
    }
    if (keep < 0)
        return 0;
    std::uint64_t kept = 0;
    for (long i = 0; i < keep; ++i)
        kept = kept * 10 + static_cast<std::uint64_t>(mantissa[i] - '0');
    const char first = mantissa[keep];
    bool up = first > '5';
    if (first == '5') {
        bool moreThanHalf = false;
        for (long i = keep + 1; i < count && !moreThanHalf; ++i)
            moreThanHalf = mantissa[i] != '0';
        up = moreThanHalf || kept % 2 == 1;
    }
    return up ? kept + 1 : kept;
}

// The rounding decided on the decimal text itself: for the values the arithmetic below cannot decide.
[[gnu::noinline]] double roundByText(double x, int digits)
{
    if (!std::isfinite(x) || x == 0.0)
        return x == 0.0 ? 0.0 : x;
    bool unchanged = false;
    const std::uint64_t kept = roundedDigits(std::fabs(x), digits, unchanged);
    if (unchanged)
        return x;
    if (kept == 0)
        return 0.0;
    const double value = scaled(kept, digits);
    return x < 0 ? -value : value;
}

} // namespace

double roundEven(double x, int digits)
{
    // Every quantity and sum passes through here, so the common case stays in a few instructions
    // without a branch that depends on the value.
    if (digits >= 0 && digits <= 22) {
        const double power = kExactPowers[digits];
        const double y = std::fabs(x) * power;
        // NaN and infinities fail this test and go to the text.
        if (y < 0x1p50) {
            // Adding and taking away 2^52 leaves the whole number nearest to y.
            const double nearest = (y + 0x1p52) - 0x1p52;
            // The decimal text of x differs from x by less than half its last binary place, and y
            // carries one more rounding: both are below y x 2^-52. Unless y lies that close to a
            // half, the text and y round to the same whole number.
            const double fromHalf = 0.5 - std::fabs(y - nearest);
            const double margin = (y > 1.0 ? y : 1.0) * 0x1p-50;
            if (fromHalf > margin) {
                // One correctly rounded division of two exact doubles: the double nearest to the
                // decimal result. Adding 0 turns a negative zero into 0.
                const double value = nearest / power;
                return (x < 0 ? -value : value) + 0.0;
            }
            if (y < 0x1p40) {
                // Near a half: the shortest text of x is the half exactly when the double nearest
                // to that half is x (a shorter text would lie 10^-digits / 2 away, far outside x's
                // rounding interval at this size, and no other text of as many digits fits in it).
                // Otherwise the text lies on x's side of the half, as rounding is monotonic.
                const auto whole = static_cast<std::int64_t>(y);
                const double half = static_cast<double>(2 * whole + 1) / (2 * power);
                const double magnitude = std::fabs(x);
                std::int64_t kept = whole;
                if (half == magnitude)
                    kept += whole % 2;
                else if (magnitude > half)
                    ++kept;
                const double value = static_cast<double>(kept) / power;
                return (x < 0 ? -value : value) + 0.0;
            }
        }
    }
    return roundByText(x, digits);
}

} // namespace Rounding
