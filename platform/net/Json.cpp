/*
 * Wraps the JSON library for the rest of the program: ParseJson and ToJsonText turn its parse and
 * type errors into JsonError with a Portuguese text. JsonMember and JsonScalarText read parsed
 * values, and JsonNumber prepares a double for writing.
 */
#include "platform/net/Json.h"

#include <charconv>
#include <cmath>

namespace platform::net {

namespace {

// The library's own texts are English: the clerk reads where the text broke.
std::string DescribeJsonError(const Json::parse_error& error) {
  return "erro de sintaxe na posição " + std::to_string(error.byte);
}

std::string DescribeJsonError(const Json::type_error& error) {
  // The library uses id 316 for a string that is not valid UTF-8, found while dumping.
  return error.id == 316 ? "texto com UTF-8 inválido" : "valor que não pode ser gravado (código " + std::to_string(error.id) + ")";
}

}  // namespace

Json ParseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    throw JsonError(std::string("Resposta JSON inválida: ") + DescribeJsonError(error));
  }
}

std::string ToJsonText(const Json& value, bool asciiOnly) {
  try {
    return value.dump(-1, ' ', asciiOnly);
  } catch (const Json::type_error& error) {
    throw JsonError(std::string("Não foi possível gerar o JSON: ") + DescribeJsonError(error));
  }
}

const Json& JsonMember(const Json& object, const std::string& name) {
  if (!object.is_object()) throw JsonError("A resposta JSON não é um objeto com o campo '" + name + "'");
  const auto found = object.find(name);
  if (found == object.end()) throw JsonError("A resposta JSON não tem o campo '" + name + "'");
  // The reference points into object, so it lives no longer than object does.
  return *found;
}

Json JsonNumber(double value, int decimals) {
  if (!std::isfinite(value)) throw JsonError("Número não finito não pode ser gravado em JSON");
  double scale = std::pow(10.0, decimals);
  // The decimal text of the value decides the tie, not its binary neighbour.
  char buffer[64];
  // Six fixed decimals absorb the binary error before rounding. For 1.005 with 2 decimals the
  // product is 100.49999999999999, written as 100.500000, so std::round gives 101 and the result
  // is 1.01 instead of 1.0.
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value * scale, std::chars_format::fixed, 6);
  double scaled = 0;
  std::from_chars(buffer, written.ptr, scaled);
  double rounded = std::round(scaled) / scale;
  written = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  double result = 0;
  std::from_chars(buffer, written.ptr, result);
  // An integer value makes the library write 3, where a double would be written 3.0.
  if (decimals <= 0) return static_cast<std::int64_t>(result);
  return result;
}

std::string JsonScalarText(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return ToJsonText(value);
}

}  // namespace platform::net
