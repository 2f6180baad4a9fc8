#pragma once

#include "platform/text/Variant.h"

namespace platform::ui {

enum class SummaryKind { Sum, Count, Average, Min, Max };

// A summary of the values added, null ones left out: their sum, count,
// average, lowest or highest.
class SummaryTotal {
public:
    explicit SummaryTotal(SummaryKind kind) : kind_(kind) {}
    void Add(const text::Variant& value);
    double Result() const;

private:
    SummaryKind kind_;
    double total_ = 0;
    double low_ = 0;
    double high_ = 0;
    int count_ = 0;
};

}
