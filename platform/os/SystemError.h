#pragma once

#include <string>
#include <system_error>

namespace platform::os {

// The system's reason for a failure, in Portuguese: the C library's own texts are English.
std::string SystemErrorText(int code);
std::string SystemErrorText(const std::error_code& error);

}  // namespace platform::os
