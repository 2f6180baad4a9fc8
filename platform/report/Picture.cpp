/*
 * Holds a raster picture as one 0xRRGGBB word per pixel, row after row, and converts, scales and
 * encodes it as PNG. Coordinates are turned into positions by Index, which also does the bounds
 * check. The monochrome flag is set by ToMonochrome and carried on by Region; it limits what
 * SetPixel stores and selects the PNG layout. SavePng writes to disk what PngBytes encodes in
 * memory.
 */
#include "platform/report/Picture.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace platform::report {
namespace {

// Also serves as the mask that drops the bits above the 24 colour bits.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Called by libpng for each piece of output; the io pointer is the string given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}

Picture::Picture(int width, int height) : width_(width), height_(height) {
  if (width < 0 || height < 0) {
    throw std::invalid_argument("Tamanho de imagem inválido: " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
  // Widened before multiplying, so that a large width times height does not overflow int.
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
}

std::size_t Picture::Index(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Ponto fora da imagem: " + std::to_string(x) + ", " + std::to_string(y));
  }
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

std::uint32_t Picture::Pixel(int x, int y) const { return pixels_[Index(x, y)]; }

void Picture::SetPixel(int x, int y, std::uint32_t rgb) {
  rgb &= kWhite;
  // A monochrome picture stays black and white.
  if (monochrome_) rgb = rgb == kWhite ? kWhite : 0;
  pixels_[Index(x, y)] = rgb;
}

bool Picture::IsDark(int x, int y) const {
  const std::uint32_t p = Pixel(x, y);
  // Integer luminance with weights that add up to 1000, so white gives 255. Grey 0x7F7F7F gives
  // 127 and is dark, 0x808080 gives 128 and is not; pure red gives 76 and is dark, pure green 149
  // and is not.
  const unsigned luminance = (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000;
  return luminance < 128;
}

Picture Picture::ToMonochrome() const {
  Picture out(width_, height_);
  out.monochrome_ = true;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) out.pixels_[Index(x, y)] = IsDark(x, y) ? 0 : kWhite;
  }
  return out;
}

Picture Picture::Region(int left, int top, int right, int bottom, int width, int height) const {
  if (left < 0 || top < 0 || right > width_ || bottom > height_ || left >= right || top >= bottom) {
    throw std::out_of_range("Região fora da imagem: (" + std::to_string(left) + ", " + std::to_string(top) + ")-(" +
                            std::to_string(right) + ", " + std::to_string(bottom) + ")");
  }
  Picture out(width, height);
  out.monochrome_ = monochrome_;
  // Source pixels per target pixel, below 1 when enlarging.
  const double sx = static_cast<double>(right - left) / width;
  const double sy = static_cast<double>(bottom - top) / height;
  for (int y = 0; y < height; ++y) {
    // The half takes the centre of the target pixel. Shrinking 10 rows to 4 gives sy = 2.5, so the
    // rows taken are 1, 3, 6 and 8 below top.
    const int from_y = top + static_cast<int>((y + 0.5) * sy);
    for (int x = 0; x < width; ++x) {
      out.pixels_[out.Index(x, y)] = pixels_[Index(left + static_cast<int>((x + 0.5) * sx), from_y)];
    }
  }
  return out;
}

std::string Picture::PngBytes() const {
  if (width_ == 0 || height_ == 0) throw std::runtime_error("Imagem vazia não pode ser gravada");
  // Rows as PNG keeps them: one bit a pixel with the first pixel in the highest bit and a
  // set bit white, or three bytes a pixel.
  const std::size_t row_bytes = monochrome_ ? (static_cast<std::size_t>(width_) + 7) / 8
                                            : static_cast<std::size_t>(width_) * 3;
  // The vector starts zeroed, so black pixels of a monochrome picture need no write and the unused
  // bits at a row's end stay 0. A row 10 pixels wide takes (10 + 7) / 8 = 2 bytes.
  std::vector<unsigned char> rows(row_bytes * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    unsigned char* row = rows.data() + row_bytes * static_cast<std::size_t>(y);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = pixels_[Index(x, y)];
      if (monochrome_) {
        // Pixel 10 is bit 0x80 >> 2 = 0x20 of byte 1.
        if (p == kWhite) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      } else {
        row[3 * x] = (p >> 16) & 0xFF;
        row[3 * x + 1] = (p >> 8) & 0xFF;
        row[3 * x + 2] = p & 0xFF;
      }
    }
  }
  std::vector<png_bytep> pointers(static_cast<std::size_t>(height_));
  // libpng takes the image as an array of row pointers; they point into rows, which must stay
  // alive and unresized until the write is done.
  for (std::size_t y = 0; y < pointers.size(); ++y) pointers[y] = rows.data() + row_bytes * y;
  std::string bytes;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("Erro ao gravar a imagem");
  }
  // libpng reports its errors by jumping back here; nothing with a destructor lives below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("Erro ao gravar a imagem");
  }
  png_set_write_fn(png, &bytes, AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), monochrome_ ? 1 : 8,
               monochrome_ ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void Picture::SavePng(const std::string& path) const {
  // Encoded before the file is opened, so a failure to encode does not truncate an existing file.
  const std::string bytes = PngBytes();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throw std::runtime_error("Erro ao gravar o arquivo " + path);
  }
  // Buffered data may reach the disk only on closing, so the result of fclose counts as part of
  // the write. The release keeps the smart pointer from closing the file a second time.
  if (std::fclose(file.release()) != 0) throw std::runtime_error("Erro ao gravar o arquivo " + path);
}

}
