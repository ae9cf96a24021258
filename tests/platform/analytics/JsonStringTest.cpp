// Tests of JsonQuote: every kind of awkward text comes out as a JSON string that parses back to
// the same text, and broken UTF-8 becomes replacement characters instead of invalid JSON.
#include "platform/analytics/JsonString.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace bw::analytics {
namespace {

struct QuoteCase {
  std::string text;
  std::string quoted;
};

TEST(JsonStringTest, EscapesWhatJsonRequiresAndKeepsValidUtf8) {
  const QuoteCase cases[] = {
      {"hunt_started", "\"hunt_started\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"line\nbreak\r\ttab", "\"line\\nbreak\\r\\ttab\""},
      {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
      {"\x01\x1f\b\f", "\"\\u0001\\u001f\\b\\f\""},
      {"del\x7f", "\"del\x7f\""},
      {"r\xc3\xa9sum\xc3\xa9", "\"r\xc3\xa9sum\xc3\xa9\""},      // é stays as it is
      {"\xe2\x82\xac \xf0\x9f\xa6\x8c", "\"\xe2\x82\xac \xf0\x9f\xa6\x8c\""},  // € and a 4-byte emoji
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonQuote(c.text), c.quoted);
    EXPECT_EQ(nlohmann::json::parse(JsonQuote(c.text)).get<std::string>(), c.text);
  }
}

TEST(JsonStringTest, BrokenUtf8BecomesReplacementCharacters) {
  const QuoteCase cases[] = {
      {"a\xff" "b", "\"a\\ufffdb\""},                    // never valid in UTF-8
      {"cut\xc3", "\"cut\\ufffd\""},                     // sequence cut at the end
      {"\xc3(", "\"\\ufffd(\""},                         // lead byte without continuation
      {"\x80", "\"\\ufffd\""},                           // stray continuation byte
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                // overlong '/'
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},     // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonQuote(c.text), c.quoted);
    EXPECT_TRUE(nlohmann::json::accept(JsonQuote(c.text)));
  }
}

}  // namespace
}  // namespace bw::analytics
