/*
 * Encodes and decodes URL text, builds query strings and form bodies, and strips credentials from
 * a URL. AppendQuery relies on EncodeFields, which passes both names and values through UrlEncode.
 */
#include "platform/net/Url.h"

#include <stdexcept>

namespace platform::net {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // The unsigned type keeps bytes from 0x80 up positive, so that c >> 4 stays within the digits
  // table. A space (0x20) becomes %20.
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0x0F];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both digits must exist: in "%2" the test fails, both values become -1 and the call throws.
      int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
      int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) throw std::invalid_argument("Código de escape com % inválido em \"" + std::string(text) + "\"");
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (text[i] == '+') {
      // Form encoding writes a space as a plus. A real plus survives a round trip because
      // UrlEncode writes it as %2B.
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string EncodeFields(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each field adds at least its '=', so out is empty only before the first one, even when names
    // are empty.
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

std::string AppendQuery(std::string url, const Fields& fields) {
  if (fields.empty()) return url;
  // The query must precede the fragment, so that is cut off and put back last: "/p?a=1#top" plus
  // b=2 gives "/p?a=1&b=2#top".
  auto fragment = url.find('#');
  std::string tail;
  if (fragment != std::string::npos) {
    tail = url.substr(fragment);
    url.erase(fragment);
  }
  if (url.find('?') == std::string::npos) {
    url += '?';
  } else if (url.back() != '?' && url.back() != '&') {
    url += '&';
  }
  return url + EncodeFields(fields) + tail;
}

std::string WithoutCredentials(std::string_view url) {
  auto scheme = url.find("://");
  size_t authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  auto authorityEnd = url.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
  auto at = url.rfind('@', authorityEnd - 1);
  if (at == std::string_view::npos || at < authorityStart || authorityEnd == authorityStart) return std::string(url);
  return std::string(url.substr(0, authorityStart)) + std::string(url.substr(at + 1));
}

}  // namespace platform::net
