#include "common/Rounding.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Rounding {

double roundEven(double x, int digits)
{
    if (!std::isfinite(x) || x == 0.0)
        return x == 0.0 ? 0.0 : x;
    const bool negative = x < 0;
    // The shortest text that reads back as x: this is the decimal number the person typed.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto ePos = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, ePos))
        if (c != '.')
            mantissa += c;
    const int exponent = std::stoi(text.substr(ePos + 1));
    // value = 0.<mantissa> * 10^(exponent + 1); keep the first `keep` significant digits.
    const long keep = static_cast<long>(exponent) + 1 + digits;
    if (keep >= static_cast<long>(mantissa.size()))
        return x;
    if (keep < 0)
        return 0.0;
    std::string kept = mantissa.substr(0, static_cast<size_t>(keep));
    const std::string rest = mantissa.substr(static_cast<size_t>(keep));
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        const bool moreThanHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        const int lastKept = kept.empty() ? 0 : kept.back() - '0';
        up = moreThanHalf || (lastKept % 2 == 1);
    }
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') {
            kept[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0)
            ++kept[static_cast<size_t>(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    const std::string out = kept + "e" + std::to_string(-digits);
    double value = 0;
    std::from_chars(out.data(), out.data() + out.size(), value);
    return negative ? -value : value;
}

} // namespace Rounding
