#include "platform/net/Json.h"

#include <charconv>
#include <cmath>

namespace platform::net {

Json ParseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    throw JsonError(std::string("Invalid JSON: ") + error.what());
  }
}

std::string ToJsonText(const Json& value, bool asciiOnly) {
  try {
    return value.dump(-1, ' ', asciiOnly);
  } catch (const Json::type_error& error) {
    throw JsonError(std::string("Cannot write JSON: ") + error.what());
  }
}

Json JsonNumber(double value, int decimals) {
  if (!std::isfinite(value)) throw JsonError("Cannot write a non-finite number in JSON");
  double scale = std::pow(10.0, decimals);
  // The decimal text of the value decides the tie, not its binary neighbour.
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value * scale, std::chars_format::fixed, 6);
  double scaled = 0;
  std::from_chars(buffer, written.ptr, scaled);
  double rounded = std::round(scaled) / scale;
  written = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  double result = 0;
  std::from_chars(buffer, written.ptr, result);
  if (decimals <= 0) return static_cast<std::int64_t>(result);
  return result;
}

std::string JsonScalarText(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return ToJsonText(value);
}

}  // namespace platform::net
