// Tests of RFC 3986 percent-encoding and the mailto: address built with it.
#include "platform/android/PercentEncoding.h"

#include <gtest/gtest.h>

#include "platform/android/MailtoLink.h"

namespace bw::android {
namespace {

// Encoding works byte by byte with uppercase hex digits, so é, stored as C3 A9, becomes %C3%A9. A
// space becomes %20, not a plus sign, and a real plus becomes %2B.
TEST(PercentEncodingTest, EncodesEverythingButUnreservedCharacters) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"two words", "two%20words"},
      {"a&b=c", "a%26b%3Dc"},
      {"50% + ?#/:@!", "50%25%20%2B%20%3F%23%2F%3A%40%21"},
      {"line\nnext\r\n", "line%0Anext%0D%0A"},
      {"cerf \xc3\xa9l\xc3\xa9gant", "cerf%20%C3%A9l%C3%A9gant"},  // é in UTF-8
      {"\xe2\x82\xac\xf0\x9f\xa6\x8c", "%E2%82%AC%F0%9F%A6%8C"},    // € and a 4-byte emoji
      {"\x7f\x01", "%7F%01"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

TEST(PercentEncodingTest, MailtoKeepsSubjectAndBodyApart) {
  // The ampersands inside both texts turn into %26, leaving the one before body= as the sole raw
  // separator.
  EXPECT_EQ(MailtoLink("Stag & doe", "body=1&subject=2\nbye"),
            "mailto:?subject=Stag%20%26%20doe&body=body%3D1%26subject%3D2%0Abye");
  // Empty texts still produce both fields.
  EXPECT_EQ(MailtoLink("", ""), "mailto:?subject=&body=");
}

}  // namespace
}  // namespace bw::android
