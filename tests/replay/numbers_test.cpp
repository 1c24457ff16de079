// SPDX-License-Identifier: MIT
// The WebAssembly build writes the trace's reals without std::to_chars; its
// text must be to_chars's to the byte, or the traces would differ.
#include "replay/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

using namespace orvellin;

namespace {

std::string to_chars_text(double value)
{
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

TEST(ShortestDouble, WritesWhatToCharsWrites)
{
    std::vector<double> values = {0.8, 1.6, 2.4000000000000004, -15.2, 1503.199999999949, 100, 1e16, 1.5e16,
                                  123456789012345680, 1e-5, 0.0001, 0.00012, 1e22, 5e-324, 1.7976931348623157e308,
                                  0.1, 0.3, 1, -1, 64, 1e15, 1e21, 123e-7, 0.5};
    std::mt19937_64 bits(2024);
    for (int i = 0; i < 20000; ++i) {
        uint64_t b = bits();
        double v;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v) && v != 0)
            values.push_back(v);
        // And the game's own kind: sums of small steps.
        values.push_back(static_cast<double>(i % 400) * 0.8 - 15.2 * (i % 7));
    }
    for (double v : values) {
        if (v == 0)
            continue;
        ASSERT_EQ(shortest_double(v), to_chars_text(v)) << v;
    }
}

} // namespace
