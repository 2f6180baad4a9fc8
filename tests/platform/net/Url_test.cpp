#include <gtest/gtest.h>

#include "platform/net/Url.h"

using namespace platform::net;

TEST(Url, EncodingKeepsOnlyUnreservedCharacters) {
  struct Case { const char* text; const char* encoded; };
  const Case cases[] = {{"abc-._~XYZ09", "abc-._~XYZ09"}, {"a b", "a%20b"}, {"a&b=c", "a%26b%3Dc"},
                        {"ção", "%C3%A7%C3%A3o"}, {"/?#", "%2F%3F%23"}, {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.text;
    EXPECT_EQ(UrlDecode(c.encoded), c.text) << c.encoded;
  }
  EXPECT_EQ(UrlDecode("a+b"), "a b");
  EXPECT_THROW(UrlDecode("50%"), std::invalid_argument);
}

TEST(Url, QueryIsAppendedWithTheRightSeparator) {
  struct Case { const char* url; const char* result; };
  const Case cases[] = {{"http://h/p", "http://h/p?k=v%201"},
                        {"http://h/p?a=1", "http://h/p?a=1&k=v%201"},
                        {"http://h/p?", "http://h/p?k=v%201"},
                        {"http://h/p#top", "http://h/p?k=v%201#top"}};
  for (const auto& c : cases) EXPECT_EQ(AppendQuery(c.url, {{"k", "v 1"}}), c.result) << c.url;
  EXPECT_EQ(AppendQuery("http://h/p", {}), "http://h/p");
}

TEST(Url, CredentialsAreRemovedFromShownUrls) {
  struct Case { const char* url; const char* shown; };
  const Case cases[] = {{"http://user:pw@host:8080/a?b=c", "http://host:8080/a?b=c"},
                        {"smtp://user@mail.example:587", "smtp://mail.example:587"},
                        {"http://host/path@x", "http://host/path@x"},
                        {"http://host", "http://host"},
                        {"https://a:b@c", "https://c"}};
  for (const auto& c : cases) EXPECT_EQ(WithoutCredentials(c.url), c.shown) << c.url;
}
