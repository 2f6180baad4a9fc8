#include "platform/report/Barcode.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform::report {
namespace {

TEST(Interleaved2of5, PairsInterleaveBarsAndSpacesBetweenStartAndStop) {
  // 1 in the bars (wnnnw), 2 in the spaces (nwnnw)
  EXPECT_EQ(Interleaved2of5("12"), "nnnn" "wnnwnnnnww" "wnn");
  EXPECT_EQ(Interleaved2of5("00"), "nnnn" "nnnnwwwwnn" "wnn");
  const std::string slip(44, '7');
  EXPECT_EQ(Interleaved2of5(slip).size(), 4 + 44 * 5 + 3);
}

TEST(Interleaved2of5, OddOrNonDigitCodesAreRefused) {
  for (const char* bad : {"", "123", "12a4", "1 34"}) EXPECT_THROW(Interleaved2of5(bad), std::invalid_argument) << bad;
}

TEST(Code128C, PairsOfDigitsBetweenStartCAndTheCheckSymbol) {
  // 12 and 34 as symbols 12 and 34; check (105 + 12 * 1 + 34 * 2) % 103 = 82.
  EXPECT_EQ(Code128C("1234"), "211232" "112232" "131123" "121241" "2331112");
  // An access key of 44 digits: 22 symbols, start, check and the 13-module stop.
  const std::string chave = "35261211222333000181550010000030011000300017";
  const std::string bars = Code128C(chave);
  int modules = 0;
  for (char b : bars) modules += b - '0';
  EXPECT_EQ(modules, 11 * (22 + 2) + 13);
}

TEST(Code128C, OddOrNonDigitCodesAreRefused) {
  for (const char* bad : {"", "123", "12a4"}) EXPECT_THROW(Code128C(bad), std::invalid_argument) << bad;
}

}
}
