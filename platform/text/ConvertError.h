#pragma once

#include <stdexcept>
#include <string>

namespace platform::text {

// A value that cannot be converted, encoded or parsed (the platform's EConvertError).
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

}
