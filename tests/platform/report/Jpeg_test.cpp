/*
 * Tests reading JPEG pictures and drawing them on a report page. A small two-colour picture is
 * compressed in memory, then decoded directly in one test and rendered through a page to PNG in
 * another. Colours are compared against loose limits because JPEG is lossy. Truncated and garbage
 * bytes have to end in an exception.
 */
#include "platform/report/Jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <cairo.h>
#include <jpeglib.h>

#include "platform/report/Render.h"

namespace platform::report {
namespace {

// An 8 x 4 picture, left half red and right half blue, as JPEG.
std::string SampleJpeg() {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer makes libjpeg allocate the output itself, and the caller has to
  // free it.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = 8;
  info.image_height = 4;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[8 * 3];
  for (int x = 0; x < 8; ++x) {
    row[x * 3] = x < 4 ? 255 : 0;
    row[x * 3 + 1] = 0;
    row[x * 3 + 2] = x < 4 ? 0 : 255;
  }
  // The four scanlines are alike, so the same row buffer is handed over each time.
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row;
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The bytes are copied before the buffer is freed.
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

TEST(Jpeg, PicturesDecodeToTheirPixels) {
  const std::string jpeg = SampleJpeg();
  ASSERT_TRUE(IsJpeg(jpeg));
  const RgbImage image = DecodeJpeg(jpeg);
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 4);
  const auto pixel = [&](int x, int y, int c) { return image.rgb[static_cast<std::size_t>((y * 8 + x) * 3 + c)]; };
  EXPECT_GT(pixel(1, 1, 0), 200);
  EXPECT_LT(pixel(1, 1, 2), 60);
  EXPECT_LT(pixel(6, 2, 0), 60);
  EXPECT_GT(pixel(6, 2, 2), 200);
}

// Cairo's read callback: each call takes exactly length bytes off the front of the string, so the
// caller's string is used up as the picture loads. Too few bytes left is a read error.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* rest = static_cast<std::string*>(closure);
  if (rest->size() < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(rest->data(), length, data);
  rest->erase(0, length);
  return CAIRO_STATUS_SUCCESS;
}

TEST(Jpeg, PicturesFromBlobsAreDrawnOnThePage) {
  ReportPage page;
  page.width = 80;
  page.height = 40;
  Item image;
  image.kind = ItemKind::Image;
  image.width = 80;
  image.height = 40;
  image.image = SampleJpeg();
  page.items.push_back(image);
  std::string png = PngBytes(page, 25.4);  // one pixel a millimetre
  cairo_surface_t* out = cairo_image_surface_create_from_png_stream(ReadPng, &png);
  ASSERT_EQ(cairo_surface_status(out), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(out);
  const int stride = cairo_image_surface_get_stride(out);
  // Rows are stride bytes apart, and the mask drops the top byte, which is not part of the colour.
  const auto rgb = [&](int x, int y) { return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF; };
  // Both samples are copied out here, since the pixel data goes away with the surface. Columns 10
  // and 70 lie well inside the red and blue halves of the 80.
  const std::uint32_t left = rgb(10, 20), right = rgb(70, 20);
  cairo_surface_destroy(out);
  EXPECT_GT(left >> 16, 200u);
  EXPECT_LT(left & 0xFF, 60u);
  EXPECT_LT(right >> 16, 60u);
  EXPECT_GT(right & 0xFF, 200u);
}

TEST(Jpeg, DamagedPicturesFail) {
  std::string jpeg = SampleJpeg();
  EXPECT_FALSE(IsJpeg("GIF89a"));
  EXPECT_THROW(DecodeJpeg(jpeg.substr(0, 20)), std::runtime_error);
  // The length is given because the bytes contain a zero, which would otherwise end the string
  // after three.
  EXPECT_THROW(DecodeJpeg(std::string("\xFF\xD8\xFF\x00garbage", 11)), std::runtime_error);
}

}
}
