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

}
}
