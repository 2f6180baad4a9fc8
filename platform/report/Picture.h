#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::report {

// A raster picture of whole pixels, rows from the top. A monochrome picture holds only
// black and white and is written as a PNG of one bit per pixel.
class Picture {
 public:
  Picture() = default;
  // A white picture; a negative size fails.
  Picture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Monochrome() const { return monochrome_; }

  // 0xRRGGBB; a pixel outside the picture fails.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t rgb);
  // Darker than half of white.
  bool IsDark(int x, int y) const;

  // The same picture at one bit per pixel: dark pixels become black, all others white.
  Picture ToMonochrome() const;
  // The rectangle from (left, top) to (right, bottom), exclusive, scaled to a new picture
  // of width x height (each pixel takes the source pixel under its centre). A rectangle
  // that leaves the picture fails.
  Picture Region(int left, int top, int right, int bottom, int width, int height) const;

  std::string PngBytes() const;
  void SavePng(const std::string& path) const;

 private:
  std::size_t Index(int x, int y) const;

  int width_ = 0, height_ = 0;
  bool monochrome_ = false;
  std::vector<std::uint32_t> pixels_;
};

}
