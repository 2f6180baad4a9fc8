#include "platform/db/engine/Error.h"

#include <cstdio>

namespace platform::db::engine {

namespace {

std::string FullText(int number, const std::string& message)
{
    char code[16];
    std::snprintf(code, sizeof code, "ORA-%05d", number);
    return std::string(code) + ": " + message;
}

}

OracleError::OracleError(int number, const std::string& message, std::size_t position)
    : std::runtime_error(FullText(number, message)), number_(number), message_(message), position_(position)
{
}

std::string OracleError::Code() const
{
    char code[16];
    std::snprintf(code, sizeof code, "ORA-%05d", number_);
    return code;
}

}
