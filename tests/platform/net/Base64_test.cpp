#include <gtest/gtest.h>

#include "platform/net/Base64.h"

using namespace platform::net;

TEST(Base64, EncodesWithPaddingAndDecodesAcrossLineBreaks) {
  struct Case { const char* bytes; const char* text; };
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"usuario:s3nh@", "dXN1YXJpbzpzM25oQA=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
  }
  std::string binary("\x00\xff\x10\x80", 4);
  EXPECT_EQ(Base64Decode("AP8Q\r\ngA=="), binary);
  EXPECT_THROW(Base64Decode("Zm9v!"), std::invalid_argument);
  EXPECT_THROW(Base64Decode("Zg==Zg"), std::invalid_argument);
}
