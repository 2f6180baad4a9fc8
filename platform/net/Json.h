#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::net {

// Objects keep their keys in the order they were added, as the peers receive them.
using Json = nlohmann::ordered_json;

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses UTF-8 JSON text; malformed text raises JsonError with the position.
Json ParseJson(std::string_view text);

// Compact text; asciiOnly writes every other character as a \u escape.
std::string ToJsonText(const Json& value, bool asciiOnly = false);

// A number rounded to the given decimals (ties away from zero), so that the
// text carries no binary noise: JsonNumber(0.1 + 0.2, 2) is written 0.3.
Json JsonNumber(double value, int decimals);

// The member of an object; JsonError naming the member when the value is no object or lacks it.
const Json& JsonMember(const Json& object, const std::string& name);

// The text of a scalar: a string as it is, a number or boolean as written in
// JSON, null as empty; objects and arrays as their JSON text.
std::string JsonScalarText(const Json& value);

}  // namespace platform::net
