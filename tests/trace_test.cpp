// How the replay trace spells its values: the readers of traces (tests,
// scripts that grep a line, people comparing two runs) rely on it.

#include "replay.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using nlohmann::ordered_json;

// Each case is compared as one whole string, so the comma and colon spacing and the lack of line
// breaks count. ordered_json keeps insertion order, hence z, a, m and not a, m, z.
TEST(TraceText, OneLineWithTheTracesSeparators)
{
    struct Case {
        const char* what;
        ordered_json value;
        const char* text;
    };
    // nlohmann reads a braced list as an object when every element is a two-item list starting
    // with a string, otherwise as an array: {"cat", "star"} stays a list. Empty ones are spelled
    // out.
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

TEST(TraceNumber, ReadsBackAsTheSameDouble)
{
    // 0.1 + 0.2 needs 17 significant digits, 9007199254740992 is 2^53 and 4.9e-324 the smallest
    // subnormal. NaN and infinity are left out because they are written as null, which holds no
    // double.
    const double values[] = {
        0.8, 1.6, 2.4000000000000004, -15.2, 7.200000000000005, 5.10702591327572e-15, -9.599999999999994,
        0.1 + 0.2, 1e-4, 1e-5, 123456.789, 1e20, 1e300, -0.0, 0.0, 4.0, -16.0, 9007199254740992.0,
        9007199254740994.0, 4.9e-324, DBL_MIN, DBL_MAX, -DBL_MAX,
    };
    for (double v : values) {
        SCOPED_TRACE(v);
        const std::string text = trace_text({{"vy", trace_number(v)}});
        const double back = nlohmann::json::parse(text).at("vy").get<double>();
        // Bits are compared because -0.0 == 0.0 is true. A bare -0 would be parsed as an integer
        // and lose its sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
    }
}

TEST(TraceNumber, KeepsTheSpellingOfEarlierTraces)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole doubles appear without a decimal point, 4.0 as 4, while fractions keep the digits they
    // need. JSON has no NaN or infinity, so both become null.
    const Case cases[] = {
        {0.0, R"({"vy": 0})"},
        {4.0, R"({"vy": 4})"},
        {-16.0, R"({"vy": -16})"},
        {0.8, R"({"vy": 0.8})"},
        {2.4000000000000004, R"({"vy": 2.4000000000000004})"},
        {-15.2, R"({"vy": -15.2})"},
        {5.10702591327572e-15, R"({"vy": 5.10702591327572e-15})"},
        {std::numeric_limits<double>::quiet_NaN(), R"({"vy": null})"},
        {std::numeric_limits<double>::infinity(), R"({"vy": null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(trace_text({{"vy", trace_number(c.value)}}), c.text);
    }
}

} // namespace
