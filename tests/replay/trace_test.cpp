// SPDX-License-Identifier: MIT
// How the replay trace spells its values: the readers of traces (tests,
// scripts that grep a line, people comparing two runs) rely on it.

#include "replay/numbers.h"
#include "replay/trace.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace orvellin;

namespace {

using nlohmann::ordered_json;

TEST(TraceText, OneLineWithTheTracesSeparators)
{
    struct Case {
        const char* what;
        ordered_json value;
        const char* text;
    };
    const Case cases[] = {
        {"keys in the order given", {{"z", 1}, {"a", 2}, {"m", 3}}, R"({"z": 1, "a": 2, "m": 3})"},
        {"nested object and list",
         {{"player", {{"x", -3}, {"flip", true}}}, {"delivered", {"cat", "star"}}},
         R"({"player": {"x": -3, "flip": true}, "delivered": ["cat", "star"]})"},
        {"empty list, empty object and null",
         {{"gifts", ordered_json::array()}, {"o", ordered_json::object()}, {"princess", nullptr}},
         R"({"gifts": [], "o": {}, "princess": null})"},
        {"list of objects", {{"t", {{{"a", 1}}, {{"b", 2}}}}}, R"({"t": [{"a": 1}, {"b": 2}]})"},
        // A line end in a text must stay escaped and never turn into layout.
        {"line end after a comma in a text", {{"message", "one,\ntwo"}}, R"({"message": "one,\ntwo"})"},
        {"quotes, backslash, tab, control character",
         {{"text", "say \"hi\"\\\t\x01"}},
         R"({"text": "say \"hi\"\\\t\u0001"})"},
        {"text that looks like separators", {{"text", "a, b: [c]"}}, R"({"text": "a, b: [c]"})"},
        {"UTF-8 passes as it is", {{"text", "caf\xc3\xa9"}}, "{\"text\": \"caf\xc3\xa9\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trace_text(c.value), c.text);
    }
}

// Speeds: the shortest form that reads back as the same double, whole ones
// without a fraction, as traces have always had them.
TEST(TraceNumber, ReadsBackAsTheSameDoubleInTheShortestForm)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {4.0, "4"},
        {-16.0, "-16"},
        {-0.0, "-0.0"},
        {0.8, "0.8"},
        {2.4000000000000004, "2.4000000000000004"},
        {-15.2, "-15.2"},
        {0.1 + 0.2, "0.30000000000000004"},
        {5.10702591327572e-15, "5.10702591327572e-15"},
        // Shorter than the 1503.1999999999489 a general-purpose writer gives.
        {1503.199999999949, "1503.199999999949"},
        {-19.54496609068085, "-19.54496609068085"},
        {1e-4, "1e-04"},
        {1e20, "1e+20"},
        {4.9e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string line = trace_text({{"vy", c.value}});
        EXPECT_EQ(line, std::string(R"({"vy": )") + c.text + "}");
        const double back = nlohmann::json::parse(line).at("vy").get<double>();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.value)) << line;
    }
}

TEST(TraceNumber, NoNumberForWhatIsNotOne)
{
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(trace_text({{"vy", v}}), R"({"vy": null})") << v;
}

} // namespace
