/*
 * Turns strings of digits into the bar and space widths of two barcode symbologies, as text in
 * which each character is one element. Both encoders pass their digits through the same check,
 * take them two at a time and put start and stop patterns around the result. They keep no state
 * between calls and draw nothing.
 */
#include "platform/report/Barcode.h"

#include <stdexcept>
#include <string>

namespace platform::report {

namespace {

// The encoders read digits[i + 1] and index their pattern tables without further checks, so an odd
// length or a character outside '0' to '9' has to be stopped here. Empty input fails as well.
void CheckDigits(std::string_view digits, const char* code) {
  if (digits.empty() || digits.size() % 2 != 0) {
    throw std::invalid_argument(std::string("Código de barras ") + code + " com número ímpar de dígitos: " + std::string(digits));
  }
  for (char c : digits) {
    if (c < '0' || c > '9') throw std::invalid_argument("Código de barras com caractere inválido: " + std::string(digits));
  }
}

// The symbols of Code 128, by value: bar, space, bar, space, bar, space widths.
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

}

std::string Code128C(std::string_view digits) {
  CheckDigits(digits, "Code 128 C");
  constexpr int start_c = 105, stop = 106;
  std::string bars = kCode128[start_c];
  int sum = start_c;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int value = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
    // Each pair is weighted by its position from 1, and the start symbol counts once: "1234" gives
    // 105 + 12 * 1 + 34 * 2 = 185, and 185 % 103 = 82 picks the check symbol.
    sum += value * static_cast<int>(i / 2 + 1);
    bars += kCode128[value];
  }
  return bars + kCode128[sum % 103] + kCode128[stop];
}

std::string Interleaved2of5(std::string_view digits) {
  static const char* const patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  CheckDigits(digits, "2 de 5 intercalado");
  std::string bars = "nnnn";
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const char* b = patterns[digits[i] - '0'];
    const char* s = patterns[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      // The first digit of a pair sets the bars and the second the spaces between them: "12" takes
      // wnnnw and nwnnw, which interleave to wnnwnnnnww.
      bars += b[k];
      bars += s[k];
    }
  }
  return bars + "wnn";
}

}
