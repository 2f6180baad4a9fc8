/*
 * Tests pictures held as pixels: rendering a report page into one, turning it to black and white,
 * writing it as PNG and cutting out a scaled region. Written PNGs are checked in two ways, by
 * reading the header bytes directly and by letting cairo decode the pixels again. Expected
 * positions are given in pixels and converted with Px, so a box's edges fall on pixel borders at
 * the default resolution.
 */
#include "platform/report/Picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/report/Render.h"
#include "platform/report/Report.h"

namespace platform::report {
namespace {

struct PngHeader {
  int width, height, bit_depth, color_type;
};

// Offsets follow the PNG layout: 8 bytes of signature, 4 of chunk length, 4 of chunk type, then
// the IHDR data from byte 16. Width and height take 4 bytes each, which puts the bit depth at 24
// and the colour type at 25.
PngHeader ReadHeader(const std::string& png) {
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  const auto be32 = [&](std::size_t at) {
    // Each byte goes through unsigned char first, because a negative char would spread its sign
    // over the higher bits.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {be32(16), be32(20), static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25])};
}

// A read position over a string that it does not own; the string must outlive the decoding.
struct Reader {
  const std::string* data;
  std::size_t pos = 0;
};

// The pixels of a PNG as cairo reads them back, 0xRRGGBB.
std::vector<std::uint32_t> DecodePng(const std::string& png, int& width, int& height) {
  Reader reader{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // pos stays within the size, so the subtraction cannot wrap round.
        if (r->data->size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data->data() + r->pos, length);
        r->pos += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  width = cairo_image_surface_get_width(s);
  height = cairo_image_surface_get_height(s);
  std::vector<std::uint32_t> pixels;
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < height; ++y) {
    // Rows are found by stride, which may be larger than width * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < width; ++x) pixels.push_back(row[x] & 0xFFFFFF);
  }
  // The pixels have been copied by now; data points into the surface and is invalid after this
  // call.
  cairo_surface_destroy(s);
  return pixels;
}

TEST(Picture, PageRendersAtItsSizeInPixelsWithItsDrawing) {
  ReportPage page;  // A4
  Item box;
  box.kind = ItemKind::Rectangle;
  box.filled = true;
  box.x = Px(100);
  box.y = Px(200);
  box.width = Px(50);
  box.height = Px(20);
  page.items.push_back(box);
  const Picture picture = RenderPicture(page);
  // 210 mm at 96 dpi is 793.7 pixels and 297 mm is 1122.5, rounded to 794 and 1123. At 192 dpi the
  // width is 1587.4, which gives 1587.
  EXPECT_EQ(picture.Width(), 794);
  EXPECT_EQ(picture.Height(), 1123);
  EXPECT_FALSE(picture.Monochrome());
  // The box covers columns 100 to 149 and rows 200 to 219. The samples take the first and last
  // pixel inside, then the neighbours just outside.
  EXPECT_EQ(picture.Pixel(100, 200), 0x000000u);
  EXPECT_EQ(picture.Pixel(149, 219), 0x000000u);
  EXPECT_EQ(picture.Pixel(99, 200), 0xFFFFFFu);
  EXPECT_EQ(picture.Pixel(150, 219), 0xFFFFFFu);
  EXPECT_EQ(picture.Pixel(100, 220), 0xFFFFFFu);
  EXPECT_EQ(RenderPicture(page, 192).Width(), 1587);
}

TEST(Picture, AFilledRectangleTakesItsFillColourAndTheNextDrawingIsBlackAgain) {
  ReportPage page;
  Item box;
  box.kind = ItemKind::Rectangle;
  box.filled = true;
  box.fill_rgb = 0xDBDBDB;
  box.x = Px(10);
  box.y = Px(10);
  box.width = box.height = Px(20);
  page.items.push_back(box);
  Item line;
  line.kind = ItemKind::Rectangle;
  line.filled = true;
  line.x = Px(40);
  line.y = Px(10);
  line.width = line.height = Px(10);
  page.items.push_back(line);
  const Picture picture = RenderPicture(page);
  // The second box sets no fill colour, so black here shows that the grey of the first did not
  // carry over.
  EXPECT_EQ(picture.Pixel(15, 15), 0xDBDBDBu);
  EXPECT_EQ(picture.Pixel(45, 15), 0x000000u);
}

TEST(Picture, MonochromeIsWrittenAsAOneBitPngThatReadsBackPixelForPixel) {
  Picture picture(37, 3);  // a width that is not a whole number of bytes or words
  picture.SetPixel(0, 0, 0x000000);
  picture.SetPixel(36, 2, 0x202020);
  picture.SetPixel(33, 1, 0x7F7F7F);  // just below half: dark
  picture.SetPixel(34, 1, 0x808080);  // half: light
  picture.SetPixel(8, 1, 0xFF0000);   // pure red is dark
  const PngHeader colour = ReadHeader(picture.PngBytes());
  EXPECT_EQ(colour.bit_depth, 8);
  EXPECT_EQ(colour.color_type, 2);  // RGB

  const Picture mono = picture.ToMonochrome();
  // At one bit a pixel, 37 columns need five bytes a row, with three bits of the last one unused.
  // Mistakes in bit order or row padding would show up in the comparison below.
  EXPECT_TRUE(mono.Monochrome());
  const std::string png = mono.PngBytes();
  const PngHeader header = ReadHeader(png);
  EXPECT_EQ(header.width, 37);
  EXPECT_EQ(header.height, 3);
  EXPECT_EQ(header.bit_depth, 1);
  EXPECT_EQ(header.color_type, 0);  // grey

  int w = 0, h = 0;
  const std::vector<std::uint32_t> back = DecodePng(png, w, h);
  ASSERT_EQ(w, 37);
  ASSERT_EQ(h, 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Five pixels were set but four are expected dark: the one at 34,1 is light enough to become
      // white like the background.
      const bool dark = (x == 0 && y == 0) || (x == 36 && y == 2) || (x == 33 && y == 1) || (x == 8 && y == 1);
      EXPECT_EQ(back[y * w + x], dark ? 0x000000u : 0xFFFFFFu) << x << "," << y;
      EXPECT_EQ(mono.Pixel(x, y), dark ? 0x000000u : 0xFFFFFFu) << x << "," << y;
    }
  }
  // Drawing on a monochrome picture keeps it black and white.
  Picture drawn = mono;
  drawn.SetPixel(1, 1, 0x123456);
  EXPECT_EQ(drawn.Pixel(1, 1), 0x000000u);
}

TEST(Picture, RegionIsScaledToTheNewSize) {
  // Columns 0-3 of row 1 hold four colours; the rest is white.
  Picture picture(6, 3);
  const std::uint32_t colours[] = {0x111111, 0x222222, 0x333333, 0x444444};
  for (int x = 0; x < 4; ++x) picture.SetPixel(x, 1, colours[x]);
  // The arguments are left, top, right, bottom, then the new width and height. Right and bottom
  // are exclusive, so 1 to 3 means columns 1 and 2.
  const Picture wide = picture.Region(1, 1, 3, 2, 4, 2);  // columns 1-2 of row 1, doubled
  ASSERT_EQ(wide.Width(), 4);
  ASSERT_EQ(wide.Height(), 2);
  const std::uint32_t expected[] = {0x222222, 0x222222, 0x333333, 0x333333};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(wide.Pixel(x, y), expected[x]) << x << "," << y;
  }
  // Four columns shrink to two without blending. Sampling at the middle of each target pixel gives
  // 0.5 * 2 = 1 and 1.5 * 2 = 3, hence the colours of columns 1 and 3.
  const Picture narrow = picture.Region(0, 1, 4, 2, 2, 1);  // every other column
  EXPECT_EQ(narrow.Pixel(0, 0), 0x222222u);
  EXPECT_EQ(narrow.Pixel(1, 0), 0x444444u);
  EXPECT_TRUE(picture.ToMonochrome().Region(0, 0, 6, 3, 3, 3).Monochrome());

  // Refused in turn: a right edge of 7 on a picture 6 wide, a region with no columns, a pixel one
  // past the last column, and a PNG of a picture with no width.
  EXPECT_THROW(picture.Region(0, 0, 7, 3, 7, 3), std::out_of_range);
  EXPECT_THROW(picture.Region(2, 0, 2, 3, 1, 3), std::out_of_range);
  EXPECT_THROW(picture.Pixel(6, 0), std::out_of_range);
  EXPECT_THROW(Picture(0, 5).PngBytes(), std::runtime_error);
}

}
}
