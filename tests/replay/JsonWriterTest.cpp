#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/JsonWriter.h"
#include "tests/replay/Json.h"

using engine::JsonWriter;

namespace {

std::string real(double v) {
    std::string s;
    JsonWriter::appendReal(s, v);
    return s;
}

std::string quoted(const std::string& v) {
    std::string s;
    JsonWriter::appendString(s, v);
    return s;
}

TEST(JsonWriter, RealsAreRoundedToThousandthsWithoutTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {-0.0001, "0"},  // rounds to zero: must not print "-0"
        {2.5, "2.5"},
        {1.0 / 3, "0.333"},
        {2.0 / 3, "0.667"},
        {0.1 + 0.2, "0.3"},  // float noise must not leak into a trace
        {-120.4996, "-120.5"},
        {400, "400"},
        {1e15, "1000000000000000"},  // never an exponent
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(real(c.value), c.text) << "value " << c.value;
}

TEST(JsonWriter, StringsEscapeQuotesBackslashesAndControlCharacters) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\nnext\r\t", "\"line\\nnext\\r\\t\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        // Valid UTF-8 (2, 3 and 4 bytes) is kept as it is.
        {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80",
         "\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\""},
        // Invalid bytes become U+FFFD so that the line still parses as UTF-8 JSON.
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"cut \xE4\xB8", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"over\xC0\xAF", "\"over\xEF\xBF\xBD\xEF\xBF\xBD\""},                // overlong '/'
        {"sur\xED\xA0\x80", "\"sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(quoted(c.in), c.out) << "input " << c.in;
}

TEST(JsonWriter, NestedContainersParseBackWithTheirValues) {
    JsonWriter json;
    json.beginObject();
    json.key("frame").value(12);
    json.key("list").beginArray();
    json.value(1);
    json.value(true);
    json.beginObject();
    json.key("x").value(0.5);
    json.endObject();
    json.beginArray();
    json.endArray();
    json.null();
    json.endArray();
    json.key("empty").beginObject();
    json.endObject();
    json.key("s").value("q\"");
    json.endObject();

    EXPECT_EQ(json.str(),
              "{\"frame\":12,\"list\":[1,true,{\"x\":0.5},[],null],\"empty\":{},\"s\":\"q\\\"\"}");
    auto parsed = replay_test::Json::parse(json.str());
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["list"].arr().size(), 5u);
    EXPECT_EQ((*parsed)["s"].str(), "q\"");
}

// The reader the trace tests use refuses what a broken writer would produce.
TEST(TraceReader, RefusesLinesThatAreNotExactlyOneStrictJsonValue) {
    const char* bad[] = {
        "{\"a\":1,}",           // a stray comma
        "{\"a\":\"\\q\"}",      // a bad escape
        "{\"x\":0,5}",          // a locale's decimal comma
        "{\"a\":1,\"a\":2}",    // a key twice
        "{\"a\":1e3}",          // an exponent, which the writer never writes
        "{\"a\":1} {\"b\":2}",  // two values on one line
        "{\"a\":nan}",         "",
    };
    for (const char* line : bad) EXPECT_FALSE(replay_test::Json::parse(line)) << line;
    auto good = replay_test::Json::parse("{\"a\":[1,-2.5,\"\\u00e9\",null,false],\"b\":{}}");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["a"].arr()[1].num(), -2.5);
    EXPECT_EQ((*good)["a"].arr()[2].str(), "\xC3\xA9");
    EXPECT_TRUE((*good)["a"].arr()[3].isNull());
    EXPECT_TRUE((*good)["b"].obj().empty());
}

}  // namespace
