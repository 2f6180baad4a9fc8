#pragma once

#include "platform/text/Variant.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::db {

// A parsed dataset filter: FIELD = 'text', [Field Name] >= 10, X IS NULL, joined
// by AND, OR, NOT and parentheses. A text literal ending in "*" matches the values
// that begin with it.
class FilterExpression {
public:
    using FieldReader = std::function<text::Variant(const std::string& fieldName)>;

    // Raises DatabaseError naming the fault.
    static std::shared_ptr<FilterExpression> Parse(const std::string& expression);
    virtual ~FilterExpression() = default;
    virtual bool Evaluate(const FieldReader& field, bool caseInsensitive) const = 0;
};

}
