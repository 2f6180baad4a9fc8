#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

// Name/value pairs in the order they are sent (query strings, form bodies).
using Fields = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string UrlEncode(std::string_view text);
std::string UrlDecode(std::string_view text);

// "a=1&b=x%20y": the query part of a URL and the body of an
// application/x-www-form-urlencoded request.
std::string EncodeFields(const Fields& fields);

// Appends encoded fields to a URL, with "?" or "&" as the URL needs.
std::string AppendQuery(std::string url, const Fields& fields);

// The URL as it may appear in a message or a log: user and password removed.
std::string WithoutCredentials(std::string_view url);

}  // namespace platform::net
