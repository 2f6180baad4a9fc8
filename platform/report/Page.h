#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::report {

// Justify: the lines a memo broke are stretched to both edges; a paragraph's last line stays left.
enum class Align { Left, Center, Right, Justify };

struct Font {
  std::string family = "Arial";  // resolved through fontconfig
  double size = 10;              // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class ItemKind { Text, Line, Rectangle, Image, Barcode };

// One drawn thing of a prepared page, placed in millimetres from the page's top left.
struct Item {
  ItemKind kind = ItemKind::Text;
  std::string name;  // the element it came from
  double x = 0, y = 0, width = 0, height = 0;
  std::string text;  // Text: lines separated by "\n"; Barcode: the digits encoded
  Font font;
  Align align = Align::Left;
  double line_width = 0.2;  // Line, Rectangle, in millimetres
  bool dotted = false;      // Line
  std::vector<bool> broken_lines;  // Text of a justified memo: which lines its wrapping broke
  bool filled = false;      // Rectangle
  std::uint32_t fill_rgb = 0;  // Rectangle, when filled: 0xRRGGBB
  std::string image;        // Image: PNG or JPEG bytes
  bool stretch = true;      // Image: scaled to the box, else at 96 pixels per inch
  std::string bars;         // Barcode: "n"/"w" or "1"-"4" module widths, alternately bar and space
  double wide_ratio = 3;    // Barcode
};

struct ReportPage {
  double width = 210, height = 297;
  std::vector<Item> items;

  // The text items in drawing order, for reading a page without pixels.
  std::vector<const Item*> Texts() const;
  // The first text item whose text contains `part`, or null.
  const Item* FindText(const std::string& part) const;
};

}
