// SPDX-License-Identifier: MIT
#include "replay/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orvellin {

std::string format_double(double value)
{
    if (!std::isfinite(value))
        return "null";
    // "-0" would read back as the integer 0 in many JSON readers.
    if (value == 0 && std::signbit(value))
        return "-0.0";
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
#else
    return shortest_double(value);
#endif
}

std::string shortest_double(double value)
{
    // The fewest significant digits that read back as the same double; with
    // that many, printf rounds correctly, which is the digit string
    // to_chars chooses too.
    char sci[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
        if (std::strtod(sci, nullptr) == value)
            break;
    }
    std::string_view text = sci;
    std::string sign = text.front() == '-' ? "-" : "";
    text.remove_prefix(sign.size());
    size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    long exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);
    const long n = static_cast<long>(mantissa.size());

    // to_chars without a format writes whichever of the fixed and the
    // scientific forms is shorter, the fixed one on a tie.
    char exp_text[24];
    std::snprintf(exp_text, sizeof exp_text, "e%c%02ld", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    std::string scientific = sign + mantissa.substr(0, 1);
    if (n > 1)
        scientific.append(".").append(mantissa, 1);
    scientific += exp_text;
    std::string fixed = sign;
    if (exponent >= n - 1) {
        // A whole number: the fixed form spells out its exact digits, which
        // past 2^53 are not the shortest digits followed by zeros.
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        fixed = whole;
    } else if (exponent >= 0)
        fixed += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
            mantissa.substr(static_cast<size_t>(exponent + 1));
    else
        fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace orvellin
