#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::report {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows from the top
};

bool IsJpeg(const std::string& bytes);
// Decodes a JPEG picture; a damaged one fails with an exception.
RgbImage DecodeJpeg(const std::string& bytes);

}
