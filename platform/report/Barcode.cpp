#include "platform/report/Barcode.h"

#include <stdexcept>
#include <string>

namespace platform::report {

std::string Interleaved2of5(std::string_view digits) {
  static const char* const patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                           "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  if (digits.empty() || digits.size() % 2 != 0) {
    throw std::invalid_argument("Código de barras 2 de 5 intercalado com número ímpar de dígitos: " + std::string(digits));
  }
  for (char c : digits) {
    if (c < '0' || c > '9') throw std::invalid_argument("Código de barras com caractere inválido: " + std::string(digits));
  }
  std::string bars = "nnnn";
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const char* b = patterns[digits[i] - '0'];
    const char* s = patterns[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      bars += b[k];
      bars += s[k];
    }
  }
  return bars + "wnn";
}

}
