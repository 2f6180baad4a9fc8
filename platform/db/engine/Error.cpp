#include "platform/db/engine/Error.h"

#include <cstdio>
#include <new>
#include <stdexcept>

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

OracleError AsOracleError(const std::exception& error)
{
    if (const auto* oracle = dynamic_cast<const OracleError*>(&error))
        return *oracle;
    if (dynamic_cast<const std::bad_alloc*>(&error) || dynamic_cast<const std::length_error*>(&error))
        return OracleError(ora::kOutOfMemory, "out of process memory");
    if (dynamic_cast<const std::out_of_range*>(&error))
        return OracleError(ora::kNumericOverflow, "numeric overflow");
    if (dynamic_cast<const std::invalid_argument*>(&error))
        return OracleError(ora::kInvalidNumber, "invalid number");
    return OracleError(ora::kInternal, "internal error code, arguments: [engine]");
}

}
