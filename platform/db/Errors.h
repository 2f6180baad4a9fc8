#pragma once

#include <stdexcept>
#include <string>

namespace platform::db {

// The silent abort: a before-event or a business check raises it to cancel the
// action at hand; whoever catches it shows nothing.
class EAbort : public std::exception {
public:
    static constexpr const char* kMensagem = "Operação cancelada";
    const char* what() const noexcept override { return kMensagem; }
};

[[noreturn]] void Abort();

// A misuse of a dataset, a field or a parameter (wrong state, missing name, bad value).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
};

}
