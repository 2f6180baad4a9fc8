/*
 * Converts bytes to base64 text and back by regrouping bits, eight at a time on one side and six
 * on the other.
 */
#include "platform/net/Base64.h"

#include <stdexcept>

namespace platform::net {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The values must agree with the positions in kAlphabet; -1 marks a character outside it.
int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The unsigned char cast keeps bytes from 0x80 up from sign-extending into the higher bits. A
    // lone "M" (0x4D) gives digits 19 and 16 and two pads: "TQ==".
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(value >> 18) & 0x3F];
    out += kAlphabet[(value >> 12) & 0x3F];
    out += i + 1 < bytes.size() ? kAlphabet[(value >> 6) & 0x3F] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[value & 0x3F] : '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    int digit = ValueOf(c);
    if (digit < 0 || padding) throw std::invalid_argument("Texto em base64 inválido");
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    // For "TQ==", digits 19 and 16 make 1232 in 12 bits; 1232 >> 4 is 77, "M", and the 4 bits left
    // over are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace platform::net
